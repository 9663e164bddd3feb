// Recurring to-dos: the occurrence a period holds for every unit and rule
// kind, the series counted from its due time (month ends, 29 February,
// quarterly series, midnight anchors, week-of-the-month rules), the far
// end of an open period past 2040, series that never advance, the step's
// date carrying, and the period tests and notices built on them.

#include <gtest/gtest.h>

#include <string>

#include "todo/records/CTodo.h"
#include "todo/records/Recurrence.h"
#include "util/dates/DateTime.h"

namespace todo_recurrence_test {

LongDateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  return LongDateToSeconds(y, mo, d, h, mi, s);
}
LongDateTime DayStart(int y, int mo, int d) { return At(y, mo, d); }
LongDateTime DayEnd(int y, int mo, int d) { return At(y, mo, d, 23, 59, 59); }

std::string Show(LongDateTime t) {
  if (t == kNoDueTime) return "none";
  const LongDateRec r = MyLongSecondsToDate(t);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", r.year, r.month, r.day, r.hour, r.minute);
  return text;
}

struct Case {
  const char* what;
  LongDateTime due;
  RecurrenceRule rule;  // interval, value, unit, kind
  LongDateTime start;
  LongDateTime end;
  LongDateTime expected;
};

void Check(const Case& c) {
  SCOPED_TRACE(c.what);
  CTodo todo(nullptr);
  todo.SetDue(c.due);
  todo.SetRecurring(c.rule.interval, c.rule.unit, c.rule.value, c.rule.kind);
  EXPECT_EQ(Show(todo.GetPeriodDue(c.start, c.end)), Show(c.expected));
}

