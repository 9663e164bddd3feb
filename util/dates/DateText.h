#pragma once
// Dates and times as text: the system's date forms, the user's preferred
// style, friendly dates (today, yesterday, a weekday) and parsing of what the
// user types. Date order, separators and names come from GetDateSettings();
// the words for today, yesterday and tomorrow and the weekday names of
// friendly dates come from string list kDateWordsList.

#include <string>
#include <string_view>

#include "platform/types.h"
#include "util/dates/DateTime.h"

// String list of date words: items 1 to 7 are the weekday names, Sunday
// first; then the words below.
constexpr plat::SInt16 kDateWordsList = 2340;
constexpr plat::SInt16 kDateWordToday = 8;
constexpr plat::SInt16 kDateWordYesterday = 9;
constexpr plat::SInt16 kDateWordTomorrow = 10;

enum DateForm { kShortDate = 0, kLongDate = 1, kAbbrevDate = 2 };

// The user's date styles: 1 short, 2 abbreviated, 3 long without the
// weekday, 4 long with it.
constexpr int kDateStyleShort = 1;
constexpr int kDateStyleAbbrev = 2;
constexpr int kDateStyleLongNoWeekday = 3;
constexpr int kDateStyleLong = 4;

// Styles for showing a date criterion.
constexpr int kCompareLongDate = 1;
constexpr int kCompareTime = 2;

// The date in one of the system's forms: "3/15/2024", "Friday, March 15,
// 2024", "Fri, Mar 15, 2024" (with the settings' order and names).
std::string MyLongDateString(LongDateTime when, DateForm form);
// "2:30 PM" or "2:30:05 PM"; "14:30" on a 24-hour clock.
std::string MyLongTimeString(LongDateTime when, bool withSeconds);
// The date in one of the user's styles; any style other than 1 to 3 is the
// long date with the weekday.
std::string GetMyDateString(LongDateTime when, int style);
// The user's preferred style, from the preference switches.
int PrefDateFormat();
// The word for today, yesterday or tomorrow, the weekday name for two to six
// days ago, else the short date.
std::string GetDisplayDate(LongDateTime when);
// How a date criterion shows in the find window.
std::string MakeCompareDateValue(LongDateTime when, int style);

// A date the user typed, as midnight at its start. The words for today,
// yesterday and tomorrow count anywhere in the text; otherwise the numbers
// and month names are read in the settings' date order, a missing year being
// this year's, and whatever follows the date is ignored. False when the text
// holds no valid date.
[[nodiscard]] bool MyString2Date(std::string_view text, LongDateTime& out);
// A time of day the user typed ("1 pm", "13:05", "9:30:15 am"), as seconds
// since midnight. False when the text holds no valid time.
[[nodiscard]] bool MyString2Time(std::string_view text, LongDateTime& out);
// True when the text holds the date word `item` of kDateWordsList, ignoring
// case; `out` is then the start of today moved by `dayOffset` days.
[[nodiscard]] bool MyDayNameString2Date(std::string_view text, LongDateTime& out, plat::SInt16 item,
                                        int dayOffset);
