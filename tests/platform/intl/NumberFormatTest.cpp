/*
 * Exercises number formatting in both directions. A format string is first compiled into a
 * NumFormatString, which then turns a number into text or text into a number. The same NumberParts
 * must go to both steps, so that separators and quotes mean the same in each. Statuses are
 * compared exactly, because a reading may succeed outright, succeed as a best guess or fail.
 */
#include "platform/intl/NumberFormat.h"

#include <gtest/gtest.h>

namespace number_format_test {

using namespace plat;

const NumberParts kUS{};

NumFormatString Built(const char* format, const NumberParts& parts = kUS) {
  NumFormatString rec;
  // EXPECT records a bad format but does not stop, so the caller still gets a record back.
  EXPECT_EQ(StringToFormatRec(format, parts, &rec), kNumFormatOK) << format;
  return rec;
}

TEST(NumberFormatEngine, BuildsFormatStringsAndRefusesBadOnes) {
  struct Case {
    const char* format;
    SInt16 status;
  };
  // A second section after a semicolon is accepted, a third is refused. A second decimal point and
  // an unclosed quote each have a status of their own.
  const Case cases[] = {
      {"#,###,##0.00;-#,###,##0.00", kNumFormatOK},
      {"\u2018$ \u2019##0.00;(\u2018$ \u2019##0.00)", kNumFormatOK},
      {"", kNumFormatEmpty},
      {"abc", kNumFormatBadString},
      {"#0;#0;#0", kNumFormatBadString},
      {"#0.0.0", kNumFormatExtraDecimal},
      {"\u2018$##0", kNumFormatMissingQuote},
      {"##0 x ##", kNumFormatBadString},
  };
  for (const Case& c : cases) {
    NumFormatString rec;
    EXPECT_EQ(StringToFormatRec(c.format, kUS, &rec), c.status) << c.format;
  }
}

TEST(NumberFormatEngine, WritesNumbersRoundingHalfAwayFromZero) {
  struct Case {
    const char* format;
    long double value;
    SInt16 status;
    const char* text;
  };
  // 0.125 is exact in binary, so it is a true tie and becomes 0.13. -0.001 rounds to zero and
  // loses its minus sign. 999.5 rounds to 1000, which needs four digits where ##0 has three, hence
  // the overflow.
  const Case cases[] = {
      {"#,###,##0.00;-#,###,##0.00", 1234567.5L, kNumFormatOK, "1,234,567.50"},
      {"#,###,##0.00;-#,###,##0.00", -0.125L, kNumFormatOK, "-0.13"},
      {"#,###,##0.00;-#,###,##0.00", 0.125L, kNumFormatOK, "0.13"},
      {"#,###,##0.00;-#,###,##0.00", -0.001L, kNumFormatOK, "0.00"},
      {"###0.00##;(###0.00##)", -12.5L, kNumFormatOK, "(12.50)"},
      {"###0.00##;(###0.00##)", 3.14159L, kNumFormatOK, "3.1416"},
      {"\u2018$\u2019#,##0.00;(\u2018$\u2019#,##0.00)", -9.99L, kNumFormatOK, "($9.99)"},
      {"#,##0.00\u2018 kr\u2019;-#,##0.00\u2018 kr\u2019", 1000.0L, kNumFormatOK, "1,000.00 kr"},
      {"##0", 999.5L, kNumFormatOverflow, ""},
      {"##0", 1e300L, kNumFormatOverflow, ""},
      {"##0.#", 0.04L, kNumFormatOK, "0"},
      {"#.##", 0.5L, kNumFormatOK, ".5"},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(ExtendedToString(c.value, Built(c.format), kUS, &out), c.status) << c.format;
    if (c.status == kNumFormatOK) {
      EXPECT_EQ(out, c.text) << c.format;
    }
  }
  std::string out;
  EXPECT_EQ(ExtendedToString(std::numeric_limits<long double>::quiet_NaN(), Built("##0"), kUS, &out),
            kNumFormatNotANumber);
}

TEST(NumberFormatEngine, UsesTheTokensOfTheNumberParts) {
  NumberParts swiss;
  swiss.thousands = U'\u2019';
  swiss.decimalPoint = U'.';
  // U+2019 is the thousands token here, so the right quote has to be another character.
  swiss.rightQuote = U'\u00F4';
  NumberParts german;
  german.thousands = U'.';
  german.decimalPoint = U',';
  std::string out;
  ASSERT_EQ(ExtendedToString(1234567.891L, Built("#\u2019###\u2019##0.00", swiss), swiss, &out), kNumFormatOK);
  EXPECT_EQ(out, "1\u2019234\u2019567.89");
  ASSERT_EQ(ExtendedToString(-1234.5L, Built("#.##0,00;-#.##0,00", german), german, &out), kNumFormatOK);
  EXPECT_EQ(out, "-1.234,50");
  long double read = 0;
  EXPECT_EQ(StringToExtended("-1.234,50", Built("#.##0,00;-#.##0,00", german), german, &read), kNumFormatOK);
  EXPECT_EQ(read, -1234.5L);
}

TEST(NumberFormatEngine, ReadsTextBackWithABestGuessCountingAsRead) {
  struct Case {
    const char* format;
    const char* text;
    SInt16 status;
    long double value;
  };
  const char* money = "\u2018$\u2019#,##0.00;(\u2018$\u2019#,##0.00)";
  const Case cases[] = {
      {money, "$1,234.50", kNumFormatOK, 1234.5L},
      {money, "($1,234.50)", kNumFormatOK, -1234.5L},
      {money, "1234.5", kNumFormatOK, 1234.5L},
      {money, "-7", kNumFormatOK, -7.0L},
      {money, "1.234", kNumFormatBestGuess, 1.234L},
      {money, "1.2.3", kNumFormatExtraDecimal, 0},
      {money, "12abc", kNumFormatBadText, 0},
      {money, "", kNumFormatBadText, 0},
      {"##0.00;-##0.00", " 42 ", kNumFormatOK, 42.0L},
  };
  for (const Case& c : cases) {
    long double v = 0;
    EXPECT_EQ(StringToExtended(c.text, Built(c.format), kUS, &v), c.status) << c.text;
    // A best guess must still give the exact number: 1.234 keeps its three decimals although the
    // format shows two.
    if (c.status <= kNumFormatBestGuess) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
}

}  // namespace number_format_test