TEST(TodoRecurrence, TheWorkedOccurrences) {
  const LongDateTime none = kNoDueTime;
  const Case cases[] = {
      {"every 3 days, 8 Jan", At(2008, 1, 1, 10), {3, 0, 1, 0}, DayStart(2008, 1, 8), DayEnd(2008, 1, 8), none},
      {"every 3 days, 8-9 Jan", At(2008, 1, 1, 10), {3, 0, 1, 0}, DayStart(2008, 1, 8), DayEnd(2008, 1, 9), none},
      {"every 3 days, 8-10 Jan", At(2008, 1, 1, 10), {3, 0, 1, 0}, DayStart(2008, 1, 8), DayEnd(2008, 1, 10),
       At(2008, 1, 10, 10)},
      {"weekly, 7 Jan", At(2008, 1, 7, 10), {1, 0, 2, 0}, DayStart(2008, 1, 7), DayEnd(2008, 1, 7), At(2008, 1, 7, 10)},
      {"weekly, 21 Jan", At(2008, 1, 7, 10), {1, 0, 2, 0}, DayStart(2008, 1, 21), DayEnd(2008, 1, 21),
       At(2008, 1, 21, 10)},
      {"weekly, 23-27 Jan", At(2008, 1, 7, 10), {1, 0, 2, 0}, DayStart(2008, 1, 23), DayEnd(2008, 1, 27), none},
      {"weekly Mondays, 21 Jan", At(2008, 1, 7, 10), {1, 0, 2, 5}, DayStart(2008, 1, 21), DayEnd(2008, 1, 21),
       At(2008, 1, 21, 10)},
      {"weekly Mondays, 23-27 Jan", At(2008, 1, 7, 10), {1, 0, 2, 5}, DayStart(2008, 1, 23), DayEnd(2008, 1, 27),
       none},
      // The period holds the due time itself: that is the answer, not the
      // occurrence a week later.
      {"weekly, all January", At(2008, 1, 7, 10), {1, 0, 2, 0}, DayStart(2008, 1, 1), DayEnd(2008, 1, 31),
       At(2008, 1, 7, 10)},
      {"weekly Mondays, all January", At(2008, 1, 7, 10), {1, 0, 2, 5}, DayStart(2008, 1, 1), DayEnd(2008, 1, 31),
       At(2008, 1, 7, 10)},
      {"fortnightly Mondays, 22-27 Jan", At(2008, 1, 7, 10), {2, 0, 2, 5}, DayStart(2008, 1, 22),
       DayEnd(2008, 1, 27), none},
      {"Mondays from a Wednesday, 14 Jan", At(2008, 1, 9, 10), {1, 0, 2, 5}, DayStart(2008, 1, 14),
       DayEnd(2008, 1, 14), At(2008, 1, 14, 10)},
      {"Mondays from a Wednesday, 16 Jan", At(2008, 1, 9, 10), {1, 0, 2, 5}, DayStart(2008, 1, 16),
       DayEnd(2008, 1, 16), none},
      {"weekly a day later, 21-27 Jan", At(2008, 1, 7, 10), {1, 1, 2, 1}, DayStart(2008, 1, 21), DayEnd(2008, 1, 27),
       At(2008, 1, 22, 10)},
      {"monthly, June", At(2008, 1, 15, 9), {1, 0, 3, 0}, DayStart(2008, 6, 1), DayEnd(2008, 6, 30),
       At(2008, 6, 15, 9)},
      {"every 2 months, June", At(2008, 1, 15, 9), {2, 0, 3, 0}, DayStart(2008, 6, 1), DayEnd(2008, 6, 30), none},
      {"every 2 months, July", At(2008, 1, 15, 9), {2, 0, 3, 0}, DayStart(2008, 7, 1), DayEnd(2008, 7, 31),
       At(2008, 7, 15, 9)},
      {"from the 31st, February", At(2008, 1, 31, 9), {1, 0, 3, 0}, DayStart(2008, 2, 1), DayEnd(2008, 2, 29), none},
      {"from the 31st, March", At(2008, 1, 31, 9), {1, 0, 3, 0}, DayStart(2008, 3, 1), DayEnd(2008, 3, 31),
       At(2008, 3, 2, 9)},
      {"from the 31st, April", At(2008, 1, 31, 9), {1, 0, 3, 0}, DayStart(2008, 4, 1), DayEnd(2008, 4, 30), none},
      // 31 April is carried into May, and the series returns to the 31st.
      {"from the 31st, May", At(2008, 1, 31, 9), {1, 0, 3, 0}, DayStart(2008, 5, 1), DayEnd(2008, 5, 31),
       At(2008, 5, 1, 9)},
      {"from the 31st, 2-31 May", At(2008, 1, 31, 9), {1, 0, 3, 0}, DayStart(2008, 5, 2), DayEnd(2008, 5, 31),
       At(2008, 5, 31, 9)},
      {"second Tuesday, March", At(2008, 1, 8, 9), {1, 2, 3, 6}, DayStart(2008, 3, 1), DayEnd(2008, 3, 31),
       At(2008, 3, 11, 9)},
      {"yearly from 29 Feb, Feb-Mar 2009", At(2008, 2, 29, 8), {1, 0, 4, 0}, DayStart(2009, 2, 1),
       DayEnd(2009, 3, 31), At(2009, 3, 1, 8)},
      {"yearly from 29 Feb, Feb 2012", At(2008, 2, 29, 8), {1, 0, 4, 0}, DayStart(2012, 2, 1), DayEnd(2012, 2, 29),
       At(2012, 2, 29, 8)},
      {"monthly into June, June", At(2008, 1, 15, 9), {1, 6, 3, 3}, DayStart(2008, 6, 1), DayEnd(2008, 6, 30),
       At(2008, 6, 15, 9)},
      {"weekly in the second week, February", At(2008, 1, 7, 10), {1, 1, 2, 2}, DayStart(2008, 2, 1),
       DayEnd(2008, 2, 29), At(2008, 2, 11, 10)},
      {"daily 09:00, 29 Mar", At(2008, 3, 28, 9), {1, 0, 1, 0}, DayStart(2008, 3, 29), DayEnd(2008, 3, 29),
       At(2008, 3, 29, 9)},
      {"daily 09:00, 30 Mar (clocks change)", At(2008, 3, 28, 9), {1, 0, 1, 0}, DayStart(2008, 3, 30),
       DayEnd(2008, 3, 30), At(2008, 3, 30, 9)},
      {"daily 09:00, 31 Mar", At(2008, 3, 28, 9), {1, 0, 1, 0}, DayStart(2008, 3, 31), DayEnd(2008, 3, 31),
       At(2008, 3, 31, 9)},
      // Past 6 February 2040 (2^32 seconds after 1904) to the far end of
      // the due check.
      {"weekly in 2041, open end", At(2041, 3, 3, 10), {1, 0, 2, 0}, DayStart(2041, 3, 10), kLatestTime,
       At(2041, 3, 10, 10)},
      {"a date after 2040, not recurring", At(2045, 6, 1, 10), {0, 0, 0, 0}, DayStart(2045, 6, 1),
       DayEnd(2045, 6, 1), At(2045, 6, 1, 10)},
  };
  for (const Case& c : cases) Check(c);
}

