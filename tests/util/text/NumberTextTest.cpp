/*
 * Checks money rounding, the special "not available" amount, hex and decimal conversion, and
 * strings looked up in a list. Rounding and the reading of decimals follow the shared number
 * settings, so tests that change these rely on the fixture to restore them. Where two doubles
 * compare equal but differ in representation, or the exact pattern matters, the checks compare
 * bits.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "platform/resources/Resource.h"
#include "platform/resources/Resources.h"
#include "util/text/NumberSettings.h"
#include "util/text/NumberText.h"

namespace number_text_test {

class NumberTextTest : public ::testing::Test {
 protected:
  void TearDown() override { SetNumberSettings({}); }

  static std::uint64_t Bits(double x) { return std::bit_cast<std::uint64_t>(x); }
};

TEST_F(NumberTextTest, RoundMoneyRoundsTheValueTheUserSees) {
  struct Case {
    double x;
    short places;
    double rounded;
  };
  // The half is judged on the decimal as shown, not on the binary value. 8.04 * 0.125 is 1.005 and
  // so goes to 1.01. Negative halves go up, -2.125 to -2.12, but anything past the half goes away
  // from it, -2.1250001 to -2.13.
  const Case cases[] = {
      {1.005, 2, 1.01},  // its nearest double lies just below 1.005
      {2.125, 2, 2.13},
      {-2.125, 2, -2.12},  // halves go toward plus infinity
      {8.04 * 0.125, 2, 1.01},
      {2.675, 2, 2.68},
      {-2.126, 2, -2.13},
      {-2.1250001, 2, -2.13},
      {0.994, 2, 0.99},
      {9.995, 2, 10.0},
      {-0.004, 2, 0.0},
      {1234567.125, 2, 1234567.13},
      {12.5, 0, 13.0},
      {-12.5, 0, -12.0},
      {1.0005, 3, 1.001},
      {3.0, 2, 3.0},
  };
  for (const Case& c : cases) {
    NumberSettings settings;
    // RoundMoney takes no number of places; it reads it from the settings, so these must be set
    // before the call.
    settings.currencyPlaces = c.places;
    SetNumberSettings(settings);
    EXPECT_EQ(RoundMoney(c.x), c.rounded) << c.x << " to " << c.places;
  }
  SetNumberSettings({});
  // Needs the bits, since -0.0 == 0.0 would let a negative zero pass in the table above.
  EXPECT_EQ(Bits(RoundMoney(-0.004)), Bits(0.0)) << "no negative zero";
}

TEST_F(NumberTextTest, NotAvailableIsItsOwnBitPattern) {
  // The pattern is a subnormal double, a tiny but real number and not a NaN, so it has to be
  // recognised by its exact bits. Rounding must pass it through, or it would turn into 0.
  EXPECT_EQ(Bits(MONEY_VALUE_NA), 0x000000007FF00000ULL);
  EXPECT_EQ(Bits(RoundMoney(MONEY_VALUE_NA)), Bits(MONEY_VALUE_NA));
  EXPECT_TRUE(IsMoneyNA(MONEY_VALUE_NA));
  EXPECT_FALSE(IsMoneyNA(0.0));
  // The neighbouring subnormals are ordinary tiny amounts.
  EXPECT_FALSE(IsMoneyNA(std::nextafter(MONEY_VALUE_NA, 1.0)));
  EXPECT_EQ(RoundMoney(std::nextafter(MONEY_VALUE_NA, 1.0)), 0.0);
  EXPECT_TRUE(std::isinf(RoundMoney(INFINITY)));
}

TEST_F(NumberTextTest, RoundPercent) {
  EXPECT_EQ(RoundPercent(0.123456), 0.1235);
  EXPECT_EQ(RoundPercent(0.5), 0.5);
}

TEST_F(NumberTextTest, HexRoundTrips) {
  // Eight digits and the terminating NUL.
  char text[9];
  LongToHex(0x11223344, text);
  EXPECT_STREQ(text, "44332211") << "lowest byte first";
  // Each pair read enters at the top and pushes the earlier ones down, so 11 ends up below 22 and
  // the two lowest bytes stay 0.
  EXPECT_EQ(HexToLong("1122"), 0x22110000u) << "fewer pairs land in the high end";
  EXPECT_EQ(HexToLong("AB"), 0xAB000000u);
  EXPECT_EQ(HexToLong("1"), 0x10000000u) << "a lone digit pairs with 0";
  EXPECT_EQ(HexToLong(""), 0u);

  // A fixed seed gives the same values on every run, so a failure can be repeated.
  std::mt19937 random(2024);
  const std::uint32_t fixed[] = {0, 1, 0xFF, 0x80000000u, 0xFFFFFFFFu, 0x0A0B0C0Du};
  for (std::uint32_t x : fixed) {
    LongToHex(x, text);
    EXPECT_EQ(HexToLong(text), x) << text;
  }
  for (int i = 0; i < 1000; ++i) {
    std::uint32_t x = random();
    LongToHex(x, text);
    ASSERT_EQ(HexToLong(text), x) << text;
  }

  char two[3];
  for (int b = 0; b < 256; ++b) {
    CharToHex(static_cast<unsigned char>(b), two);
    ASSERT_EQ(HexToChar(two), b);
  }
  EXPECT_EQ(HexToNibble('F'), 15);
  // A character that is no hex digit counts as 0 and is not reported.
  EXPECT_EQ(HexToNibble('g'), 0);
  EXPECT_EQ(NibbleToHex(11), 'b');
}

TEST_F(NumberTextTest, DecimalText) {
  EXPECT_EQ(CStringToNum(" -42abc"), -42);
  EXPECT_EQ(CStringToNum(""), 0);
  // Too large a number stops at the highest 32-bit value instead of wrapping round.
  EXPECT_EQ(CStringToNum("99999999999"), 2147483647);
  EXPECT_STREQ(NumToCString(-17), "-17");

  double d = -1;
  EXPECT_TRUE(MyString2Double("1,234.5", &d));
  EXPECT_EQ(d, 1234.5);
  EXPECT_FALSE(MyString2Double("12x", &d));
  EXPECT_FALSE(MyString2Double("", &d));
  EXPECT_EQ(d, 1234.5) << "unchanged when not read";

  NumberSettings european;
  european.decimalSeparator = ",";
  european.thousandsSeparator = ".";
  SetNumberSettings(european);
  EXPECT_TRUE(MyString2Double(" -1.234,56 ", &d));
  EXPECT_EQ(d, -1234.56);
}

TEST_F(NumberTextTest, StringListItems) {
  // Empties the whole store, so that only list 3000 can answer. Strings count from 1, and number 3
  // of two is empty.
  plat::ClearResources();
  plat::AddResource({FourCC("STR#"), 3000, "", nlohmann::json::array({"first", "second"})});
  EXPECT_STREQ(GetIndCString(3000, 2), "second");
  EXPECT_STREQ(GetIndCString(3000, 3), "");
  plat::ClearResources();
}

}  // namespace number_text_test
