// The block codec is written for speed, but its blocks are part of every
// file that holds compressed texts: every block it writes must expand, with
// the plain one-item-at-a-time expander below, to exactly its text, and it
// must expand every block, good or damaged, exactly as that one does, the
// blocks the plain parse below writes among them. The compressor may choose
// other items than the plain one (store/FORMATS.md says where), but not
// shrink texts much less well. The reference is kept here only to be
// compared with.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "store/compress/StringCompressor.h"

namespace string_compressor_output_test {

using Bytes = std::vector<unsigned char>;

namespace reference {

unsigned Hash(const unsigned char* p) {
  std::uint32_t mixed = ((std::uint32_t(p[0]) << 4 ^ p[1]) << 4) ^ p[2];
  return (mixed * 40543u >> 4) & 0xFFF;
}

void PutWord(unsigned char* out, unsigned word) {
  out[0] = static_cast<unsigned char>(word >> 8);
  out[1] = static_cast<unsigned char>(word);
}

unsigned long Stored(const unsigned char* in, unsigned char* out, unsigned long length) {
  out[0] = 0x80;
  if (length > 0) std::memcpy(out + 1, in, length);
  return length + 1;
}

unsigned long Compress(const unsigned char* in, unsigned char* out, unsigned long length) {
  if (length < 3) return Stored(in, out, length);
  std::array<std::uint16_t, 4096> table;
  table.fill(0xFFFF);
  out[0] = 0x40;
  unsigned long wordAt = 1;
  unsigned long o = 3;
  unsigned word = 0;
  unsigned items = 0;
  unsigned long p = 0;
  while (p < length && o <= length) {
    if (items == 16) {
      PutWord(out + wordAt, word);
      wordAt = o;
      o += 2;
      word = 0;
      items = 0;
    }
    ++items;
    word <<= 1;
    const unsigned long left = length - p;
    if (left >= 2 && in[p + 1] == in[p]) {
      const unsigned long limit = std::min(left, 4095ul);
      unsigned long run = 2;
      while (run < limit && in[p + run] == in[p]) ++run;
      if (run >= 16) {
        const unsigned long coded = run - 16;
        word |= 1;
        out[o++] = 0;
        out[o++] = static_cast<unsigned char>(coded >> 8);
        out[o++] = static_cast<unsigned char>(coded);
        out[o++] = in[p];
        p += run;
        continue;
      }
    }
    if (left >= 3) {
      const unsigned h = Hash(in + p);
      const std::uint16_t candidate = table[h];
      table[h] = static_cast<std::uint16_t>(p);
      if (candidate != 0xFFFF && p - candidate <= 4095) {
        const unsigned long limit = std::min(left, 18ul);
        unsigned long match = 0;
        while (match < limit && in[candidate + match] == in[p + match]) ++match;
        if (match >= 3) {
          word |= 1;
          PutWord(out + o, unsigned((p - candidate) << 4 | (match - 3)));
          o += 2;
          p += match;
          continue;
        }
      }
    }
    out[o++] = in[p++];
  }
  PutWord(out + wordAt, word << (16 - items));
  if (o <= length) return o;
  return Stored(in, out, length);
}

std::optional<Bytes> Expand(const Bytes& block, unsigned long capacity) {
  const unsigned char* in = block.data();
  const unsigned long size = block.size();
  Bytes out;
  if (size < 2) return out;
  if (in[0] == 0x80) {
    if (size - 1 > capacity) return std::nullopt;
    return Bytes(in + 1, in + size);
  }
  unsigned long r = 1;
  unsigned word = 0;
  unsigned bitsLeft = 0;
  while (r < size) {
    if (bitsLeft == 0) {
      if (size - r < 2) return std::nullopt;
      word = unsigned(in[r]) << 8 | in[r + 1];
      r += 2;
      bitsLeft = 16;
      continue;
    }
    const bool coded = (word & 0x8000) != 0;
    word = (word << 1) & 0xFFFF;
    --bitsLeft;
    if (!coded) {
      if (out.size() == capacity) return std::nullopt;
      out.push_back(in[r++]);
      continue;
    }
    if (size - r < 2) return std::nullopt;
    const unsigned b0 = in[r], b1 = in[r + 1];
    r += 2;
    const unsigned long distance = b0 << 4 | b1 >> 4;
    if (distance > 0) {
      const unsigned long n = (b1 & 0xF) + 3;
      if (distance > out.size() || n > capacity - out.size()) return std::nullopt;
      for (unsigned long i = 0; i < n; ++i) out.push_back(out[out.size() - distance]);
    } else {
      if (size - r < 2) return std::nullopt;
      const unsigned long n = ((b1 & 0xF) << 8 | in[r]) + 16;
      const unsigned char value = in[r + 1];
      r += 2;
      if (n > capacity - out.size()) return std::nullopt;
      out.insert(out.end(), n, value);
    }
  }
  return out;
}

}  // namespace reference

// A fixed generator, so a failing case is the same case on every machine.
class Lcg {
 public:
  explicit Lcg(std::uint32_t seed) : state(seed) {}
  std::uint32_t Next(std::uint32_t bound) {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) % bound;
  }

