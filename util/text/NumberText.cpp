/*
 * Converts numbers to and from text and rounds amounts. Reading a decimal number and rounding
 * money depend on the current number settings, while the integer, hexadecimal and percent
 * functions do not. The hexadecimal functions build on one another, from single digits over bytes
 * to 32-bit values, and the caller supplies the output buffers.
 */
#include "util/text/NumberText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/resources/Resources.h"
#include "util/text/NumberSettings.h"

long CStringToNum(const char* text) {
  // strtol stops at the limits of long, so even an endless row of digits ends at a 32-bit limit:
  // 3000000000 gives 2147483647.
  long n = std::strtol(text, nullptr, 10);
  return std::clamp<long>(n, INT32_MIN, INT32_MAX);
}

CString NumToCString(long n) { return CString(std::to_string(n).c_str()); }

CString GetIndCString(short listId, short index) {
  std::string text;
  if (!plat::GetIndString(text, listId, index)) return CString();
  return CString(text.data(), long(text.size()));
}

// Replaces the locale's separators first, then parses: with a point for thousands and a comma for
// decimals, 1.234,5 becomes 1234.5.
bool MyString2Double(const char* text, double* number) {
  const NumberSettings& settings = GetNumberSettings();
  std::string s(text);
  auto trim = [&] {
    s.erase(0, s.find_first_not_of(" \t"));
    s.erase(s.find_last_not_of(" \t") + 1);
  };
  trim();
  std::string plain;
  for (std::size_t i = 0; i < s.size();) {
    if (!settings.thousandsSeparator.empty() && s.compare(i, settings.thousandsSeparator.size(),
                                                          settings.thousandsSeparator) == 0) {
      i += settings.thousandsSeparator.size();
    } else if (!settings.decimalSeparator.empty() &&
               s.compare(i, settings.decimalSeparator.size(), settings.decimalSeparator) == 0) {
      plain += '.';
      i += settings.decimalSeparator.size();
    } else {
      plain += s[i++];
    }
  }
  const char* first = plain.data();
  const char* last = first + plain.size();
  // from_chars accepts a minus sign but no plus sign.
  if (first != last && *first == '+') ++first;
  if (first == last) return false;
  double value = 0;
  // The fixed format takes no exponent, so 1e5 stops at the e and is refused by the test that the
  // whole text was used.
  auto [end, ec] = std::from_chars(first, last, value, std::chars_format::fixed);
  if (ec != std::errc() || end != last) return false;
  *number = value;
  return true;
}

// The mask keeps the index inside the table for any argument.
char NibbleToHex(int nibble) { return "0123456789abcdef"[nibble & 0xF]; }

int HexToNibble(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

void CharToHex(unsigned char byte, char* out) {
  out[0] = NibbleToHex(byte >> 4);
  out[1] = NibbleToHex(byte & 0xF);
  out[2] = 0;
}

unsigned char HexToChar(const char* digits) {
  int high = HexToNibble(digits[0]);
  // When the first character is the terminator, the one after it is not read.
  int low = digits[0] ? HexToNibble(digits[1]) : 0;
  return static_cast<unsigned char>(high << 4 | low);
}

void LongToHex(std::uint32_t value, char* out) {
  // Each pair's terminator is overwritten by the next pair and the last one stays: 0x12345678
  // gives 78563412.
  for (int i = 0; i < 4; ++i) CharToHex(static_cast<unsigned char>(value >> (8 * i)), out + 2 * i);
}

std::uint32_t HexToLong(const char* text) {
  std::uint32_t read = 0;
  const char* p = text;
  for (int pair = 0; pair < 4 && *p; ++pair) {
    read = read << 8 | HexToChar(p);
    // A lone last digit moves on by one, so that p stops on the terminator and not beyond it.
    p += p[1] ? 2 : 1;
  }
  // The first pair is the lowest byte of the value.
  return (read & 0xFF) << 24 | (read & 0xFF00) << 8 | (read >> 8 & 0xFF00) | read >> 24;
}

double RoundMoney(double x) {
  if (IsMoneyNA(x) || !std::isfinite(x)) return x;
  // The bounds keep the count usable as a string length below, whatever the settings hold.
  const int places = std::clamp<int>(GetNumberSettings().currencyPlaces, 0, 20);

  // The shortest fixed-point text that reads back as x: the value the user
  // typed and sees, not the binary fraction nearest to it.
  std::array<char, 400> buffer{};
  auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), x, std::chars_format::fixed);
  if (ec != std::errc()) return x;
  std::string text(buffer.data(), end);
  const bool negative = text.front() == '-';
  if (negative) text.erase(0, 1);
  std::size_t point = text.find('.');
  std::string whole = text.substr(0, point);
  std::string fraction = point == std::string::npos ? "" : text.substr(point + 1);
  // Padding guarantees that the cuts at places stay within the text and that the point can be put
  // back.
  if (fraction.size() < std::size_t(places)) fraction.append(std::size_t(places) - fraction.size(), '0');
  std::string kept = whole + fraction.substr(0, std::size_t(places));
  std::string dropped = fraction.substr(std::size_t(places));

  // Halves go up toward plus infinity: a positive half rounds away from
  // zero, a negative half toward it.
  bool up = false;
  if (!dropped.empty()) {
    bool moreThanHalf = dropped[0] > '5' || (dropped[0] == '5' && dropped.find_first_not_of('0', 1) != std::string::npos);
    up = negative ? moreThanHalf : dropped[0] >= '5';
  }
  if (up) {
    // Adds one to the decimal text, carrying over nines: 9.995 is kept as 999, turns into 000,
    // gets a leading 1 and ends as 10.00.
    std::size_t i = kept.size();
    while (i > 0 && kept[i - 1] == '9') kept[--i] = '0';
    if (i == 0) kept.insert(kept.begin(), '1');
    else ++kept[i - 1];
  }
  // One character at an iterator: GCC 12 takes inserting a C string for an
  // overlapping copy in optimised builds.
  if (places > 0) kept.insert(kept.end() - places, '.');
  double rounded = 0;
  std::from_chars(kept.data(), kept.data() + kept.size(), rounded);
  if (rounded == 0) return 0.0;  // never a negative zero
  return negative ? -rounded : rounded;
}

// Works on the binary value and ignores the settings, unlike RoundMoney: 0.12344 becomes 1234.4,
// then 1234, then 0.1234.
double RoundPercent(double x) { return std::floor(x * 10000 + 0.5) / 10000; }
