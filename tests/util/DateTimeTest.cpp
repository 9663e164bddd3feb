/*
 * Checks the conversion between calendar dates and signed seconds counted from the start of 1904,
 * along with the weekday, week and clock functions built around it. A table of known dates is
 * converted in both directions, with rows around leap days, before 1904 and past 32 bits. Later
 * tests replace the source of the current time and the TZ variable. Both belong to the whole
 * process, so those tests put them back before they end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "util/dates/DateTime.h"

namespace date_time_test {

// One moment as calendar fields and as seconds. The day of the year counts from 1, so 1 March is
// day 61 in a leap year and 60 in others.
struct Case {
  int year, month, day, hour, minute, second;
  LongDateTime seconds;
  int dayOfWeek;  // 1 = Sunday
  int dayOfYear;
};

// Expected counts worked out independently of this code.
const Case cases[] = {
    {1904, 1, 1, 0, 0, 0, 0, 6, 1},
    {1903, 12, 31, 23, 59, 59, -1, 5, 365},
    {1904, 2, 29, 0, 0, 0, 5097600, 2, 60},
    {1904, 3, 1, 0, 0, 0, 5184000, 3, 61},
    {1900, 2, 28, 0, 0, 0, -121132800, 4, 59},  // 1900 had no 29 February
    {1900, 3, 1, 0, 0, 0, -121046400, 5, 60},
    {1970, 1, 1, 0, 0, 0, 2082844800, 5, 1},
    {2000, 1, 1, 0, 0, 0, 3029529600, 7, 1},
    {2000, 2, 29, 0, 0, 0, 3034627200, 3, 60},  // 2000 had one
    {2024, 3, 15, 13, 0, 0, 3793305600 + 46800, 6, 75},
    {2038, 1, 19, 3, 14, 8, 4230328448, 3, 19},
    {2040, 2, 6, 6, 28, 16, 4294967296, 2, 37},  // past 32 bits
    {2100, 2, 28, 0, 0, 0, 6190300800, 1, 59},
    {2100, 3, 1, 0, 0, 0, 6190387200, 2, 60},  // 2100 will have none
    {9999, 12, 31, 23, 59, 59, 255485145599, 6, 365},
};

TEST(DateTime, ConvertsBetweenDatesAndSeconds) {
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day);
    EXPECT_EQ(LongDateToSeconds(c.year, c.month, c.day, c.hour, c.minute, c.second), c.seconds);
    const LongDateRec r = MyLongSecondsToDate(c.seconds);
    // The era stays 0 even for dates before 1904, whose seconds are negative.
    EXPECT_EQ(r.era, 0);
    EXPECT_EQ(r.year, c.year);
    EXPECT_EQ(r.month, c.month);
    EXPECT_EQ(r.day, c.day);
    EXPECT_EQ(r.hour, c.hour);
    EXPECT_EQ(r.minute, c.minute);
    EXPECT_EQ(r.second, c.second);
    EXPECT_EQ(r.dayOfWeek, c.dayOfWeek);
    EXPECT_EQ(r.dayOfYear, c.dayOfYear);
    // Noon itself counts as pm, so the flag turns on at hour 12.
    EXPECT_EQ(r.pm, c.hour >= 12 ? 1 : 0);
    // Feeds the whole record back, so the fields the conversion filled in must lead to the same
    // second.
    EXPECT_EQ(LongDateToSeconds(r), c.seconds);
  }
}

TEST(DateTime, CarriesFieldsOutOfRange) {
  struct Carry {
    int year, month, day;
    int toYear, toMonth, toDay;
  };
  // Month 13 runs into the next January and month 0 back to the previous December. Day 0 is the
  // last day of the month before, so 0 March 2024 is 29 February.
  const Carry carries[] = {
      {2023, 13, 1, 2024, 1, 1},
      {2024, 0, 1, 2023, 12, 1},
      {2024, 3, 0, 2024, 2, 29},
      {2023, 2, 29, 2023, 3, 1},
      {2024, 12, 32, 2025, 1, 1},
  };
  for (const Carry& c : carries) {
    SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day);
    EXPECT_EQ(LongDateToSeconds(c.year, c.month, c.day), LongDateToSeconds(c.toYear, c.toMonth, c.toDay));
  }
}

TEST(DateTime, CountsWeeksFromTheWeekOfNewYear) {
  // 1 January 2000 was a Saturday, so 2 January (Sunday) starts week 2.
  EXPECT_EQ(MyLongSecondsToDate(LongDateToSeconds(2000, 1, 1)).weekOfYear, 1);
  EXPECT_EQ(MyLongSecondsToDate(LongDateToSeconds(2000, 1, 2)).weekOfYear, 2);
  // Week 1 held a single day. 31 December is day 366, 364 days or 52 weeks after 2 January, which
  // gives week 2 + 52 = 54.
  EXPECT_EQ(MyLongSecondsToDate(LongDateToSeconds(2000, 12, 31)).weekOfYear, 54);
}

TEST(DateTime, FindsTheWeekdayAMonthBeginsOn) {
  struct Month {
    int month, year, weekday;
  };
  // Weekdays count from 1 for Sunday. March of 1900 and of 2100 follow a February of 28 days,
  // which a plain four-year leap rule would get wrong.
  const Month months[] = {{1, 2000, 7}, {2, 2024, 5}, {1, 1904, 6}, {3, 1900, 5}, {3, 2100, 2}};
  for (const Month& m : months) {
    SCOPED_TRACE(testing::Message() << m.month << "/" << m.year);
    EXPECT_EQ(FirstDayOfMonth(m.month, m.year), m.weekday);
  }
}

TEST(DateTime, TakesNowFromTheSourceGiven) {
  const LongDateTime afternoon = LongDateToSeconds(2024, 3, 15, 14, 30, 5);
  // The lambda refers to a local variable, so it must be replaced before the test returns.
  SetDateTimeSource([&] { return afternoon; });
  EXPECT_EQ(GetLongDateTime(), afternoon);
  EXPECT_EQ(StartOfToday(), LongDateToSeconds(2024, 3, 15));
  SetDateTimeSource([] { return LongDateTime(-1); });  // 23:59:59 on the last day of 1903
  // The day must be rounded down, not towards zero: second -1 belongs to the day that starts at
  // -86400, and cutting off the fraction would give 0.
  EXPECT_EQ(StartOfToday(), -kSecondsPerDay);
  SetDateTimeSource({});
  // Back on the machine's clock: some time after this code was written.
  EXPECT_GT(GetLongDateTime(), LongDateToSeconds(2024, 1, 1));
}

TEST(DateTime, ReadsTheMachinesOffsetFromGreenwich) {
  const char* saved = std::getenv("TZ");
  // Copies the value, because setenv may invalidate the pointer from getenv. The optional keeps an
  // unset variable apart from one set to an empty text.
  const std::optional<std::string> before = saved ? std::optional<std::string>(saved) : std::nullopt;
  struct Zone {
    const char* tz;  // POSIX zones count west as positive
    int minutes;
  };
  const Zone zones[] = {{"UTC0", 0}, {"XXX-1", 60}, {"XXX+1", -60}, {"XXX-5:30", 330}, {"XXX+3:30", -210}};
  for (const Zone& z : zones) {
    SCOPED_TRACE(z.tz);
    setenv("TZ", z.tz, 1);
    // Makes the C library read the changed TZ, so that the offset is taken from this row's zone.
    tzset();
    EXPECT_EQ(GetGMTOffsetMinutes(), z.minutes);
  }
  // A variable that was unset before is removed again, since an empty TZ isn't the same as none.
  // The final tzset puts the restored zone into effect for later tests.
  if (before) {
    setenv("TZ", before->c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

}  // namespace date_time_test
