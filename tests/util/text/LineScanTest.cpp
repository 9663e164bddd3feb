/*
 * Checks the scanning of text by line and by separated item, using fixed strings and their
 * expected pieces. Items and lines are numbered from 1, and asking beyond the last gives an empty
 * string. Some functions return a pointer into the caller's text, others a reference to a shared
 * string, so several checks compare addresses as well as contents. CR, LF and CR LF do not count
 * as a break in every function, and the expected values record where they differ.
 */
#include <gtest/gtest.h>

#include <string>

#include "util/text/LineScan.h"

namespace line_scan_test {

TEST(LineScanTest, Items) {
  struct Case {
    long n;
    const char* text;
    char separator;
    long limit;
    const char* item;
  };
  // Item 0 reads as item 1. The limit is in bytes and -1 means none, but a character is never
  // split: with two-byte accents, limit 2 gives one accent and limit 1 still gives that whole
  // accent. With CR itself as the separator, the search runs on past the first line.
  const Case cases[] = {
      {3, "a,b,c", ',', -1, "c"},
      {1, "a,b,c", ',', -1, "a"},
      {0, "a,b,c", ',', -1, "a"},
      {4, "a,b,c", ',', -1, ""},
      {2, "a\rb,c", ',', -1, ""},  // the CR ends the first line before any comma
      {1, "a\rb,c", ',', -1, "a"},
      {1, "a,b", '\r', -1, "a,b"},
      {2, "a,b\rc", '\r', -1, "c"},
      {2, "x\tlonger item\tz", '\t', 3, "lon"},
      {2, "x\tlonger item\tz", '\t', 0, "l"},  // never nothing of an item that has something
      {2, "x\t\xC3\xA9t\xC3\xA9", '\t', 2, "\xC3\xA9"},
      {2, "x\t\xC3\xA9t\xC3\xA9", '\t', 1, "\xC3\xA9"},
      {2, "a,,c", ',', -1, ""},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(GetItemStr(c.n, c.text, c.separator, c.limit), c.item) << c.n << " of " << c.text;
    // This variant writes into a string the caller owns, so later calls cannot overwrite it.
    CString own;
    GetItemStrSafe(own, c.n, c.text, c.separator, c.limit);
    EXPECT_STREQ(own, c.item);
  }
}

TEST(LineScanTest, LongItemsComeBackWhole) {
  const std::string item(600, 'q');
  const std::string text = "first," + item + ",last";
  EXPECT_EQ(GetItemStr(2, text.c_str(), ',').length(), 600);
  EXPECT_STREQ(GetItemStr(2, text.c_str(), ',', 10), "qqqqqqqqqq");
}

TEST(LineScanTest, TenResultsAreHeldAtOnce) {
  const char* text = "0,1,2,3,4,5,6,7,8,9,10";
  // Keeps the addresses and not copies, because the returned strings are reused in turn. Item i +
  // 1 has the text of i, so the eleventh call writes "10" over the "0" of the first. That is why
  // the loop below starts at 1.
  const CString* results[11];
  for (long i = 0; i < 11; ++i) results[i] = &GetItemStr(i + 1, text, ',');
  for (long i = 1; i < 10; ++i) EXPECT_EQ(std::string(*results[i]), std::to_string(i));
  EXPECT_EQ(results[0], results[10]) << "the eleventh call writes the first call's string";
  EXPECT_STREQ(*results[0], "10");
}

TEST(LineScanTest, Counting) {
  EXPECT_EQ(CountLines(""), 0);
  EXPECT_EQ(CountLines("abc"), 1);
  // A CR at the end opens one more, empty line, just as a trailing comma opens one more item. An
  // LF alone does not count here.
  EXPECT_EQ(CountLines("abc\r"), 2);
  EXPECT_EQ(CountLines("a\nb"), 1);
  EXPECT_EQ(CountStrItems("", ','), 0);
  EXPECT_EQ(CountStrItems("a,b,", ','), 3);
}

TEST(LineScanTest, Lines) {
  const char* text = "one\r\ntwo\rthree\nstill three\rfour";
  EXPECT_STREQ(GetLineString(text, 1), "one");
  EXPECT_STREQ(GetLineString(text, 2), "two");
  EXPECT_STREQ(GetLineString(text, 3), "three");  // a line also ends at an LF
  EXPECT_STREQ(GetLineString(text, 4), "four");
  // Compares addresses: past the last line the shared empty string itself comes back.
  EXPECT_EQ(&GetLineString(text, 5), &gEmptyString);
  EXPECT_STREQ(GetRemainingLines(text, 4), "four");
  EXPECT_EQ(&GetRemainingLines(text, 9), &gEmptyString);
  // A span keeps the breaks inside it and the CR that ends its last line. A reversed range is
  // empty.
  EXPECT_STREQ(GetLineSpanString(text, 2, 3), "two\rthree\nstill three\r");
  EXPECT_STREQ(GetLineSpanString(text, 3, 2), "");

  EXPECT_STREQ(ScanToLineStart(text, 2), "two\rthree\nstill three\rfour");
  EXPECT_STREQ(ScanToLineStart(text, 0), text);
  EXPECT_STREQ(ScanToNextLine(text), "two\rthree\nstill three\rfour");
  EXPECT_STREQ(ScanToItemStart("a,b,c", ',', 3), "c");
  EXPECT_STREQ(ScanToItemStart("a,b,c", ',', 5), "");
  EXPECT_STREQ(ScanToNonSpace(" \t\r\nx "), "x ");
  EXPECT_STREQ(ScanToChar("key=value", '='), "value");
  EXPECT_STREQ(ScanToChar("key", '='), "");

  const char* three = ScanToLineStart(text, 3);
  // The second argument is the start of the text, where the step back must stop; from the start
  // itself it stays put.
  EXPECT_EQ(ScanToPrevLine(three, text), ScanToLineStart(text, 2));
  EXPECT_EQ(ScanToPrevLine(ScanToLineStart(text, 2), text), text) << "steps back over CR LF";
  EXPECT_EQ(ScanToPrevLine(text, text), text);

  // Starts at -1 so that a length of 0, given when the text ends without a break, is seen to be
  // written by the call.
  short breakLength = -1;
  EXPECT_EQ(FindEndOfLine("one\r\ntwo", &breakLength), 3);
  EXPECT_EQ(breakLength, 2);
  EXPECT_EQ(FindEndOfLine("one", &breakLength), 3);
  EXPECT_EQ(breakLength, 0);

  // The offset carries the position from call to call, so it must start at 0. Here the lone LF
  // separates lines too: one, two, three, still three, four.
  long offset = 0;
  int lines = 0;
  while (GetNextLineStart(text, &offset)) ++lines;
  EXPECT_EQ(lines, 5);
  EXPECT_FALSE(GetNextLineStart(nullptr, &offset));
}

TEST(LineScanTest, ContainsLineAndFirstWord) {
  const char* text = "Alpha\r\nBeta\n\rGamma";
  EXPECT_TRUE(ContainsLine("Beta", text, false));
  EXPECT_FALSE(ContainsLine("beta", text, false));
  EXPECT_TRUE(ContainsLine("beta", text, true));
  EXPECT_FALSE(ContainsLine("", text, true)) << "empty lines never match";
  EXPECT_FALSE(ContainsLine("Alpha", "", true));
  // Ignoring case must also work for accented letters, which are two bytes each in UTF-8.
  EXPECT_TRUE(ContainsLine("\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89", true));

  EXPECT_STREQ(ExtractNextWord("  Smith, John"), "Smith");
  EXPECT_STREQ(ExtractNextWord("word;rest"), "word");
  // Leading spaces are skipped but a leading comma is not: it ends the word before it has begun.
  EXPECT_STREQ(ExtractNextWord(" ,x"), "");
  EXPECT_STREQ(ExtractNextWord("last\rnext"), "last");
}

}  // namespace line_scan_test
