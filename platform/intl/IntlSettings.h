#pragma once
// The process's international settings, as the program's locale reads them:
// the settings record (separators, currency, date and time parts) and the
// number parts (the tokens of number format strings). Both are taken from
// the process's locale through ICU the first time they are asked for and
// kept; tests replace them through this layer, and whoever reads them sees
// a change the next time it looks (the program looks when it comes back to
// the front).
//
// Characters are code points, so a separator outside ASCII (a narrow
// no-break space, an apostrophe) is one character as the user sees it.

#include <optional>
#include <string>

#include "platform/types.h"

namespace plat {

// Currency format bits.
inline constexpr UInt8 kCurrLeadingZero = 0x80;
inline constexpr UInt8 kCurrTrailingDecimals = 0x40;
inline constexpr UInt8 kCurrMinusSign = 0x20;  // else negatives in parentheses
inline constexpr UInt8 kCurrSymbolFirst = 0x10;

// Date orders.
inline constexpr UInt8 kDateOrderMDY = 0;
inline constexpr UInt8 kDateOrderDMY = 1;
inline constexpr UInt8 kDateOrderYMD = 2;

// Short date format bits.
inline constexpr UInt8 kDateCentury = 0x80;
inline constexpr UInt8 kDateMonthLeadingZero = 0x40;
inline constexpr UInt8 kDateDayLeadingZero = 0x20;

// Time cycles: a 24-hour clock; a 12-hour clock whose first hour is 0; a
// 12-hour clock whose first hour is 12.
inline constexpr UInt8 kTimeCycle24 = 0;
inline constexpr UInt8 kTimeCycleZero = 0xFF;
inline constexpr UInt8 kTimeCycle12 = 1;

// Time format bits.
inline constexpr UInt8 kTimeSecondsLeadingZero = 0x80;
inline constexpr UInt8 kTimeMinutesLeadingZero = 0x40;
inline constexpr UInt8 kTimeHoursLeadingZero = 0x20;

struct Intl0Rec {
  char32_t decimalPt = U'.';
  char32_t thousSep = U',';
  char32_t listSep = U';';
  std::string currSym = "$";  // one to three characters, UTF-8
  UInt8 currFmt = kCurrLeadingZero | kCurrTrailingDecimals | kCurrMinusSign | kCurrSymbolFirst;
  UInt8 dateOrder = kDateOrderMDY;
  UInt8 shrtDateFmt = kDateCentury;
  char32_t dateSep = U'/';
  UInt8 timeCycle = kTimeCycle12;
  UInt8 timeFmt = kTimeMinutesLeadingZero | kTimeSecondsLeadingZero;
  std::string mornStr = "AM";  // up to four characters each
  std::string eveStr = "PM";
  char32_t timeSep = U':';
  bool metricSys = false;
  UInt16 intl0Vers = 0;

  bool operator==(const Intl0Rec&) const = default;
};

// The tokens of number format strings.
struct NumberParts {
  char32_t leftQuote = U'\u2018';
  char32_t rightQuote = U'\u2019';
  char32_t percent = U'%';
  char32_t minusSign = U'-';
  char32_t thousands = U',';
  char32_t decimalPoint = U'.';
  char32_t plusSign = U'+';
  char32_t nonLeadingZero = U'#';
  char32_t zeroLead = U'0';

  bool operator==(const NumberParts&) const = default;
};

// The settings record; false when there is none.
bool GetIntlSettings(Intl0Rec* settings);
// The number parts; false when there are none (the program cannot format
// numbers then).
bool GetNumberParts(NumberParts* parts);

// The locale the process's environment names for numbers and dates, in
// the order the C library itself looks, without its encoding ("en_GB");
// "en_US" for none and for "C" and "POSIX".
std::string EnvironmentLocale();

// What ICU gives for a locale name ("en_GB", "de_CH"); the process's
// locale for an empty name.
Intl0Rec IntlSettingsOfLocale(const std::string& locale);
NumberParts NumberPartsOfLocale(const std::string& locale);

// Replace what the two answer: a record, or none. Tests use them.
void SetIntlSettings(std::optional<Intl0Rec> settings);
void SetNumberParts(std::optional<NumberParts> parts);
// Back to the process's locale.
void UseProcessIntlSettings();

}  // namespace plat
