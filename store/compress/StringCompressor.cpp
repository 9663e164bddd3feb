#include "store/compress/StringCompressor.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace {

constexpr std::uint16_t kEmptySlot = 0xFFFF;
constexpr unsigned kHashSize = 4096;
constexpr std::uint32_t kHashMultiplier = 40543;
constexpr unsigned kItemsPerGroup = 16;
constexpr unsigned long kMinMatch = 3;
constexpr unsigned long kMaxMatch = 18;  // 4 bits of length above the minimum
constexpr unsigned long kMaxDistance = 4095;  // 12 bits; 0 marks a run
constexpr unsigned long kMinRun = 16;
// The run item has room for 4,111, but files have only ever held runs of up
// to 4,095, so the compressor stays there.
constexpr unsigned long kMaxRun = 4095;
constexpr unsigned long kHeaderSize = 1;
constexpr unsigned long kWordSize = 2;

unsigned Hash(const unsigned char* p) {
  std::uint32_t mixed = ((std::uint32_t(p[0]) << 4 ^ p[1]) << 4) ^ p[2];
  return (mixed * kHashMultiplier >> 4) & (kHashSize - 1);
}

void PutWord(unsigned char* out, unsigned word) {
  out[0] = static_cast<unsigned char>(word >> 8);
  out[1] = static_cast<unsigned char>(word);
}

unsigned long StoreBlock(const unsigned char* in, unsigned char* out, unsigned long length) {
  out[0] = kBlockStored;
  if (length > 0) std::memcpy(out + kHeaderSize, in, length);
  return length + kHeaderSize;
}

}  // namespace

unsigned long compress_block(const unsigned char* in, unsigned char* out, unsigned long length) {
  if (length > kMaxBlockInput) return 0;
  if (length < kMinMatch) return StoreBlock(in, out, length);

  std::array<std::uint16_t, kHashSize> table;
  table.fill(kEmptySlot);

  out[0] = kBlockCompressed;
  unsigned long wordAt = kHeaderSize;
  unsigned long o = wordAt + kWordSize;
  unsigned word = 0;
  unsigned items = 0;
  unsigned long p = 0;

  // The size test comes before each item, so an item may carry the output a
  // few bytes past the input's length; that is what kCompressSlack covers.
  while (p < length && o <= length) {
    if (items == kItemsPerGroup) {
      PutWord(out + wordAt, word);
      wordAt = o;
      o += kWordSize;
      word = 0;
      items = 0;
    }
    ++items;
    word <<= 1;
    const unsigned long left = length - p;

    if (left >= 2 && in[p + 1] == in[p]) {
      const unsigned long limit = std::min(left, kMaxRun);
      unsigned long run = 2;
      while (run < limit && in[p + run] == in[p]) ++run;
      if (run >= kMinRun) {
        const unsigned long coded = run - kMinRun;
        word |= 1;
        out[o++] = 0;
        out[o++] = static_cast<unsigned char>(coded >> 8);
        out[o++] = static_cast<unsigned char>(coded);
        out[o++] = in[p];
        p += run;
        continue;
      }
    }

    if (left >= kMinMatch) {
      const unsigned h = Hash(in + p);
      const std::uint16_t candidate = table[h];
      table[h] = static_cast<std::uint16_t>(p);
      if (candidate != kEmptySlot && p - candidate <= kMaxDistance) {
        const unsigned long limit = std::min(left, kMaxMatch);
        unsigned long match = 0;
        while (match < limit && in[candidate + match] == in[p + match]) ++match;
        if (match >= kMinMatch) {
          const unsigned code = unsigned((p - candidate) << 4 | (match - kMinMatch));
          word |= 1;
          PutWord(out + o, code);
          o += kWordSize;
          p += match;
          continue;
        }
      }
    }

    out[o++] = in[p++];
  }

  PutWord(out + wordAt, word << (kItemsPerGroup - items));
  if (o <= length) return o;
  return StoreBlock(in, out, length);
}

std::optional<unsigned long> expand_block(const unsigned char* in, unsigned char* out,
                                          unsigned long size, unsigned long capacity) {
  if (size < kHeaderSize + 1) return 0;
  if (in[0] == kBlockStored) {
    const unsigned long n = size - kHeaderSize;
    if (n > capacity) return std::nullopt;
    std::memcpy(out, in + kHeaderSize, n);
    return n;
  }

  unsigned long r = kHeaderSize;
  unsigned long o = 0;
  unsigned word = 0;
  unsigned bitsLeft = 0;
  while (r < size) {
    if (bitsLeft == 0) {
      if (size - r < kWordSize) return std::nullopt;
      word = unsigned(in[r]) << 8 | in[r + 1];
      r += kWordSize;
      bitsLeft = kItemsPerGroup;
      continue;  // the block may end right after a word
    }
    const bool coded = (word & 0x8000) != 0;
    word = (word << 1) & 0xFFFF;
    --bitsLeft;

    if (!coded) {
      if (o == capacity) return std::nullopt;
      out[o++] = in[r++];
      continue;
    }
    if (size - r < kWordSize) return std::nullopt;
    const unsigned b0 = in[r], b1 = in[r + 1];
    r += kWordSize;
    const unsigned long distance = b0 << 4 | b1 >> 4;
    if (distance > 0) {
      const unsigned long n = (b1 & 0xF) + kMinMatch;
      if (distance > o || n > capacity - o) return std::nullopt;
      // Byte by byte: the source may overlap what is being written.
      for (unsigned long i = 0; i < n; ++i, ++o) out[o] = out[o - distance];
    } else {
      if (size - r < kWordSize) return std::nullopt;
      const unsigned long n = ((b1 & 0xF) << 8 | in[r]) + kMinRun;
      const unsigned char value = in[r + 1];
      r += kWordSize;
      if (n > capacity - o) return std::nullopt;
      std::memset(out + o, value, n);
      o += n;
    }
  }
  return o;
}
