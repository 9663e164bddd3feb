// Texts prepared once for many comparisons order as the texts do, and
// so do their ranked forms.

#include "util/text/Collation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace collation_test {

TEST(Collation, PreparedTextsCompareAsTheTextsThemselves) {
  // Besides letters in both cases the list holds accented letters, a euro sign, digits, and bytes
  // that are not valid UTF-8: FF, and 80 without a lead byte.
  const std::string texts[] = {"",        "a",        "A",         "ab",      "abc",        "Abd",
                               "b",       "e",        "\xC3\xA9",  "\xC3\x89", "f",          "\xC3\x85re",
                               "zed",     "Zed",      "a\xFF",     "a\x80z",  "\xE2\x82\xAC", "1 2",
                               "12",      "Leeds 1",  "leeds 10",  "M\xC3\xBCller", "Muller", "O'Brien"};
  for (bool ignoreCase : {true, false}) {
    for (const std::string& a : texts) {
      const std::u32string pa = CollationCharacters(a, ignoreCase);
      for (const std::string& b : texts) {
        const std::u32string pb = CollationCharacters(b, ignoreCase);
        // Each ordered pair is tried, a text with itself included, and the two results must be
        // equal as numbers, not just in sign.
        EXPECT_EQ(CollatePrepared(pa, pb), CollateCharacters(a, b, ignoreCase))
            << "\"" << a << "\" / \"" << b << "\"" << (ignoreCase ? " ignoring case" : "");
      }
    }
  }
  // 0x110000 lies just past the last Unicode code point, 0x10FFFF, so byte FF becomes 0x1100FF and
  // cannot meet a real character's code.
  EXPECT_EQ(CollationCharacters("a\xFF", false), (std::u32string{U'a', char32_t(0x110000 + 0xFF)}))
      << "an invalid byte after every character";
  // Ignoring case lowers the letter but keeps its accent.
  EXPECT_EQ(CollationCharacters("\xC3\x89T", true), (std::u32string{U'\u00E9', U't'}));
}

TEST(Collation, RankedTextsCompareCodeByCodeAsThePreparedOnes) {
  const std::string texts[] = {"",      "a",       "A",        "ab",           "abc",    "Abd",     "b",
                               "e",     "\xC3\xA9", "\xC3\x89", "f",            "\xC3\x85re", "zed", "Zed",
                               "a\xFF", "a\x80z",  "\xE2\x82\xAC", "1 2", "12",     "Leeds 1", "leeds 10",
                               "M\xC3\xBCller", "Muller", "O'Brien", "\xC3\x96ko", "Oko"};
  for (bool ignoreCase : {true, false}) {
    SCOPED_TRACE(ignoreCase ? "ignoring case" : "with case");
    std::vector<std::u32string> prepared, ranked;
    for (const std::string& t : texts) prepared.push_back(CollationCharacters(t, ignoreCase));
    ranked = prepared;
    std::vector<std::u32string*> all;
    // RankPrepared overwrites the texts through these pointers, so `ranked` must not grow from
    // here on; `prepared` keeps the codes from before.
    for (std::u32string& r : ranked) all.push_back(&r);
    const char32_t highest = RankPrepared(all);
    std::vector<char32_t> distinct;
    for (const std::u32string& p : prepared) distinct.insert(distinct.end(), p.begin(), p.end());
    std::sort(distinct.begin(), distinct.end());
    // unique drops equal neighbours, hence the sort. Ranks run from 1 to the number of distinct
    // codes: the texts ab and b alone would give 2 as the highest.
    EXPECT_EQ(std::size_t(highest), std::size_t(std::unique(distinct.begin(), distinct.end()) - distinct.begin()));
    for (std::size_t i = 0; i < prepared.size(); ++i) {
      ASSERT_EQ(ranked[i].size(), prepared[i].size());
      for (char32_t c : ranked[i]) EXPECT_TRUE(c >= 1 && c <= highest);
      for (std::size_t j = 0; j < prepared.size(); ++j) {
        const int byCode = ranked[i].compare(ranked[j]);
        // compare promises just a sign, so its result is brought to -1, 0 or 1 first.
        EXPECT_EQ(byCode < 0 ? -1 : byCode > 0 ? 1 : 0, CollatePrepared(prepared[i], prepared[j]))
            << "\"" << texts[i] << "\" / \"" << texts[j] << "\"";
      }
    }
  }
}

}  // namespace collation_test
