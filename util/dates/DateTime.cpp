/*
 * Converts between seconds since 1 January 1904 and calendar dates, and supplies the current local
 * time. Both directions go through a count of days: the civil helpers count from 1970, and
 * kEpochDays shifts that to 1904. The conversions know nothing of time zones; GetLongDateTime adds
 * the local offset when it reads the system clock. A source set by SetDateTimeSource replaces that
 * clock for GetLongDateTime and so for StartOfToday too.
 */
#include "util/dates/DateTime.h"

#include <ctime>
#include <utility>

namespace {

// Days from 1 January 1970 to the given Gregorian date, for any year; the
// month may be 1 to 12 only.
plat::SInt64 DaysFromCivil(plat::SInt64 y, int m, int d) {
  // January and February count with the year before, so the leap day falls at the end of a year
  // that starts in March. Then one formula gives the days before each month: for April, (153 * 1 +
  // 2) / 5 = 31.
  y -= m <= 2;
  const plat::SInt64 era = (y >= 0 ? y : y - 399) / 400;
  const plat::SInt64 yoe = y - era * 400;
  const plat::SInt64 doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const plat::SInt64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

struct Civil {
  plat::SInt64 year;
  int month;
  int day;
};

Civil CivilFromDays(plat::SInt64 z) {
  z += 719468;
  const plat::SInt64 era = (z >= 0 ? z : z - 146096) / 146097;
  const plat::SInt64 doe = z - era * 146097;
  const plat::SInt64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const plat::SInt64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const plat::SInt64 mp = (5 * doy + 2) / 153;
  const int d = int(doy - (153 * mp + 2) / 5 + 1);
  const int m = int(mp < 10 ? mp + 3 : mp - 9);
  // Undoes the March start: January and February belong to the next calendar year.
  return {yoe + era * 400 + (m <= 2), m, d};
}

// Plain division rounds toward zero, which would put times before 1904 on the wrong day. Rounding
// down places second -1 on day -1, 31 December 1903.
plat::SInt64 FloorDiv(plat::SInt64 a, plat::SInt64 b) {
  plat::SInt64 q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

const plat::SInt64 kEpochDays = DaysFromCivil(1904, 1, 1);
// Seconds from 1 January 1904 to 1 January 1970.
constexpr LongDateTime kUnixEpoch = 2082844800;
constexpr int kSunday = 1;
constexpr int kEpochWeekday = 6;  // 1 January 1904 was a Friday

// 1 = Sunday, for a count of days since 1 January 1904.
int WeekdayOfDay(plat::SInt64 days) {
  // Day 0 gives (0 + 6 - 1) % 7 = 5 and so returns 6, Friday. Days before 1904 can leave a
  // negative remainder, hence the correction below.
  plat::SInt64 w = (days + kEpochWeekday - kSunday) % 7;
  if (w < 0) w += 7;
  return int(w) + kSunday;
}

long LocalOffsetSeconds(std::time_t t) {
  std::tm local{};
  localtime_r(&t, &local);
  return local.tm_gmtoff;
}

std::function<LongDateTime()>& Source() {
  static std::function<LongDateTime()> source;
  return source;
}

}  // namespace

LongDateRec MyLongSecondsToDate(LongDateTime when) {
  const plat::SInt64 days = FloorDiv(when, kSecondsPerDay);
  const plat::SInt64 secs = when - days * kSecondsPerDay;
  const Civil c = CivilFromDays(days + kEpochDays);
  LongDateRec r;
  r.year = plat::SInt16(c.year);
  r.month = plat::SInt16(c.month);
  r.day = plat::SInt16(c.day);
  r.hour = plat::SInt16(secs / 3600);
  r.minute = plat::SInt16(secs / 60 % 60);
  r.second = plat::SInt16(secs % 60);
  r.dayOfWeek = plat::SInt16(WeekdayOfDay(days));
  const plat::SInt64 jan1 = DaysFromCivil(c.year, 1, 1) - kEpochDays;
  r.dayOfYear = plat::SInt16(days - jan1 + 1);
  // Weeks start on Sunday and week 1 is the one holding 1 January. In 1904 that was a Friday, so
  // Sunday the 3rd gives (2 + 6 - 1) / 7 + 1 = 2.
  r.weekOfYear = plat::SInt16((r.dayOfYear - 1 + WeekdayOfDay(jan1) - kSunday) / 7 + 1);
  r.pm = r.hour >= 12 ? 1 : 0;
  return r;
}

LongDateTime LongDateToSeconds(int year, int month, int day, int hour, int minute, int second) {
  // Months outside 1 to 12 carry into the year: month 13 of 2024 becomes January 2025. Surplus
  // days, hours, minutes and seconds carry over too, as they are simply added.
  const plat::SInt64 monthIndex = plat::SInt64(year) * 12 + (month - 1);
  const plat::SInt64 y = FloorDiv(monthIndex, 12);
  const int m = int(monthIndex - y * 12) + 1;
  const plat::SInt64 days = DaysFromCivil(y, m, 1) + (day - 1) - kEpochDays;
  return days * kSecondsPerDay + plat::SInt64(hour) * 3600 + plat::SInt64(minute) * 60 + second;
}

LongDateTime LongDateToSeconds(const LongDateRec& date) {
  return LongDateToSeconds(date.year, date.month, date.day, date.hour, date.minute, date.second);
}

LongDateTime GetLongDateTime() {
  // The source's value is returned as it is, so it must already be local time in seconds since
  // 1904.
  if (Source()) return Source()();
  const std::time_t now = std::time(nullptr);
  return LongDateTime(now) + LocalOffsetSeconds(now) + kUnixEpoch;
}

LongDateTime StartOfToday() {
  const LongDateTime now = GetLongDateTime();
  return FloorDiv(now, kSecondsPerDay) * kSecondsPerDay;
}

void SetDateTimeSource(std::function<LongDateTime()> source) { Source() = std::move(source); }

int FirstDayOfMonth(int month, int year) {
  return MyLongSecondsToDate(LongDateToSeconds(year, month, 1)).dayOfWeek;
}

int GetGMTOffsetMinutes() {
  // Division truncates toward zero, so half-hour zones west of Greenwich
  // keep their sign.
  return int(LocalOffsetSeconds(std::time(nullptr)) / 60);
}