 private:
  std::uint32_t state;
};

// Inputs of every kind the codec meets and some it should not: random
// bytes, bytes from a small alphabet (many short matches), words, lines of
// figures with runs of spaces and zeros, and a mix cut from all of them.
Bytes Make(int kind, std::size_t n, Lcg& rng) {
  static const char* const words[] = {"the",  "quote",   "for",   "customer", "price", "list", "delivery",
                                      "note", "invoice", "terms", "paid",     "order", "a",    "in"};
  Bytes b;
  b.reserve(n + 64);
  while (b.size() < n) {
    switch (kind) {
      case 0:
        b.push_back(static_cast<unsigned char>(rng.Next(256)));
        break;
      case 1:
        b.push_back(static_cast<unsigned char>('a' + rng.Next(3)));
        break;
      case 2: {
        const std::string w = words[rng.Next(std::size(words))];
        b.insert(b.end(), w.begin(), w.end());
        b.push_back(rng.Next(9) == 0 ? '\n' : ' ');
        break;
      }
      case 3: {
        const std::string line = std::to_string(rng.Next(100000)) + "," + std::string(rng.Next(40), ' ') +
                                 std::string(rng.Next(30), '0') + "\r\n";
        b.insert(b.end(), line.begin(), line.end());
        break;
      }
      default: {
        const Bytes piece = Make(int(rng.Next(4)), 1 + rng.Next(300), rng);
        b.insert(b.end(), piece.begin(), piece.end());
        if (rng.Next(4) == 0) b.insert(b.end(), 15 + rng.Next(5000), static_cast<unsigned char>(rng.Next(256)));
        break;
      }
    }
  }
  b.resize(n);
  return b;
}

TEST(StringCompressorOutput, BlocksExpandWithThePlainCodecAndShrinkAsWell) {
  Lcg rng(2026);
  const std::size_t sizes[] = {3,    4,    15,   16,   17,    18,    19,   31,
                               100,  1000, 2047, 2048, 4095,  4096,  4111, 20000,
                               32767, 32768, 40000, kMaxBlockInput - 1, kMaxBlockInput};
  int compared = 0;
  std::size_t plainTotal = 0, blockTotal = 0;
  auto check = [&](const Bytes& in, const std::string& what) {
    const std::size_t n = in.size();
    Bytes plain(n + kCompressSlack), block(n + kCompressSlack);
    plain.resize(reference::Compress(in.data(), plain.data(), n));
    block.resize(compress_block(in.data(), block.data(), n));
    ASSERT_GE(block.size(), 1u) << what;
    ASSERT_LE(block.size(), n + 1) << what;
    ASSERT_EQ(reference::Expand(block, n), std::optional<Bytes>(in)) << what;
    Bytes back(n);
    ASSERT_EQ(expand_block(block.data(), back.data(), block.size(), n), std::optional<unsigned long>(n)) << what;
    ASSERT_EQ(back, in) << what;
    // Files written by the plain parse read back alike.
    Bytes fromPlain(n);
    ASSERT_EQ(expand_block(plain.data(), fromPlain.data(), plain.size(), n), std::optional<unsigned long>(n)) << what;
    ASSERT_EQ(fromPlain, in) << what;
    // Each text shrinks about as well as with the plain codec.
    EXPECT_LE(block.size(), plain.size() + plain.size() / 8 + 16) << what;
    plainTotal += plain.size();
    blockTotal += block.size();
    ++compared;
  };
  for (int kind = 0; kind < 5; ++kind) {
    for (std::size_t n : sizes) {
      for (int copy = 0; copy < 6; ++copy) {
        const Bytes in = Make(kind, n, rng);
        check(in, "kind " + std::to_string(kind) + ", " + std::to_string(n) + " bytes, copy " + std::to_string(copy));
      }
    }
  }
  // Random lengths too, so no size the table above misses goes untried.
  for (int i = 0; i < 300; ++i) {
    const std::size_t n = rng.Next(3000);
    check(Make(int(rng.Next(5)), n, rng), "case " + std::to_string(i) + ", " + std::to_string(n) + " bytes");
  }
  EXPECT_EQ(compared, 5 * int(std::size(sizes)) * 6 + 300);
  EXPECT_LE(blockTotal, plainTotal + plainTotal / 20);
}

