#pragma once
// What the date functions need to know of the user's locale and
// preferences. The preferences layer, which sits above the utilities, fills
// it at start-up and whenever the user changes a setting; until then the
// defaults are US English with the month first.

#include <array>
#include <string>

#include "platform/types.h"

enum class DateOrder { MonthDayYear, DayMonthYear, YearMonthDay };

struct DateSettings {
  DateOrder order = DateOrder::MonthDayYear;
  std::string dateSeparator = "/";
  bool leadingZeros = false;  // "03/05/2024" rather than "3/5/2024"
  std::string timeSeparator = ":";
  bool clock24 = false;
  std::string am = "AM";
  std::string pm = "PM";
  std::array<std::string, 12> months = {"January", "February", "March",     "April",   "May",      "June",
                                        "July",    "August",   "September", "October", "November", "December"};
  std::array<std::string, 12> shortMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // Sunday first, as the day of the week counts.
  std::array<std::string, 7> weekdays = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                         "Thursday", "Friday", "Saturday"};
  std::array<std::string, 7> shortWeekdays = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  // The first switch word of the user's preferences; three of its bits
  // choose the preferred date style (see PrefDateFormat).
  plat::UInt32 userSwitches = 0;
};

void SetDateSettings(DateSettings settings);
const DateSettings& GetDateSettings();
