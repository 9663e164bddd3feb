#include "store/compress/StringCompressor.h"

#include <algorithm>
#include <array>
#include <bit>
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
// Positions hashed at a time ahead of the parse.
constexpr unsigned long kHashAhead = 256;
constexpr unsigned long kWordSize = 2;

inline unsigned Hash(const unsigned char* p) {
  std::uint32_t mixed = ((std::uint32_t(p[0]) << 4 ^ p[1]) << 4) ^ p[2];
  return (mixed * kHashMultiplier >> 4) & (kHashSize - 1);
}

inline void PutWord(unsigned char* out, unsigned word) {
  out[0] = static_cast<unsigned char>(word >> 8);
  out[1] = static_cast<unsigned char>(word);
}

inline std::uint64_t Load64(const unsigned char* p) {
  std::uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// The first differing byte of two 8-byte loads whose exclusive or is `diff`
// (not 0): the lowest one in memory.
inline unsigned long FirstDifference(std::uint64_t diff) {
  if constexpr (std::endian::native == std::endian::little)
    return static_cast<unsigned long>(std::countr_zero(diff)) >> 3;
  else
    return static_cast<unsigned long>(std::countl_zero(diff)) >> 3;
}

// How many bytes from `a` and from `b` agree, at most `limit`; both must
// have `limit` bytes. Eight at a time while they last.
inline unsigned long EqualBytes(const unsigned char* a, const unsigned char* b, unsigned long limit) {
  unsigned long n = 0;
  while (limit - n >= 8) {
    const std::uint64_t diff = Load64(a + n) ^ Load64(b + n);
    if (diff != 0) return n + FirstDifference(diff);
    n += 8;
  }
  while (n < limit && a[n] == b[n]) ++n;
  return n;
}

// EqualBytes for a limit of kMaxMatch, which both must have.
inline unsigned long FullMatch(const unsigned char* a, const unsigned char* b) {
  std::uint64_t diff = Load64(a) ^ Load64(b);
  if (diff != 0) return FirstDifference(diff);
  diff = Load64(a + 8) ^ Load64(b + 8);
  if (diff != 0) return 8 + FirstDifference(diff);
  if (a[16] != b[16]) return 16;
  return a[17] == b[17] ? 18 : 17;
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
  std::array<std::uint16_t, kHashAhead> ahead;
  unsigned long hashedFrom = 0, hashedTo = 0;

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
      // Each byte of a run equals the one before it.
      const unsigned long run = 1 + EqualBytes(in + p, in + p + 1, std::min(left, kMaxRun) - 1);
      if (run >= kMinRun) {
        const unsigned long coded = run - kMinRun;
        word |= 1;
        out[o] = 0;
        out[o + 1] = static_cast<unsigned char>(coded >> 8);
        out[o + 2] = static_cast<unsigned char>(coded);
        out[o + 3] = in[p];
        o += 4;
        p += run;
        continue;
      }
    }

    if (left >= kMaxMatch) {
      // Away from the end a whole match can be tried without watching it.
      // The hashes come from a table filled ahead for a stretch of
      // positions at a time, which takes their arithmetic out of the chain
      // of loads each item waits for.
      if (p >= hashedTo) {
        hashedFrom = p;
        hashedTo = std::min(p + kHashAhead, length - kMaxMatch + 1);
        for (unsigned long q = p; q < hashedTo; ++q) ahead[q - p] = std::uint16_t(Hash(in + q));
      }
      const unsigned h = ahead[p - hashedFrom];
      const unsigned long candidate = table[h];
      table[h] = static_cast<std::uint16_t>(p);
      // An empty slot (0xFFFF) is never within reach, since p < 0xFFFF.
      const unsigned long distance = p - candidate;
      if (distance <= kMaxDistance) {
        const unsigned long match = FullMatch(in + candidate, in + p);
        if (match >= kMinMatch) {
          word |= 1;
          PutWord(out + o, unsigned(distance << 4 | (match - kMinMatch)));
          o += kWordSize;
          p += match;
          continue;
        }
      }
      out[o++] = in[p++];
      continue;
    }

    if (left >= kMinMatch) {
      const unsigned h = Hash(in + p);
      const std::uint16_t candidate = table[h];
      table[h] = static_cast<std::uint16_t>(p);
      if (candidate != kEmptySlot && p - candidate <= kMaxDistance) {
        const unsigned long match = EqualBytes(in + candidate, in + p, std::min(left, kMaxMatch));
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

  // Items are taken a group at a time. Where both the block and the output
  // have room to spare, literals are copied as whole stretches and
  // references eight bytes at a time; the bytes written past an item's end
  // are written again by the items after it.
  constexpr unsigned long kSpare = 24;
  // The most a group of sixteen items reads up to the end of its first run,
  // and writes with its spare bytes before that run.
  constexpr unsigned long kGroupBytes = kItemsPerGroup * kWordSize + kWordSize;
  constexpr unsigned long kGroupOutput = kItemsPerGroup * kMaxMatch + kSpare;
  unsigned long r = kHeaderSize;
  unsigned long o = 0;
  while (r < size) {
    if (size - r < kWordSize) return std::nullopt;
    std::uint32_t word = std::uint32_t(in[r]) << 8 | in[r + 1];
    r += kWordSize;
    unsigned bitsLeft = kItemsPerGroup;

    if (size - r >= kGroupBytes && capacity - o >= kGroupOutput) {
      // The whole group's items are in the block and fit the output, up to
      // its first run: only what the data itself may get wrong is checked.
      while (bitsLeft > 0) {
        if ((word & 0x8000) == 0) {
          const unsigned n = std::min(unsigned(std::countl_zero(std::uint16_t(word))), bitsLeft);
          if (size - r >= kItemsPerGroup)
            std::memcpy(out + o, in + r, kItemsPerGroup);
          else
            std::memcpy(out + o, in + r, n);
          o += n;
          r += n;
          word = (word << n) & 0xFFFF;
          bitsLeft -= n;
          continue;
        }
        --bitsLeft;
        word = (word << 1) & 0xFFFF;
        const unsigned b0 = in[r], b1 = in[r + 1];
        r += kWordSize;
        const unsigned long distance = b0 << 4 | b1 >> 4;
        if (distance > 0) {
          if (distance > o) return std::nullopt;
          unsigned char* to = out + o;
          const unsigned char* from = to - distance;
          if (distance >= 8) {
            std::memcpy(to, from, 8);
            std::memcpy(to + 8, from + 8, 8);
            std::memcpy(to + 16, from + 16, 8);
          } else {
            // Byte by byte, since the source overlaps what is being written,
            // and as far as the longest reference, so the loop is fixed.
            for (unsigned long i = 0; i < kMaxMatch; ++i) to[i] = from[i];
          }
          o += (b1 & 0xF) + kMinMatch;
        } else {
          const unsigned long n = ((b1 & 0xF) << 8 | in[r]) + kMinRun;
          const unsigned char value = in[r + 1];
          r += kWordSize;
          if (n > capacity - o) return std::nullopt;
          std::memset(out + o, value, n);
          o += n;
          // A run reads more than the group's other items and may fill the
          // room, so the rest of the group is checked item by item.
          break;
        }
      }
    }
    // The block may end before the group's last item.
    while (bitsLeft > 0 && r < size) {
      if ((word & 0x8000) == 0) {
        // A stretch of literals: as many as the word's leading zero bits,
        // no more than the group or the block holds.
        const unsigned zeros = unsigned(std::countl_zero(std::uint16_t(word)));
        const unsigned long n = std::min({(unsigned long)std::min(zeros, bitsLeft), size - r});
        if (n > capacity - o) return std::nullopt;
        if (size - r >= kItemsPerGroup && capacity - o >= kItemsPerGroup)
          std::memcpy(out + o, in + r, kItemsPerGroup);
        else
          std::memcpy(out + o, in + r, n);
        o += n;
        r += n;
        word = (word << n) & 0xFFFF;
        bitsLeft -= unsigned(n);
        continue;
      }
      word = (word << 1) & 0xFFFF;
      --bitsLeft;

      if (size - r < kWordSize) return std::nullopt;
      const unsigned b0 = in[r], b1 = in[r + 1];
      r += kWordSize;
      const unsigned long distance = b0 << 4 | b1 >> 4;
      if (distance > 0) {
        const unsigned long n = (b1 & 0xF) + kMinMatch;
        if (distance > o || n > capacity - o) return std::nullopt;
        unsigned char* to = out + o;
        const unsigned char* from = to - distance;
        if (distance >= 8 && capacity - o >= kSpare) {
          // Each eight bytes read lie wholly before the eight being written.
          std::memcpy(to, from, 8);
          std::memcpy(to + 8, from + 8, 8);
          if (n > 16) std::memcpy(to + 16, from + 16, 8);
        } else {
          // Byte by byte: the source overlaps what is being written.
          for (unsigned long i = 0; i < n; ++i) to[i] = from[i];
        }
        o += n;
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
  }
  return o;
}
