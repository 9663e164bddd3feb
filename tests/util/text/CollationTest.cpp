// Texts prepared once for many comparisons order as the texts do.

#include "util/text/Collation.h"

#include <gtest/gtest.h>

#include <string>

namespace collation_test {

TEST(Collation, PreparedTextsCompareAsTheTextsThemselves) {
  const std::string texts[] = {"",        "a",        "A",         "ab",      "abc",        "Abd",
                               "b",       "e",        "\xC3\xA9",  "\xC3\x89", "f",          "\xC3\x85re",
                               "zed",     "Zed",      "a\xFF",     "a\x80z",  "\xE2\x82\xAC", "1 2",
                               "12",      "Leeds 1",  "leeds 10",  "M\xC3\xBCller", "Muller", "O'Brien"};
  for (bool ignoreCase : {true, false}) {
    for (const std::string& a : texts) {
      const std::u32string pa = CollationCharacters(a, ignoreCase);
      for (const std::string& b : texts) {
        const std::u32string pb = CollationCharacters(b, ignoreCase);
        EXPECT_EQ(CollatePrepared(pa, pb), CollateCharacters(a, b, ignoreCase))
            << "\"" << a << "\" / \"" << b << "\"" << (ignoreCase ? " ignoring case" : "");
      }
    }
  }
  EXPECT_EQ(CollationCharacters("a\xFF", false), (std::u32string{U'a', char32_t(0x110000 + 0xFF)}))
      << "an invalid byte after every character";
  EXPECT_EQ(CollationCharacters("\xC3\x89T", true), (std::u32string{U'\u00E9', U't'}));
}

}  // namespace collation_test
