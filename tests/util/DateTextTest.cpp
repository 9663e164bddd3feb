/*
 * Checks how dates and times become display text and how typed text is read back as seconds. The
 * results depend on three pieces of shared state: the date settings, the source of the current
 * time and the loaded word list. The fixture sets them before a test and resets them afterwards,
 * so tests don't affect one another. Most tests walk a table, putting the settings a row needs in
 * place before the call. In the parsing tables a marker value, year 0 or -1 seconds, says that the
 * text must be refused.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/resources/Resource.h"
#include "platform/resources/Resources.h"
#include "util/dates/DateSettings.h"
#include "util/dates/DateText.h"
#include "util/dates/DateTime.h"

namespace date_text_test {

// "Now" is fixed at 14:30:05 on Friday 15 March 2024, with the application's
// own date words loaded and US settings.
class DateTextTest : public ::testing::Test {
 protected:
  const LongDateTime now = LongDateToSeconds(2024, 3, 15, 14, 30, 5);
  // Midnight at the start of the fixed day, 52205 seconds before now. Day words and dates typed
  // without a time are expected to give midnights.
  const LongDateTime today = LongDateToSeconds(2024, 3, 15);

  void SetUp() override {
    plat::ClearResources();
    ASSERT_EQ(plat::LoadResourceFile(std::string(VQ_SOURCE_DIR) + "/resources/dates.json"), plat::noErr);
    SetDateSettings({});
    SetDateTimeSource([this] { return now; });
  }
  void TearDown() override {
    // The source set in SetUp captures this fixture, so it must be removed before the fixture is
    // destroyed.
    SetDateTimeSource({});
    SetDateSettings({});
    plat::ClearResources();
  }

  static DateSettings DayFirst() {
    DateSettings s;
    s.order = DateOrder::DayMonthYear;
    s.dateSeparator = ".";
    s.dayLeadingZero = true;
    s.monthLeadingZero = true;
    s.clock24 = true;
    return s;
  }
  // Leading zeros are left off, so 15 March comes out as 2024-3-15.
  static DateSettings YearFirst() {
    DateSettings s;
    s.order = DateOrder::YearMonthDay;
    s.dateSeparator = "-";
    return s;
  }
};

constexpr LongDateTime kDay = kSecondsPerDay;

TEST_F(DateTextTest, ShowsRecentDatesAsWords) {
  struct Case {
    LongDateTime fromToday;
    const char* text;
  };
  // The rows sit on the edges of the ranges. Today, yesterday and tomorrow each last a full day,
  // and weekday names reach back to the start of the sixth day before today, Saturday 9 March. One
  // second earlier is 8 March, shown as a date. Ahead of tomorrow there are no weekday names,
  // because "Sunday" would read as the past one.
  const Case cases[] = {
      {0, "Today"},
      {kDay - 1, "Today"},
      {-1, "Yesterday"},  // a date before today must not be taken for a far future one
      {-kDay, "Yesterday"},
      {-kDay - 1, "Wednesday"},
      {kDay, "Tomorrow"},
      {2 * kDay - 1, "Tomorrow"},
      {2 * kDay, "3/17/2024"},
      {-6 * kDay, "Saturday"},
      {-6 * kDay - 1, "3/8/2024"},
      {-today, "1/1/1904"},
      {LongDateToSeconds(2041, 3, 15) - today, "3/15/2041"},
      {LongDateTime(1) << 32, "4/21/2160"},  // the same low 32 bits as today's
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fromToday);
    EXPECT_EQ(GetDisplayDate(today + c.fromToday), c.text);
  }
}

TEST_F(DateTextTest, TakesDateWordsFromTheResourcesWithFallbacks) {
  // The order of the ten words matters: seven weekdays from Sunday, then today, yesterday and
  // tomorrow. Two days before Friday is Wednesday, the fourth word.
  plat::AddResource({plat::FourCC("STR#"), kDateWordsList, "Date words",
                     {"dimanche", "lundi", "mardi", "mercredi", "jeudi", "vendredi", "samedi", "aujourd'hui",
                      "hier", "demain"}});
  EXPECT_EQ(GetDisplayDate(today), "aujourd'hui");
  EXPECT_EQ(GetDisplayDate(today - 2 * kDay), "mercredi");
  LongDateTime parsed = 0;
  // The list has "hier", so this also shows that case is ignored.
  ASSERT_TRUE(MyString2Date("Hier", parsed));
  EXPECT_EQ(parsed, today - kDay);
  // A loaded list replaces the English words and isn't added to them. They return below, once no
  // list is loaded.
  EXPECT_FALSE(MyString2Date("yesterday", parsed));

  plat::ClearResources();
  EXPECT_EQ(GetDisplayDate(today - 1), "Yesterday");
  EXPECT_EQ(GetDisplayDate(today - 2 * kDay), "Wednesday");
  ASSERT_TRUE(MyString2Date("tomorrow", parsed));
  EXPECT_EQ(parsed, today + kDay);
}

TEST_F(DateTextTest, FormatsDatesInEachStyleAndOrder) {
  struct Case {
    DateSettings settings;
    int style;
    const char* text;
  };
  // Style 0 gives the same text as the long style. The order setting also rearranges dates with
  // month names, and the separator appears just in the short style.
  const Case cases[] = {
      {{}, kDateStyleShort, "3/15/2024"},
      {{}, kDateStyleAbbrev, "Fri, Mar 15, 2024"},
      {{}, kDateStyleLongNoWeekday, "March 15, 2024"},
      {{}, kDateStyleLong, "Friday, March 15, 2024"},
      {{}, 0, "Friday, March 15, 2024"},
      {DayFirst(), kDateStyleShort, "15.03.2024"},
      {DayFirst(), kDateStyleLongNoWeekday, "15 March 2024"},
      {DayFirst(), kDateStyleLong, "Friday, 15 March 2024"},
      {YearFirst(), kDateStyleShort, "2024-3-15"},
      {YearFirst(), kDateStyleAbbrev, "Fri, 2024 Mar 15"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    SetDateSettings(c.settings);
    EXPECT_EQ(GetMyDateString(now, c.style), c.text);
  }
}

TEST_F(DateTextTest, FormatsTimesOnBothClocks) {
  struct Case {
    bool clock24;
    LongDateTime at;
    bool seconds;
    const char* text;
  };
  // On the 12-hour clock midnight and noon both show hour 12, and 9:05 has no leading zero. The
  // 24-hour clock pads it to 09:05.
  const Case cases[] = {
      {false, now, false, "2:30 PM"},
      {false, now, true, "2:30:05 PM"},
      {false, today, false, "12:00 AM"},
      {false, today + 12 * 3600, false, "12:00 PM"},
      {false, today + 9 * 3600 + 5 * 60, false, "9:05 AM"},
      {true, now, true, "14:30:05"},
      {true, today + 9 * 3600 + 5 * 60, false, "09:05"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    DateSettings s;
    s.clock24 = c.clock24;
    SetDateSettings(s);
    EXPECT_EQ(MyLongTimeString(c.at, c.seconds), c.text);
  }
}

TEST_F(DateTextTest, ShowsDateCriteria) {
  EXPECT_EQ(MakeCompareDateValue(now, kCompareTime), "2:30 PM");
  EXPECT_EQ(MakeCompareDateValue(now, kCompareLongDate), "Friday, March 15, 2024");
  // A kind that is neither the time nor the long date gives the short date.
  EXPECT_EQ(MakeCompareDateValue(now, 0), "3/15/2024");
}

TEST_F(DateTextTest, ReadsThePreferredStyleFromTheSwitches) {
  struct Case {
    plat::UInt32 switches;
    int style;
  };
  // Three bits select styles 1 to 3, and with none of them set the style is 4. The rows with other
  // bits set show that those are ignored.
  const Case cases[] = {{0, 4}, {1024, 1}, {2048, 2}, {4096, 3}, {0xFFFF0000 | 2048, 2}, {1, 4}};
  for (const Case& c : cases) {
    DateSettings s;
    s.userSwitches = c.switches;
    SetDateSettings(s);
    EXPECT_EQ(PrefDateFormat(), c.style) << c.switches;
  }
}

TEST_F(DateTextTest, ParsesTypedDatesInTheLocalesOrder) {
  struct Case {
    DateOrder order;
    const char* text;
    int year, month, day;  // year 0: not a date
  };
  const auto MDY = DateOrder::MonthDayYear;
  const auto DMY = DateOrder::DayMonthYear;
  const auto YMD = DateOrder::YearMonthDay;
  // A missing year is taken from the fixed now, 2024, and a two-digit year is completed: 99 gives
  // 1999 and 30 gives 2030. Words after a full date are ignored, but a fifth year digit is
  // refused. The parts aren't swapped to rescue a date: 15/3/2024 fails in month-first order
  // because there is no month 15.
  const Case cases[] = {
      {MDY, "3/15/2024", 2024, 3, 15},
      {MDY, "  03-15-2024", 2024, 3, 15},
      {MDY, "3/15", 2024, 3, 15},
      {MDY, "3/15/99", 1999, 3, 15},
      {MDY, "3/15/30", 2030, 3, 15},
      {MDY, "March 15, 2024", 2024, 3, 15},
      {MDY, "Friday, Mar 15 2024", 2024, 3, 15},
      {MDY, "sept 1", 2024, 9, 1},
      {MDY, "2/29/2024", 2024, 2, 29},
      {MDY, "12/31/1903", 1903, 12, 31},
      {MDY, "3/15/2024 at noon", 2024, 3, 15},
      {MDY, "2/29/2023", 0, 0, 0},
      {MDY, "15/3/2024", 0, 0, 0},
      {MDY, "3/32/2024", 0, 0, 0},
      {MDY, "3/15/20245", 0, 0, 0},
      {MDY, "15", 0, 0, 0},
      {MDY, "hello", 0, 0, 0},
      {MDY, "", 0, 0, 0},
      {DMY, "15.03.2024", 2024, 3, 15},
      {DMY, "15/3", 2024, 3, 15},
      {DMY, "15 March 2024", 2024, 3, 15},
      {DMY, "3/15/2024", 0, 0, 0},
      {YMD, "2024-03-15", 2024, 3, 15},
      {YMD, "2024 March 15", 2024, 3, 15},
      {YMD, "3-15", 2024, 3, 15},
      {YMD, "15-03-2024", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    DateSettings s;
    s.order = c.order;
    SetDateSettings(s);
    LongDateTime parsed = -7;
    // Success is told by the return value, not by the sign of the result: 12/31/1903 is valid and
    // gives -86400.
    const bool ok = MyString2Date(c.text, parsed);
    ASSERT_EQ(ok, c.year != 0);
    if (ok) {
      EXPECT_EQ(parsed, LongDateToSeconds(c.year, c.month, c.day));
    }
  }
}

TEST_F(DateTextTest, ParsesTheWordsForNearbyDays) {
  struct Case {
    const char* text;
    LongDateTime result;
  };
  // The words are found in any case and anywhere in the text.
  const Case cases[] = {
      {"today", today},
      {"TODAY please", today},
      {"Yesterday", today - kDay},
      {"by tomorrow", today + kDay},
      {"yesterday or today", today},  // today is looked for first
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    LongDateTime parsed = 0;
    ASSERT_TRUE(MyString2Date(c.text, parsed));
    EXPECT_EQ(parsed, c.result);
  }
  LongDateTime parsed = 0;
  // The last argument is the number of days to add to today, whatever the word means: "Tomorrow"
  // with 7 gives a week from today.
  ASSERT_TRUE(MyDayNameString2Date("next Tomorrow", parsed, kDateWordTomorrow, 7));
  EXPECT_EQ(parsed, today + 7 * kDay);
  EXPECT_FALSE(MyDayNameString2Date("soon", parsed, kDateWordTomorrow, 1));
}

TEST_F(DateTextTest, ParsesTypedTimes) {
  struct Case {
    const char* text;
    LongDateTime seconds;  // -1: not a time
  };
  // Results are seconds since midnight, so 1 pm is 13 * 3600 = 46800. With am or pm the hour must
  // be 1 to 12, and 12 am is 0. "1:" counts as one o'clock, with the missing minutes as zero, but
  // "123" is refused.
  const Case cases[] = {
      {"1 pm", 46800},
      {"1PM", 46800},
      {"1:00 p.m.", 46800},
      {"7 A.M.", 25200},
      {"13:00", 46800},
      {"12 am", 0},
      {"12 pm", 43200},
      {"0:00", 0},
      {"9:05", 32700},
      {" 9.05 am", 32700},
      {"11:59:59 PM", 86399},
      {"10:15 and later", 36900},
      {"24:00", -1},
      {"13 pm", -1},
      {"0 am", -1},
      {"1:60", -1},
      {"1:", 3600},
      {"123", -1},
      {"pm", -1},
      {"", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    LongDateTime parsed = -7;
    const bool ok = MyString2Time(c.text, parsed);
    // Zero is a valid time, midnight, so only a negative expectation means refusal.
    ASSERT_EQ(ok, c.seconds >= 0);
    if (ok) {
      EXPECT_EQ(parsed, c.seconds);
    }
  }
}

}  // namespace date_text_test
