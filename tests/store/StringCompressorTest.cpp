/*
 * Checks the block codec against blocks written out by hand, by round trips and with damaged
 * input. Small builders make the inputs from fixed seeds, and Compress and Expand wrap the raw
 * calls in vectors of exactly the promised size. A block starts with a flag byte, 0x80 for stored
 * and 0x40 for compressed. In a compressed block a 16-bit control word, read from its top bit,
 * tells for the next sixteen items whether they are literals or coded.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "store/compress/StringCompressor.h"

namespace string_compressor_test {

using Bytes = std::vector<unsigned char>;

// Returns the block cut to the length compress_block reports. That length is 0 for a refused
// input, so an empty vector means refusal and not an empty text, whose block still has its flag
// byte.
Bytes Compress(const Bytes& in) {
  // Exactly the room the compressor asks for, so the sanitizers see any overshoot.
  Bytes out(in.size() + kCompressSlack);
  const unsigned long n = compress_block(in.data(), out.data(), in.size());
  out.resize(n);
  return out;
}

// Gives nullopt when expand_block refuses, which differs from an empty result: a block that is
// only a flag expands to no bytes and is accepted.
std::optional<Bytes> Expand(const Bytes& block, unsigned long capacity) {
  Bytes out(capacity);
  auto n = expand_block(block.data(), out.data(), block.size(), capacity);
  if (!n) return std::nullopt;
  out.resize(*n);
  return out;
}

Bytes Repeat(unsigned char c, std::size_t n) { return Bytes(n, c); }

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// A fixed generator, so a failing case is the same case on every machine.
Bytes Random(std::size_t n, std::uint32_t seed) {
  Bytes b(n);
  for (auto& c : b) {
    seed = seed * 1664525u + 1013904223u;
    // The top byte is taken because the low bits of a generator modulo a power of two repeat after
    // short periods, which would give the compressor matches in what should be noise.
    c = static_cast<unsigned char>(seed >> 24);
  }
  return b;
}

// Text that repeats short strings at irregular distances. The seed is fixed, so a shorter text is
// a prefix of a longer one, and the last word may be cut in the middle.
Bytes Prose(std::size_t n) {
  static const char* const words[] = {"the",   "quote", "for",  "our",      "customer", "includes",
                                      "price", "list",  "with", "delivery", "in",       "March,",
                                      "and",   "a",     "note", "about",    "terms.",   "Invoice"};
  std::string s;
  std::uint32_t seed = 7;
  while (s.size() < n) {
    seed = seed * 1664525u + 1013904223u;
    s += words[(seed >> 16) % std::size(words)];
    // Three bits must all be zero, so about one word in eight ends a line.
    s += (seed & 0x700) == 0 ? "\n" : " ";
  }
  s.resize(n);
  return Text(s);
}

// Repeats one random unit and cuts the result to n bytes. The period must be above 0, since an
// empty unit would never fill b. The unit's seed is fixed, so the units for 4095 and 4096 share
// their first 4095 bytes.
Bytes Periodic(std::size_t period, std::size_t n) {
  Bytes unit = Random(period, 99);
  Bytes b;
  while (b.size() < n) b.insert(b.end(), unit.begin(), unit.end());
  b.resize(n);
  return b;
}

Bytes Concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(StringCompressor, WritesKnownBlocksByteForByte) {
  struct Case {
    const char* name;
    Bytes input;
    Bytes block;
  };
  // A run is a zero distance, its length less 16, then the byte: 100 gives 0x54, or 84. A
  // reference holds the distance in 12 bits and the length less 3 in 4: for 15 equal bytes, 0x001B
  // is distance 1 and length 14 after one literal. The writer ends a run at 4095, so 5000 becomes
  // 4095 (0xFEF) and 905 (0x379).
  const Case cases[] = {
      {"empty", {}, {0x80}},
      {"one byte", Text("a"), {0x80, 'a'}},
      {"two bytes", Text("ab"), {0x80, 'a', 'b'}},
      {"three bytes do not pay", Text("abc"), {0x80, 'a', 'b', 'c'}},
      {"100 equal bytes are one run", Repeat('x', 100), {0x40, 0x80, 0x00, 0x00, 0x00, 0x54, 0x78}},
      {"16 equal bytes are the shortest run", Repeat('x', 16), {0x40, 0x80, 0x00, 0x00, 0x00, 0x00, 0x78}},
      {"15 equal bytes are a literal and a reference", Repeat('x', 15), {0x40, 0x40, 0x00, 'x', 0x00, 0x1B}},
      {"5000 equal bytes are a full run and the rest",
       Repeat('x', 5000),
       {0x40, 0xC0, 0x00, 0x00, 0x0F, 0xEF, 'x', 0x00, 0x03, 0x79, 'x'}},
      {"4110 equal bytes: the rest of the run refers back into it",
       Repeat('x', 4110),
       {0x40, 0xC0, 0x00, 0x00, 0x0F, 0xEF, 'x', 0xFF, 0xEC}},
      {"a repeated word", Text("abcabcabcabc"), {0x40, 0x10, 0x00, 'a', 'b', 'c', 0x00, 0x36}},
      {"a second control word after 16 items",
       Text("abcdefghijklmnopabcdefghijklmnop"),
       Concat(Concat({0x40, 0x00, 0x00}, Text("abcdefghijklmnop")), {0x80, 0x00, 0x01, 0x0D})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Compress(c.input), c.block);
    // Expands the block from the table and not the compressor's output, so the reader is checked
    // even when the writer has gone wrong.
    EXPECT_EQ(Expand(c.block, c.input.size()), c.input);
  }
}

// The run lengths lie at the edges of the format: 15 and 16 around the shortest run, 4095 and 4096
// around the longest one written, and 4111 for the most the length field can hold (0xFFF + 16).
TEST(StringCompressor, RoundTripsEveryKindOfInput) {
  struct Case {
    const char* name;
    Bytes input;
  };
  const Case cases[] = {
      {"empty", {}},
      {"one byte", Text("q")},
      {"two equal bytes", Repeat(0, 2)},
      {"three bytes", Text("xyz")},
      {"run of 15", Repeat('-', 15)},
      {"run of 16", Repeat('-', 16)},
      {"run of 4095", Repeat(0xFF, 4095)},
      {"run of 4096", Repeat(0xFF, 4096)},
      {"run of 4111", Repeat(0xFF, 4111)},
      {"runs between text", Concat(Concat(Text("head"), Repeat(' ', 300)), Text("tail tail tail"))},
      {"text", Prose(5000)},
      {"random bytes", Random(3000, 1)},
      {"repeats just beyond reach", Periodic(4096, 20000)},
      {"repeats just within reach", Periodic(4095, 20000)},
      {"largest block of text", Prose(kMaxBlockInput)},
      {"largest block of one byte", Repeat('z', kMaxBlockInput)},
      {"largest block of random bytes", Random(kMaxBlockInput, 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes block = Compress(c.input);
    // An empty block would expand to no bytes and so pass the round trip for the empty input; it
    // is ruled out first.
    ASSERT_FALSE(block.empty());
    // Storing the text behind a flag costs one byte, which is the most a block may add.
    EXPECT_LE(block.size(), c.input.size() + 1);
    EXPECT_EQ(Expand(block, c.input.size()), c.input);
  }
}

TEST(StringCompressor, ShrinksWhatRepeatsAndStoresWhatDoesNot) {
  const Bytes noise = Random(2000, 5);
  const Bytes stored = Compress(noise);
  ASSERT_EQ(stored.size(), noise.size() + 1);
  EXPECT_EQ(stored[0], kBlockStored);

  EXPECT_LT(Compress(Prose(20000)).size(), 20000u * 6 / 10);
  // Period 4095 is within a reference's reach, 4096 is not: only the first
  // can shrink, and the second must still come back intact.
  EXPECT_LT(Compress(Periodic(4095, 20000)).size(), 20000u / 2);
  // The distance field has 12 bits and ends at 4095, so these repeats cannot be coded and the
  // block is stored: 20000 bytes and the flag.
  EXPECT_EQ(Compress(Periodic(4096, 20000)).size(), 20001u);
}

// A return of 0 is a clear refusal, because even an empty input gives a block of one byte. The
// 0xEE filler shows whether the first output byte was touched.
TEST(StringCompressor, RefusesAnInputLongerThanABlock) {
  const Bytes big = Repeat('a', kMaxBlockInput + 1);
  Bytes out(big.size() + kCompressSlack, 0xEE);
  EXPECT_EQ(compress_block(big.data(), out.data(), big.size()), 0u);
  EXPECT_EQ(out[0], 0xEE);
}

// A block may end where a new item or control word would begin, so a flag or a control word with
// nothing behind it is valid and gives no bytes.
TEST(StringCompressor, ExpandsOddButHarmlessBlocks) {
  struct Case {
    const char* name;
    Bytes block;
    unsigned long capacity;
    Bytes result;
  };
  const Case cases[] = {
      {"nothing at all", {}, 10, {}},
      {"a flag alone", {0x40}, 10, {}},
      {"a stored flag alone", {0x80}, 10, {}},
      {"a control word with no items", {0x40, 0x00, 0x00}, 10, {}},
      {"a run filling the room exactly", {0x40, 0x80, 0x00, 0x00, 0x00, 0x54, 'x'}, 100, Repeat('x', 100)},
      {"the longest run a reader takes", {0x40, 0x80, 0x00, 0x00, 0x0F, 0xFF, 'x'}, 4111, Repeat('x', 4111)},
      {"an unknown flag reads as compressed", {0x41, 0x00, 0x00, 'h', 'i'}, 2, Text("hi")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Expand(c.block, c.capacity), c.result);
  }
}

// The damage is of three kinds: distances that reach before the output, lengths that exceed the
// room, and items cut short. For example, 0x001F copies 18 bytes from distance 1, but after one
// literal a room of 10 has only 9 left.
TEST(StringCompressor, RejectsDamagedBlocksWithoutOverrunningTheOutput) {
  struct Case {
    const char* name;
    Bytes block;
    unsigned long capacity;
  };
  const Case cases[] = {
      {"a reference before anything was written", {0x40, 0x80, 0x00, 0x00, 0x10}, 100},
      {"a reference further back than the output", {0x40, 0x40, 0x00, 'a', 0x00, 0x20}, 100},
      {"the farthest reference over a short output", {0x40, 0x40, 0x00, 'a', 0xFF, 0xF0}, 100},
      {"a reference past the end of the room", {0x40, 0x40, 0x00, 'a', 0x00, 0x1F}, 10},
      {"a run past the end of the room", {0x40, 0x80, 0x00, 0x00, 0x00, 0x54, 'x'}, 99},
      {"a run into a full output", {0x40, 0x40, 0x00, 'a', 0x00, 0x00, 0x00, 'x'}, 1},
      {"a literal past the end of the room", {0x40, 0x00, 0x00, 'a', 'b'}, 1},
      {"a stored block longer than the room", {0x80, 'a', 'b', 'c'}, 2},
      {"a cut control word", {0x40, 0x80}, 100},
      {"a cut second control word", Concat(Concat({0x40, 0x00, 0x00}, Text("abcdefghijklmnop")), {0x80}), 100},
      {"a cut reference", {0x40, 0x80, 0x00, 0x00}, 100},
      {"a cut run", {0x40, 0x80, 0x00, 0x00, 0x00, 0x54}, 100},
      {"a run missing its value", {0x40, 0x80, 0x00, 0x00, 0x00}, 100},
  };
  constexpr unsigned char kGuard = 0xA5;
  // Wider than the overshoot these cases could cause; the run into a full output, for one, would
  // write 16 bytes too many.
  constexpr std::size_t kGuardBytes = 64;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes out(c.capacity + kGuardBytes, kGuard);
    EXPECT_FALSE(expand_block(c.block.data(), out.data(), c.block.size(), c.capacity).has_value());
    // Only the bytes beyond the capacity are compared, since a block may fill part of the room
    // before it is refused.
    for (std::size_t i = c.capacity; i < out.size(); ++i) ASSERT_EQ(out[i], kGuard) << "byte " << i;
  }
}

}  // namespace string_compressor_test
