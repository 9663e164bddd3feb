// The brace scans of suggestions texts: which texts are balanced and which
// brace is to blame, which braces the pane styles as links, which link a
// character belongs to, and the link text the suggestions field writes.
// Offsets count characters, also past accented ones.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "products/records/ProductSuggestions.h"

namespace product_suggestions_test {

TEST(ProductSuggestionsTest, BracesMustPairWithoutNesting) {
  struct Case {
    const char* text;
    bool balanced;
    long enteredAt;  // the brace a failure blames, -1 for none
  };
  const Case cases[] = {
      {"", true, -1},
      {"{a}{b}", true, -1},
      {"plain text", true, -1},
      {"}x", false, -1},        // closing brace first: nothing entered
      {"ab{c", false, 2},       // never closed
      {"x{a{b}", false, 1},     // nested: the brace that entered the link
      {"{a}}", false, 0},       // a stray closing brace after a link
      {"x{a}y}", false, 1},
      {"\xC3\xA9\xC3\xA9{c", false, 2},  // "ééc" counts characters, not bytes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    long entered = 99;
    EXPECT_EQ(ScanSuggestionBraces(SuggestionChars(c.text), &entered), c.balanced);
    EXPECT_EQ(entered, c.enteredAt);
  }
}

TEST(ProductSuggestionsTest, LinksRunFromTheLastOpeningBraceToTheNextClosingOne) {
  struct Case {
    const char* text;
    std::vector<SuggestionLink> links;
  };
  const Case cases[] = {
      {"see {2*ABC} now", {{4, 10}}},
      {"{a{b}", {{2, 4}}},               // only the second brace starts a link
      {"{a} and {b}", {{0, 2}, {8, 10}}},
      {"a{b", {}},                        // never closed: nothing styled
      {"}{x}", {{1, 3}}},
      {"{}", {{0, 1}}},
      {"\xC3\xBC{\xC3\xA9}x", {{1, 3}}},  // "ü{é}x"
      {"{a}\r{1*B} Bolt", {{0, 2}, {4, 8}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FindSuggestionLinks(SuggestionChars(c.text)), c.links);
  }
}

TEST(ProductSuggestionsTest, OnlyCharactersBetweenTheBracesAreOnALink) {
  const std::u32string text = SuggestionChars("see {2*ABC} now");
  struct Case {
    long offset;
    bool onLink;
  };
  const Case cases[] = {{-1, false}, {3, false}, {4, false}, {5, true}, {9, true}, {10, false}, {14, false},
                        {15, false}, {99, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    long open = -7, close = -7;
    EXPECT_EQ(SuggestionLinkAt(text, c.offset, &open, &close), c.onLink);
    if (c.onLink) {
      EXPECT_EQ(open, 4);
      EXPECT_EQ(close, 10);
    }
  }
  long open = 0, close = 0;
  EXPECT_FALSE(SuggestionLinkAt(SuggestionChars("{a{b}"), 1, &open, &close)) << "an unclosed brace starts no link";
  EXPECT_TRUE(SuggestionLinkAt(SuggestionChars("{a{b}"), 3, &open, &close));
  EXPECT_EQ(open, 2);
  EXPECT_FALSE(SuggestionLinkAt(SuggestionChars("a}b{"), 2, &open, &close));
}

TEST(ProductSuggestionsTest, TheFieldWritesQuantityOneTheCodeAndTheName) {
  EXPECT_EQ(MakeSuggestionLink("ABC", "Cable"), "{1*ABC} Cable");
  EXPECT_EQ(MakeSuggestionLink("", ""), "{1*} ");
  // 254 ASCII bytes and a two-byte character: the character does not fit.
  const std::string longCode = std::string(254, 'C') + "\xC3\xA9";
  const std::string longName = std::string(300, 'n');
  const std::string link = MakeSuggestionLink(longCode, longName);
  EXPECT_EQ(link, "{1*" + std::string(254, 'C') + "} " + std::string(255, 'n'));
}

}  // namespace product_suggestions_test