// The faults of the seek arithmetic: each series and period with what it
// answered before (in the comment) and the occurrence it holds.
TEST(TodoRecurrence, SeriesCountedFromTheirDueTime) {
  const LongDateTime none = kNoDueTime;
  const Case cases[] = {
      // Was 15 June: the seek left a quarterly series off its months.
      {"quarterly, from 20 May", At(2008, 1, 15, 9), {3, 0, 3, 0}, DayStart(2008, 5, 20), DayEnd(2008, 12, 31),
       At(2008, 7, 15, 9)},
      {"every 5 years, from 2011", At(2008, 4, 1, 9), {5, 0, 4, 0}, DayStart(2011, 1, 1), kLatestTime,
       At(2013, 4, 1, 9)},
      // Was none: a series at midnight was sought a day early.
      {"weekly at midnight, 21 Jan", At(2008, 1, 7), {1, 0, 2, 0}, DayStart(2008, 1, 21), DayEnd(2008, 1, 21),
       At(2008, 1, 21)},
      // Was 9 January.
      {"every 3 days at midnight, from 8 Jan", At(2008, 1, 1), {3, 0, 1, 0}, DayStart(2008, 1, 8), kLatestTime,
       At(2008, 1, 10)},
      // The month the period starts in does not decide the occurrence.
      // (Occurrences 3 Jan, 31 Jan (day 0 of February), 6 Mar.)
      {"week 0 every 5 weeks, Mar", At(2008, 1, 3, 10), {5, 0, 2, 2}, DayStart(2008, 3, 1), DayEnd(2008, 3, 31),
       At(2008, 3, 6, 10)},
      {"week 0 every 5 weeks, Feb-Mar", At(2008, 1, 3, 10), {5, 0, 2, 2}, DayStart(2008, 2, 1), DayEnd(2008, 3, 31),
       At(2008, 3, 6, 10)},
      {"week 0 every 5 weeks, 15 Jan-Mar", At(2008, 1, 3, 10), {5, 0, 2, 2}, DayStart(2008, 1, 15),
       DayEnd(2008, 3, 31), At(2008, 1, 31, 10)},
      {"week 0 every 5 weeks, February", At(2008, 1, 3, 10), {5, 0, 2, 2}, DayStart(2008, 2, 1), DayEnd(2008, 2, 29),
       none},
      // A unit outside 1 to 4 is its due time alone, not every day.
      {"unit 7, a later day", At(2008, 1, 7, 10), {1, 0, 7, 0}, DayStart(2008, 1, 9), DayEnd(2008, 1, 9), none},
      {"unit 0, its own day", At(2008, 1, 7, 10), {1, 0, 0, 0}, DayStart(2008, 1, 7), DayEnd(2008, 1, 7),
       At(2008, 1, 7, 10)},
      {"monthly into June, June a year on", At(2008, 1, 15, 9), {1, 6, 3, 3}, DayStart(2009, 6, 1),
       DayEnd(2009, 6, 30), At(2009, 6, 15, 9)},
  };
  for (const Case& c : cases) Check(c);
}

TEST(TodoRecurrence, ASeriesThatNeverAdvancesEnds) {
  // Every step lands in January of the due time's year, before the due
  // time: no occurrence follows it, and the search ends.
  CTodo todo(nullptr);
  todo.SetDue(At(2008, 3, 15, 9));
  todo.SetRecurring(1, kRecurMonths, 1, kRuleMonth);
  EXPECT_EQ(Show(todo.GetPeriodDue(DayStart(2008, 4, 1), DayEnd(2008, 12, 31))), "none");
  // Month 1 every month: the next January is the next occurrence.
  EXPECT_EQ(Show(todo.GetPeriodDue(DayStart(2008, 4, 1), kLatestTime)), Show(At(2009, 1, 15, 9)));
  todo.SetRecurring(1, 9, 0, 0);
  EXPECT_EQ(Show(todo.GetPeriodDue(DayStart(2030, 1, 1), kLatestTime)), "none");
}

