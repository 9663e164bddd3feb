#pragma once
// Numbers in text: decimal and hexadecimal, and the rounding of money and
// percentages.

#include <bit>
#include <cstdint>

#include "framework/core/CString.h"

// A money amount that is not available. It is a subnormal double, so no
// calculation ever makes it by chance; it is recognised by its bits alone
// (IsMoneyNA), never by comparing values.
inline constexpr std::uint64_t kMoneyValueNABits = 0x000000007FF00000ULL;
inline constexpr double MONEY_VALUE_NA = std::bit_cast<double>(kMoneyValueNABits);
inline bool IsMoneyNA(double x) { return std::bit_cast<std::uint64_t>(x) == kMoneyValueNABits; }

// A decimal integer after optional spaces and a sign; 0 when there is none.
// Values beyond 32 bits are held at the nearest limit.
long CStringToNum(const char* text);
CString NumToCString(long n);
// Item `index` of string list `listId`; empty when there is none.
CString GetIndCString(short listId, short index);
// A number in the locale's format (see NumberSettings): thousands
// separators are skipped, the decimal separator is the locale's. False, and
// *number unchanged, when the whole text is not such a number.
bool MyString2Double(const char* text, double* number);

// 0..15 to '0'..'9', 'a'..'f'.
char NibbleToHex(int nibble);
// A hexadecimal digit of either case; anything else is 0.
int HexToNibble(char c);
// Two lower-case digits and a terminating 0 (3 bytes).
void CharToHex(unsigned char byte, char* out);
// The byte of two digits; a 0 in place of the second digit counts 0.
unsigned char HexToChar(const char* digits);
// Eight lower-case digits and a terminating 0 (9 bytes), written from the
// least significant byte up: the two digits of the lowest byte come first.
void LongToHex(std::uint32_t value, char* out);
// Reads back what LongToHex wrote. Shorter texts are read pair by pair (a
// lone last digit as a pair with 0); their bytes land in the high end.
std::uint32_t HexToLong(const char* text);

// Rounds to the locale's money decimals, halves up toward plus infinity:
// 2.125 gives 2.13 and -2.125 gives -2.12. It rounds the decimal value the
// user sees (the shortest text that reads back as x), so 1.005 gives 1.01
// although its nearest double lies just below 1.005. MONEY_VALUE_NA, an
// infinity or a NaN come back unchanged.
double RoundMoney(double x);
// floor(x * 10,000 + 0.5) / 10,000.
double RoundPercent(double x);