// A stretch of noise repeated whole costs a few bytes per eighteen, and a
// run of one byte inside it stays one item, wherever it lies in the block.
TEST(StringCompressorOutput, RepeatedStretchesAndTheirRunsStayCheap) {
  Lcg rng(5);
  struct Case {
    const char* name;
    std::size_t before, run, after;
  };
  const Case cases[] = {
      {"noise only", 600, 0, 0},
      {"a run in the middle", 150, 300, 150},
      {"a run at the end", 200, 1000, 0},
  };
  for (const Case& c : cases) {
    Bytes unit = Make(0, c.before, rng);
    unit.insert(unit.end(), c.run, 'x');
    const Bytes after = Make(0, c.after, rng);
    unit.insert(unit.end(), after.begin(), after.end());
    for (std::size_t lead : {std::size_t(200), std::size_t(3000), std::size_t(30000)}) {
      SCOPED_TRACE(std::string(c.name) + ", after " + std::to_string(lead) + " bytes");
      Bytes once = Make(2, lead, rng);
      once.insert(once.end(), unit.begin(), unit.end());
      Bytes twice = once;
      twice.insert(twice.end(), unit.begin(), unit.end());
      Bytes a(once.size() + kCompressSlack), b(twice.size() + kCompressSlack);
      a.resize(compress_block(once.data(), a.data(), once.size()));
      b.resize(compress_block(twice.data(), b.data(), twice.size()));
      ASSERT_EQ(reference::Expand(b, twice.size()), std::optional<Bytes>(twice));
      // Two bytes a reference of eighteen, one item for the run, a word
      // per sixteen items, and a few items where the run starts and ends.
      const std::size_t items = (c.before + c.after) / 18 + 8;
      EXPECT_LE(b.size(), a.size() + items * 2 + items / 16 * 2 + 4);
    }
  }
}

// A block depends on its text alone, not on what was compressed before.
TEST(StringCompressorOutput, ATextAlwaysGivesTheSameBlock) {
  Lcg rng(31);
  std::vector<Bytes> texts, first;
  for (int i = 0; i < 60; ++i) texts.push_back(Make(int(rng.Next(5)), 1 + rng.Next(i % 3 == 0 ? 65535 : 5000), rng));
  for (const Bytes& t : texts) {
    Bytes block(t.size() + kCompressSlack);
    block.resize(compress_block(t.data(), block.data(), t.size()));
    first.push_back(block);
  }
  // Again, in the other order and on another thread's tables.
  for (std::size_t i = texts.size(); i-- > 0;) {
    Bytes block(texts[i].size() + kCompressSlack);
    block.resize(compress_block(texts[i].data(), block.data(), texts[i].size()));
    ASSERT_EQ(block, first[i]) << "text " << i;
  }
  std::vector<Bytes> elsewhere(texts.size());
  std::thread other([&] {
    for (std::size_t i = 0; i < texts.size(); ++i) {
      elsewhere[i].resize(texts[i].size() + kCompressSlack);
      elsewhere[i].resize(compress_block(texts[i].data(), elsewhere[i].data(), texts[i].size()));
    }
  });
  other.join();
  EXPECT_EQ(elsewhere, first);
}

// Good blocks, the same blocks damaged in one byte or cut short, and
// blocks of noise, each expanded into too little room and into plenty:
// either both codecs refuse or both give the same bytes.
TEST(StringCompressorOutput, ExpandsEveryBlockAsThePlainCodec) {
  Lcg rng(77);
  for (int i = 0; i < 2000; ++i) {
    const std::size_t n = 1 + rng.Next(i % 10 == 0 ? 20000 : 600);
    const Bytes in = Make(int(rng.Next(5)), n, rng);
    Bytes block(n + kCompressSlack);
    block.resize(compress_block(in.data(), block.data(), n));
    switch (i % 4) {
      case 1:
        block[1 + rng.Next(unsigned(block.size() - 1))] = static_cast<unsigned char>(rng.Next(256));
        break;
      case 2:
        block.resize(1 + rng.Next(unsigned(block.size())));
        break;
      case 3:
        for (auto& c : block) c = static_cast<unsigned char>(rng.Next(256));
        block[0] = 0x40;
        break;
      default:
        break;
    }
    for (unsigned long capacity : {n, n / 2, n + 5000}) {
      const auto expected = reference::Expand(block, capacity);
      Bytes out(capacity);
      const auto produced = expand_block(block.data(), out.data(), block.size(), capacity);
      ASSERT_EQ(produced.has_value(), expected.has_value()) << "case " << i << ", room " << capacity;
      if (!produced) continue;
      out.resize(*produced);
      ASSERT_EQ(out, *expected) << "case " << i << ", room " << capacity;
    }
  }
}

}  // namespace string_compressor_output_test