// The step's date record carries fields out of their range.
TEST(TodoRecurrence, TheStepCarriesOutOfRangeFields) {
  struct Step {
    const char* what;
    LongDateTime from;
    short interval;
    unsigned char unit;
    short value;
    unsigned char kind;
    LongDateTime expected;
  };
  const Step steps[] = {
      {"day 32", At(2008, 1, 31, 9), 1, kRecurDays, 0, 0, At(2008, 2, 1, 9)},
      {"month 13", At(2008, 12, 15, 9), 1, kRecurMonths, 0, 0, At(2009, 1, 15, 9)},
      {"31 February", At(2008, 1, 31, 9), 1, kRecurMonths, 0, 0, At(2008, 3, 2, 9)},
      {"day 0", At(2008, 3, 8, 9), 1, kRecurMonths, 0, kRuleSunday + 1, At(2008, 3, 31, 9)},
      {"first Sunday a week before the month", At(2008, 1, 8, 9), 1, kRecurMonths, 0, kRuleSunday,
       At(2008, 1, 27, 9)},
      {"month 0", At(2008, 1, 15, 9), 1, kRecurMonths, 0, kRuleMonth, At(2007, 12, 15, 9)},
      {"month 13 set", At(2008, 1, 15, 9), 1, kRecurYears, 13, kRuleMonth, At(2010, 1, 15, 9)},
      {"second Tuesday", At(2008, 1, 8, 9), 2, kRecurMonths, 2, 6, At(2008, 3, 11, 9)},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    EXPECT_EQ(Show(NextRecurringPeriod(s.from, 0, s.interval, s.unit, s.value, s.kind)), Show(s.expected));
  }
}

TEST(TodoRecurrence, TheSeekLandsOnTheLastOccurrenceBeforeTheDay) {
  // Weekly from Monday 7 January 10:00, sought from 24 January.
  EXPECT_EQ(Show(NextRecurringPeriod(At(2008, 1, 7, 10), At(2008, 1, 24, 15), 1, kRecurWeeks, 0, 0)),
            Show(At(2008, 1, 21, 10)));
  // From the 31st, sought from 15 May: 31 April went to 1 May.
  EXPECT_EQ(Show(NextRecurringPeriod(At(2008, 1, 31, 9), At(2008, 5, 15), 1, kRecurMonths, 0, 0)),
            Show(At(2008, 5, 1, 9)));
  // Nothing before the day: the due time itself.
  EXPECT_EQ(Show(NextRecurringPeriod(At(2008, 1, 7, 10), At(2008, 1, 7, 12), 1, kRecurWeeks, 0, 0)),
            Show(At(2008, 1, 7, 10)));
}

class TodoPeriodTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDateTimeSource([this] { return now; });
  }
  void TearDown() override { SetDateTimeSource({}); }
  LongDateTime now = At(2008, 1, 10, 12);
};

TEST_F(TodoPeriodTest, InPeriodTakesDatedToDosAndAppointmentsLastingIntoIt) {
  CTodo todo(nullptr);
  todo.SetDue(At(2008, 1, 14, 23, 0));
  todo.SetDuration(7200);
  EXPECT_FALSE(todo.InPeriod(DayStart(2008, 1, 14), DayEnd(2008, 1, 14))) << "a to-do without date";
  todo.SetDateDependant(1);
  EXPECT_TRUE(todo.InPeriod(DayStart(2008, 1, 14), DayEnd(2008, 1, 14)));
  EXPECT_TRUE(todo.InPeriod(DayStart(2008, 1, 15), DayEnd(2008, 1, 15))) << "lasts past midnight";
  EXPECT_FALSE(todo.InPeriod(DayStart(2008, 1, 16), DayEnd(2008, 1, 16)));
  EXPECT_FALSE(todo.InPeriod(DayStart(2008, 1, 13), DayEnd(2008, 1, 13))) << "a later to-do";
  EXPECT_EQ(todo.GetPeriodDue(DayStart(2008, 2, 1), DayEnd(2008, 2, 1)), At(2008, 1, 14, 23))
      << "a to-do that does not recur answers its due time whatever the period";
  todo.SetDuration(0);
  EXPECT_FALSE(todo.InPeriod(DayStart(2008, 1, 15), DayEnd(2008, 1, 15))) << "no duration";
  todo.SetDuration(7200);
  todo.SetDue(At(2008, 1, 14, 23, 59, 59));
  EXPECT_FALSE(todo.HasTimePart());
  EXPECT_FALSE(todo.InPeriod(DayStart(2008, 1, 15), DayEnd(2008, 1, 15))) << "an all-day to-do";
}

