/*
 * Turns UTF-8 text into code points with case and accents removed, then compares the results. Each
 * character is decoded, dropped if it is a combining mark, and otherwise folded by range or table.
 */
#include "framework/scripting/TextFold.h"

namespace {

// Base letters of U+00C0 to U+00FF; '*' keeps the character.
constexpr std::string_view kLatin1 = "aaaaaaaceeeeiiiidnooooo*ouuuuy**aaaaaaaceeeeiiiidnooooo*ouuuuy*y";
// Base letters of U+0100 to U+017F.
constexpr std::string_view kLatinExtA =
    "aaaaaacccccccc"
    "ddddeeeeeeeeee"
    "gggggggghhhhiiiiiiiiii**jjkkkllllllllllnnnnnnnnnoooooo**rrrrrrsssssssstttttt"
    "uuuuuuuuuuuuwwyyyzzzzzzs";
// The tables are indexed by distance from their first code point, so one missing letter would
// shift all later ones.
static_assert(kLatin1.size() == 64);
static_assert(kLatinExtA.size() == 128);

constexpr char32_t kCombiningFirst = 0x300;
constexpr char32_t kCombiningLast = 0x36F;

char32_t Decode(std::string_view s, size_t& i) {
  const auto b = static_cast<unsigned char>(s[i]);
  const int extra = b < 0x80 ? 0 : b >= 0xF0 && b < 0xF8 ? 3 : b >= 0xE0 && b < 0xF0 ? 2 : b >= 0xC0 ? 1 : -1;
  if (extra <= 0 || i + size_t(extra) >= s.size()) {
    ++i;
    return b;
  }
  // For é, bytes C3 A9, the mask is 0x1F: 3 shifted left by six, plus 0x29, gives 0xE9, which
  // folds to 'e'.
  char32_t c = b & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    const auto n = static_cast<unsigned char>(s[i + size_t(k)]);
    if ((n & 0xC0) != 0x80) {
      ++i;
      return b;
    }
    c = (c << 6) | (n & 0x3F);
  }
  i += size_t(extra) + 1;
  return c;
}

char32_t Fold(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + ('a' - 'A');
  if (c >= 0xC0 && c <= 0xFF && kLatin1[c - 0xC0] != '*') return char32_t(kLatin1[c - 0xC0]);
  if (c == 0xDE) return 0xFE;  // Þ
  if (c >= 0x100 && c <= 0x17F && kLatinExtA[c - 0x100] != '*') return char32_t(kLatinExtA[c - 0x100]);
  if (c >= 0x100 && c <= 0x17F) return c | 1;  // Ĳ Œ to lower case
  return c;
}

}  // namespace

std::u32string FoldForCompare(std::string_view utf8) {
  std::u32string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    char32_t c = Decode(utf8, i);
    // Decode has already advanced `i`, so skipping cannot stall the loop. An 'e' followed by
    // U+0301 thus equals a precomposed é.
    if (c >= kCombiningFirst && c <= kCombiningLast) continue;
    out.push_back(Fold(c));
  }
  return out;
}

int CompareFolded(std::string_view a, std::string_view b) {
  const int r = FoldForCompare(a).compare(FoldForCompare(b));
  return r < 0 ? -1 : r > 0 ? 1 : 0;
}

bool EqualFolded(std::string_view a, std::string_view b) { return FoldForCompare(a) == FoldForCompare(b); }
