/*
 * Checks that numbers are written and read through format patterns, under settings that are shared
 * by the whole program. A pattern is made by NewFormat, adjusted if needed, and then passed to the
 * calls that turn a value into text or text into a value. Those calls return a code saying how
 * well the value fitted, and give the result through a pointer.
 */
#include "util/text/NumberFormatting.h"

#include <gtest/gtest.h>

#include "util/text/NumberSettings.h"

namespace number_formatting_test {

class NumberFormattingTest : public ::testing::Test {
 protected:
  // Resets the settings on both sides of a test, because one test switches the separators and the
  // patterns made by the next would pick them up.
  void SetUp() override { SetNumberSettings({}); }
  void TearDown() override { SetNumberSettings({}); }
};

TEST_F(NumberFormattingTest, WritesValuesInTheFormatOrSaysTheyDoNotFit) {
  struct Case {
    double value;
    short intDigits, decimals, optional;
    bool thousands, currency;
    short code;
    const char* text;
  };
  // Optional decimals appear only when the value needs them: with 2 fixed and 2 optional, 12.3456
  // keeps four places while 12.3 is filled up to 12.30. A value that rounds to zero loses its
  // minus sign. 99999 has five digits before the point where the format allows four, so it
  // overflows.
  const Case cases[] = {
      {1234567.5, 13, 2, 0, true, false, kFormatExact, "1,234,567.50"},
      {1234567.5, 13, 2, 0, false, false, kFormatExact, "1234567.50"},
      {-0.25, 13, 2, 0, true, true, kFormatExact, "-$0.25"},
      {-0.001, 13, 2, 0, true, false, kFormatExact, "0.00"},
      {12.3456, 11, 2, 2, true, false, kFormatExact, "12.3456"},
      {12.3, 11, 2, 2, true, false, kFormatExact, "12.30"},
      {99999.0, 4, 0, 0, true, false, kFormatOverflow, ""},
  };
  NumberFormatting& f = TheNumberFormatting();
  for (const Case& c : cases) {
    auto p = f.NewFormat(c.intDigits, c.decimals, c.optional, false, c.thousands);
    p->SetHasCurrency(c.currency);
    std::string out;
    EXPECT_EQ(f.Double2StringFmt(c.value, &out, *p), c.code) << c.value;
    if (c.code == kFormatExact) {
      EXPECT_EQ(out, c.text) << c.value;
    }
  }
}

TEST_F(NumberFormattingTest, ReadsTextWithTheSeparatorsTheFormatWasDefinedWith) {
  NumberFormatting& f = TheNumberFormatting();
  // Must be made before the settings change: a pattern keeps the separators in force when it was
  // made, so this one still reads "1,234.5" afterwards.
  auto us = f.NewFormat(13, 2, 0, false, true);
  SetNumberSettings({.decimalSeparator = ",", .thousandsSeparator = ".", .currencyPlaces = 2});
  auto de = f.NewFormat(13, 2, 0, false, true);
  struct Case {
    const NumberPattern* format;
    const char* text;
    short code;
    double value;
  };
  // "1.234" has one decimal more than the format's two, so it is reported as a guess, yet the
  // value comes back unrounded.
  const Case cases[] = {
      {us.get(), "1,234.5", kFormatExact, 1234.5},   {de.get(), "1.234,5", kFormatExact, 1234.5},
      {us.get(), "$12.25", kFormatExact, 12.25},     {us.get(), " -7 ", kFormatExact, -7},
      {us.get(), "1.234", kFormatGuess, 1.234},      {us.get(), "1.2.3", kFormatBadText, 0},
      {us.get(), "", kFormatBadText, 0},             {us.get(), "12a", kFormatBadText, 0},
  };
  for (const Case& c : cases) {
    double v = 0;
    EXPECT_EQ(f.String2DoubleFmt(c.text, &v, *c.format, true), c.code) << c.text;
    // Exact and guess are the codes that deliver a value; for bad text only the code is checked.
    if (c.code <= kFormatGuess) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
}

TEST_F(NumberFormattingTest, AutomaticDecimalsFollowTheValueOrTheText) {
  NumberFormatting& f = TheNumberFormatting();
  // Starts with no decimals. The two calls below then set them in this same pattern: three for the
  // value 0.125, two for the text "3.50", whose final zero a number alone could not convey.
  auto p = f.NewFormat(15, 0, 0, true, true);
  f.BuildDefFmtNum(0.125, p.get(), true);
  std::string out;
  ASSERT_EQ(f.Double2StringFmt(0.125, &out, *p), kFormatExact);
  EXPECT_EQ(out, "0.125");
  f.BuildDefFmtStr("3.50", p.get());
  ASSERT_EQ(f.Double2StringFmt(3.5, &out, *p), kFormatExact);
  EXPECT_EQ(out, "3.50");
  EXPECT_EQ(f.Double2String(-9999999999999.0, true), "-9,999,999,999,999");
  EXPECT_FALSE(f.DifferentCurrencies(*f.CurrencyFormat(), *f.PlainMoneyFormat()));
}

}  // namespace number_formatting_test