TEST_F(TodoPeriodTest, IsDueNowAsksTheStoredDueTime) {
  CTodo todo(nullptr);
  todo.SetDue(At(2008, 1, 9, 10));
  todo.SetDateDependant(1);
  EXPECT_TRUE(todo.IsDueNow(now));
  EXPECT_FALSE(todo.IsDueNow(At(2008, 1, 9, 9)));
  todo.SetDone(1);
  EXPECT_FALSE(todo.IsDueNow(now));
  todo.SetDone(0);
  todo.SetDateDependant(0);
  EXPECT_FALSE(todo.IsDueNow(now));
}

TEST_F(TodoPeriodTest, SetDueSettlesTheNotices) {
  CTodo todo(nullptr);
  // A time already past is noticed at once: no alarm fires for it.
  todo.SetDue(At(2008, 1, 10, 9));
  EXPECT_EQ(todo.GetDueNotified(), At(2008, 1, 10, 9));
  EXPECT_EQ(todo.GetAdvanceNotified(), At(2008, 1, 10, 9));
  EXPECT_TRUE(todo.GetNotified(At(2008, 1, 10, 9), false));
  // The same time keeps both.
  todo.SetNotified(At(2008, 1, 10, 9), true);
  todo.SetDue(At(2008, 1, 10, 9));
  EXPECT_EQ(todo.GetDueNotified(), At(2008, 1, 10, 9));
  // A later time forgets them.
  todo.SetDue(At(2008, 1, 11, 9));
  EXPECT_EQ(todo.GetDueNotified(), 0);
  EXPECT_EQ(todo.GetAdvanceNotified(), 0);
  // An all-day to-do of today is noticed from the start of its day.
  todo.SetDue(At(2008, 1, 10, 23, 59, 59));
  EXPECT_EQ(todo.GetDueNotified(), At(2008, 1, 10));
  // A recurring to-do: today's occurrence is past.
  todo.SetDue(At(2008, 1, 3, 8));
  todo.SetRecurring(1, kRecurWeeks, 0, 0);
  todo.SetDue(At(2008, 1, 3, 9));
  EXPECT_EQ(todo.GetDueNotified(), At(2008, 1, 10, 9));
}

TEST_F(TodoPeriodTest, NoticesAndTheirChanges) {
  CTodo todo(nullptr);
  todo.SetResState(kResStateChanged, false);
  todo.SetNotified(At(2008, 1, 11, 9), true);
  EXPECT_TRUE(todo.GetResState(kResStateChanged));
  EXPECT_EQ(todo.GetDueNotified(), 0) << "an advance notice is only that";
  todo.SetResState(kResStateChanged, false);
  todo.SetNotified(At(2008, 1, 11, 9), true);
  EXPECT_FALSE(todo.GetResState(kResStateChanged)) << "the same notice changes nothing";
  todo.SetNotified(At(2008, 1, 11, 9), false);
  EXPECT_TRUE(todo.GetNotified(At(2008, 1, 11, 9), true)) << "a due notice implies the advance notice";
  // Done and date-dependent: a change forgets the notices, the same value
  // keeps them.
  todo.SetDone(0);
  EXPECT_EQ(todo.GetDueNotified(), At(2008, 1, 11, 9));
  todo.SetDone(1);
  EXPECT_EQ(todo.GetDueNotified(), 0);
  todo.SetNotified(At(2008, 1, 11, 9), false);
  todo.SetDateDependant(0);
  EXPECT_EQ(todo.GetDueNotified(), At(2008, 1, 11, 9));
  todo.SetDateDependant(1);
  EXPECT_EQ(todo.GetAdvanceNotified(), 0);
}

}  // namespace todo_recurrence_test
