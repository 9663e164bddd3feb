/*
 * Checks the search, replace and quote helpers with small examples, mostly tables run through one
 * loop. The examples fix the edges callers meet: offsets count from zero, -1 means no match, and
 * an empty search text finds nothing and replaces nothing.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/text/Utf8.h"
#include "util/text/TextSearch.h"

namespace text_search_test {

TEST(TextSearchTest, Finding) {
  EXPECT_EQ(StringOffset("B", "abc", true), 1);
  EXPECT_EQ(StringOffset("B", "abc", false), -1);
  EXPECT_EQ(StringOffset("", "abc", true), -1);
  EXPECT_EQ(StringOffset("a", "", true), -1);
  EXPECT_EQ(FindTextOffset("abcabc", "ca"), 2);
  EXPECT_EQ(FindTextOffset("", ""), -1);

  EXPECT_TRUE(StringStartsWith("Report", "rep", true));
  EXPECT_TRUE(StringStartsWith("rep", "Report", true)) << "either may be the beginning of the other";
  EXPECT_FALSE(StringStartsWith("Report", "rep", false));
  EXPECT_FALSE(StringStartsWith("", "", true));

  // The ending comes first and the whole text second, so "long.txt" is no ending of the shorter
  // ".txt".
  EXPECT_TRUE(StringEndswith(".TXT", "notes.txt", true));
  EXPECT_FALSE(StringEndswith(".TXT", "notes.txt", false));
  EXPECT_FALSE(StringEndswith("long.txt", ".txt", true));
  EXPECT_FALSE(StringEndswith("", "x", true));
}

TEST(TextSearchTest, SearchReplace) {
  struct Case {
    const char* text;
    const char* search;
    const char* replacement;
    bool firstOnly;
    bool caseSensitive;
    const char* result;
  };
  // Matches are taken from left to right without overlapping: "aaaa" holds "aa" at 0 and at 2,
  // which gives "bb".
  const Case cases[] = {
      {"aXbxc", "x", "-", false, false, "a-b-c"},
      {"aXbxc", "x", "-", true, false, "a-bxc"},
      {"aXbxc", "x", "-", false, true, "aXb-c"},
      {"aaaa", "aa", "b", false, true, "bb"},
      {"abc", "", "-", false, true, "abc"},
      {"", "x", "-", false, true, ""},
      {"one two", "two", "three four", false, true, "one three four"},
  };
  for (const Case& c : cases)
    EXPECT_STREQ(SearchReplace(c.text, c.search, c.replacement, c.firstOnly, c.caseSensitive), c.result) << c.text;
}

TEST(TextSearchTest, ReplaceString) {
  struct Case {
    long start;
    long length;
    const char* result;
  };
  // The range must lie within the six characters. 4 + 2 ends exactly at 6 and is replaced, 5 + 3
  // would end at 8 and leaves the text alone, and 6 with length 0 appends.
  const Case cases[] = {
      {2, 2, "abXYef"}, {0, 3, "XYdef"}, {4, 2, "abcdXY"}, {5, 3, "abcdef"}, {6, 0, "abcdefXY"}, {-1, 2, "abcdef"},
  };
  for (const Case& c : cases) EXPECT_STREQ(ReplaceString("abcdef", c.start, c.length, "XY"), c.result) << c.start;
}

TEST(TextSearchTest, CharactersAndQuotes) {
  Str255 p;
  plat::SetPString(p, "\"2024/03/15\"");
  ReplaceChar(p, '/', '-');
  DropQuotes(p);
  EXPECT_EQ(plat::PStringView(p), "2024-03-15");
  // A single quote is both the first and the last character; dropping it must leave length 0.
  plat::SetPString(p, "\"");
  DropQuotes(p);
  EXPECT_EQ(p[0], 0);

  char s[] = "a.b.c";
  ReplaceChar(s, '.', '_');
  EXPECT_STREQ(s, "a_b_c");
}

}  // namespace text_search_test
