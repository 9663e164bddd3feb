#include "util/text/ExactMoney.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>

#include "util/text/NumberSettings.h"
#include "util/text/NumberText.h"

namespace {

// A double as the shortest decimal that prints as it: mantissa × 10^exp,
// the mantissa of at most 17 digits.
struct Decimal {
  __int128 mantissa = 0;
  int exp = 0;
};

// Exact powers of ten, as far as a double holds them: 10^22 is the last.
constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                              1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kLastExactPower = 22;
// Below this a whole number and a power of ten give an exact quotient
// rounded once, and a decimal of these places is the only one of them
// that rounds to the double (the double's spacing times 10^places is
// below one).
constexpr double kExactMantissa = 0x1p50;
// Amounts seldom carry more decimals; others are printed out.
constexpr int kQuickPlaces = 8;

// Money has few decimals: the fewest places whose whole number, divided
// by the power of ten in one correctly rounded step, gives the double back
// are the shortest decimal, as printing it would find, without printing.
bool QuickDecimal(double x, Decimal* d) {
  const double magnitude = std::fabs(x);
  for (int places = 0; places <= kQuickPlaces; ++places) {
    const double scaled = magnitude * kPowers[places];
    if (!(scaled < kExactMantissa)) return false;
    const double whole = std::nearbyint(scaled);
    if (whole / kPowers[places] != magnitude) continue;
    auto mantissa = static_cast<__int128>(static_cast<long long>(whole));
    int exp = -places;
    // Only whole numbers may end in zeros, which printing leaves out.
    while (mantissa != 0 && mantissa % 10 == 0) {
      mantissa /= 10;
      ++exp;
    }
    d->mantissa = x < 0 ? -mantissa : mantissa;
    d->exp = mantissa == 0 ? 0 : exp;
    return true;
  }
  return false;
}

bool ToDecimal(double x, Decimal* d) {
  if (!std::isfinite(x)) return false;
  if (QuickDecimal(x, d)) return true;
  char text[64];
  auto [end, ec] = std::to_chars(text, text + sizeof text, x, std::chars_format::scientific);
  if (ec != std::errc()) return false;
  bool negative = false;
  int fraction = 0;
  bool afterPoint = false;
  const char* p = text;
  for (; p < end && *p != 'e'; ++p) {
    if (*p == '-') negative = true;
    else if (*p == '.') afterPoint = true;
    else {
      d->mantissa = d->mantissa * 10 + (*p - '0');
      if (afterPoint) ++fraction;
    }
  }
  int exp = 0;
  if (p < end) std::from_chars(p + 1 + (p[1] == '+'), end, exp);
  if (negative) d->mantissa = -d->mantissa;
  d->exp = exp - fraction;
  return true;
}

double FromDecimal(const Decimal& d) {
  if (d.mantissa == 0) return 0.0;  // never a negative zero
  // A mantissa a double holds exactly and an exact power of ten: one
  // correctly rounded multiplication or division is the nearest double.
  const __int128 limit = __int128(1) << 53;
  if (d.mantissa <= limit && d.mantissa >= -limit && d.exp >= -kLastExactPower && d.exp <= kLastExactPower) {
    const auto m = double(static_cast<long long>(d.mantissa));
    return d.exp >= 0 ? m * kPowers[d.exp] : m / kPowers[-d.exp];
  }
  __int128 m = d.mantissa < 0 ? -d.mantissa : d.mantissa;
  std::string digits;
  do {
    digits.insert(digits.begin(), char('0' + int(m % 10)));
    m /= 10;
  } while (m);
  std::string text = (d.mantissa < 0 ? "-" : "") + digits + "e" + std::to_string(d.exp);
  return std::strtod(text.c_str(), nullptr);  // correctly rounded
}

// 10^38 is past what a 128-bit integer holds. A 17-digit mantissa shifted
// by at most this many places, doubled and added to another as large,
// still fits.
constexpr int kMaxShift = 19;
// A 34-digit product doubled, and 2 × 10^37, both fit.
constexpr int kMaxProductDrop = 37;

__int128 Pow10(int n) {
  __int128 p = 1;
  while (n-- > 0) p *= 10;
  return p;
}

// Rounded toward minus infinity; the divisor is positive.
__int128 FloorDiv(__int128 a, __int128 b) {
  __int128 q = a / b;
  if (a % b != 0 && a < 0) --q;
  return q;
}

// num / den to the nearest whole number, halves up toward plus infinity:
// floor(num / den + 1/2). The divisor is positive.
__int128 RoundHalfUp(__int128 num, __int128 den) { return FloorDiv(2 * num + den, 2 * den); }

int MoneyPlaces() { return std::clamp<int>(GetNumberSettings().currencyPlaces, 0, 20); }

}  // namespace

double ExactMoneyProduct(double a, double b) {
  Decimal x, y;
  if (!ToDecimal(a, &x) || !ToDecimal(b, &y)) return a * b;
  // Two 17-digit mantissas make at most 34 digits.
  return FromDecimal({x.mantissa * y.mantissa, x.exp + y.exp});
}

double ExactMoneySum(double a, double b) {
  Decimal x, y;
  if (!ToDecimal(a, &x) || !ToDecimal(b, &y)) return a + b;
  if (x.exp < y.exp) std::swap(x, y);
  if (x.exp - y.exp > kMaxShift) return a + b;  // the smaller is far below a cent
  x.mantissa *= Pow10(x.exp - y.exp);
  return FromDecimal({x.mantissa + y.mantissa, y.exp});
}

double MoneyProduct(double a, double b) {
  Decimal x, y;
  if (!ToDecimal(a, &x) || !ToDecimal(b, &y)) return RoundMoney(a * b);
  const int places = MoneyPlaces();
  const __int128 product = x.mantissa * y.mantissa;
  const int exp = x.exp + y.exp;
  // No more decimals than money has: nothing to round.
  if (exp + places >= 0) return FromDecimal({product, exp});
  const int drop = -(exp + places);
  if (drop > kMaxProductDrop) return 0.0;  // far below half the smallest coin
  return FromDecimal({RoundHalfUp(product, Pow10(drop)), -places});
}

double MoneyQuotient(double a, double b) {
  Decimal x, y;
  if (b == 0 || !ToDecimal(a, &x) || !ToDecimal(b, &y)) return RoundMoney(a / b);
  const int places = MoneyPlaces();
  // a / b × 10^places = x.mantissa × 10^shift / y.mantissa.
  const int shift = x.exp - y.exp + places;
  if (shift > kMaxShift || -shift > kMaxShift) return RoundMoney(a / b);
  __int128 num = x.mantissa, den = y.mantissa;
  if (den < 0) {
    num = -num;
    den = -den;
  }
  if (shift >= 0) num *= Pow10(shift);
  else den *= Pow10(-shift);
  return FromDecimal({RoundHalfUp(num, den), -places});
}
