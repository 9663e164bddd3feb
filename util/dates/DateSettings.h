#pragma once
// What the date functions need to know of the user's locale and
// preferences. The preferences layer, which sits above the utilities, fills
// it at start-up and whenever the user changes a setting; until then the
// defaults are US English with the month first.

#include <array>
#include <string>

#include "platform/types.h"

// In the order of their numbers 0 to 5 in the system's settings.
enum class DateOrder { MonthDayYear, DayMonthYear, YearMonthDay, MonthYearDay, DayYearMonth, YearDayMonth };

struct DateSettings {
  DateOrder order = DateOrder::MonthDayYear;
  std::string dateSeparator = "/";  // empty for none
  // Short dates: "03/5/2024" with the month's leading zero alone, "3/5/24"
  // without the century.
  bool dayLeadingZero = false;
  bool monthLeadingZero = false;
  bool century = true;
  std::string timeSeparator = ":";  // empty for none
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
  // The order of the parts of a date field: 0 month day year, 1 day month
  // year, 2 year month day, 3 month year day, 4 day year month, 5 year day
  // month. -1 follows `order`.
  short fieldOrder = -1;
  // 0 a 24-hour clock; 1 a 12-hour clock whose midnight hour is 0; any
  // other value a 12-hour clock whose midnight hour is 12. -1 follows
  // `clock24`.
  short clockCycle = -1;
  // The first switch word of the user's preferences; three of its bits
  // choose the preferred date style (see PrefDateFormat).
  plat::UInt32 userSwitches = 0;
};

void SetDateSettings(DateSettings settings);
const DateSettings& GetDateSettings();

// What a date field is built from: the separator character (0 for none)
// and the order of its parts (0 to 5, as `fieldOrder`).
void GetDateFormat(char* separator, short* order);
// What a time field is built from: the separator (0 for none), the clock
// cycle (as `clockCycle`) and the suffixes, each cut to 4 bytes.
void GetTimeFormat(char* separator, short* cycle, std::string* morning, std::string* evening);
