#include "util/text/ExactMoney.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

#include "util/text/NumberSettings.h"
#include "util/text/NumberText.h"

namespace utiltest {
namespace exact_money_test {

class ExactMoneyTest : public ::testing::Test {
 protected:
  void TearDown() override { SetNumberSettings({}); }
};

// Products and quotients of the decimals as the user wrote them, rounded
// once, halves up toward plus infinity; doubles alone land below the half
// in each of the first rows.
TEST_F(ExactMoneyTest, ProductsAndQuotientsRoundTheExactDecimalOnce) {
  struct Case {
    const char* what;
    double (*op)(double, double);
    double a, b;
    short places;
    double expected;
  };
  const Case cases[] = {
      {"3.30 / 0.8 is 4.125", MoneyQuotient, 3.30, 0.8, 2, 4.13},
      {"12.34 / 0.8 is 15.425", MoneyQuotient, 12.34, 0.8, 2, 15.43},
      {"1.15 x 0.7 is 0.805", MoneyProduct, 1.15, 0.7, 2, 0.81},
      {"a negative half goes up", MoneyProduct, -4.25, 0.5, 2, -2.12},
      {"a negative quotient's half goes up", MoneyQuotient, 4.25, -2, 2, -2.12},
      {"a third is no half", MoneyQuotient, 1, 3, 2, 0.33},
      {"two thirds", MoneyQuotient, 2, 3, 2, 0.67},
      {"whole money", MoneyQuotient, 5, 2, 0, 3},
      {"an exact product keeps its cents", MoneyProduct, 2.5, 4, 2, 10},
      {"far below a cent", MoneyProduct, 1e-30, 1e-30, 2, 0},
      {"a huge quotient falls back to doubles", MoneyQuotient, 1e30, 1e-10, 2, 1e40},
      {"a zero divisor falls back", MoneyQuotient, 1, 0, 2, INFINITY},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NumberSettings settings;
    settings.currencyPlaces = c.places;
    SetNumberSettings(settings);
    const double got = c.op(c.a, c.b);
    if (std::isinf(c.expected)) EXPECT_TRUE(std::isinf(got)) << got;
    else EXPECT_DOUBLE_EQ(got, c.expected);
    EXPECT_FALSE(std::signbit(got) && got == 0) << "no negative zero";
  }
  EXPECT_TRUE(std::isnan(MoneyQuotient(std::nan(""), 2)));
  EXPECT_TRUE(std::isnan(MoneyProduct(std::nan(""), 2)));
}

// Every amount of a thousandth up to 200.000, either sign, is read as the
// decimal it prints as: its half cents round up, never down as the binary
// fraction just below the half would; and any double comes back unchanged
// through an exact product by one.
TEST_F(ExactMoneyTest, EveryAmountIsReadAsTheDecimalItPrintsAs) {
  NumberSettings settings;
  settings.currencyPlaces = 2;
  SetNumberSettings(settings);
  long wrong = 0;
  for (long mills = -200'000; mills <= 200'000; ++mills) {
    const double amount = double(mills) / 1000;
    // Halves up toward plus infinity, in whole cents.
    const long cents = (mills + 5 >= 0 ? (mills + 5) / 10 : -((-(mills + 5) + 9) / 10));
    const double expected = double(cents) / 100;
    if (MoneyQuotient(amount, 1) != expected) ++wrong;
    if (ExactMoneySum(amount, 0) != amount) ++wrong;
  }
  EXPECT_EQ(wrong, 0);
  std::uint64_t bits = 95;
  for (int i = 0; i < 200'000; ++i) {
    bits = bits * 6364136223846793005ULL + 1442695040888963407ULL;
    const double any = std::bit_cast<double>(bits);
    if (std::isfinite(any) && ExactMoneyProduct(any, 1) != any) ++wrong;
    // Amounts of a few decimals with many digits before the point.
    const double amount = double(std::int64_t(bits >> 14) - (std::int64_t(1) << 49)) / 10'000;
    if (ExactMoneyProduct(amount, 1) != amount || ExactMoneySum(amount, 0) != amount) ++wrong;
  }
  EXPECT_EQ(wrong, 0);
}

}  // namespace exact_money_test
}  // namespace utiltest
