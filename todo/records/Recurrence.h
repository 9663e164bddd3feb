#pragma once
// Recurring to-dos: a series begins at its due time and recurs every
// `interval` days, weeks, months or years, each step shaped by a rule kind.
// Times are local seconds since 1904 (util/dates/DateTime.h), so a series
// keeps its time of day across clock changes.
//
// The occurrences are the due time and, for every n from 1 on, the due time
// moved by n intervals with the rule applied to the date reached. Counting
// every step from the due time (never from the occurrence before it) keeps
// a series from the 31st on the 31st after a short month has carried one
// occurrence into the next month. An occurrence the rule puts before the
// due time is not one: a series never begins before its due time.

#include "util/dates/DateTime.h"

// What the period questions answer when no occurrence lies in the period.
// No time takes this value, so a to-do due at any time is never taken for
// "none"; it is never stored.
constexpr LongDateTime kNoDueTime = INT64_MAX;
// The far end of an open period: later than every time.
constexpr LongDateTime kLatestTime = INT64_MAX - 1;

// Units of the interval.
enum : unsigned char { kRecurDays = 1, kRecurWeeks = 2, kRecurMonths = 3, kRecurYears = 4 };

// Rule kinds. A kind above 10 acts as none.
enum : unsigned char {
  kRuleNone = 0,
  kRuleDayOffset = 1,    // the value's days after the date the step reached
  kRuleWeekOfMonth = 2,  // moved by whole weeks into days 7v to 7v + 6 of its month
  kRuleMonth = 3,        // the month becomes the value
  kRuleSunday = 4,       // 4 to 10: Sunday to Saturday, the value the week's ordinal
  kRuleSaturday = 10,
};

struct RecurrenceRule {
  short interval = 0;  // 0: not recurring
  short value = 0;
  unsigned char unit = 0;
  unsigned char kind = 0;

  bool Recurs() const { return interval != 0; }
  // A series with a unit outside 1 to 4 or a negative interval (damaged or
  // older data) is its due time alone.
  bool Steps() const { return interval > 0 && unit >= kRecurDays && unit <= kRecurYears; }
};

// With `reference` 0 (a step): the date `interval` units after `from`, with
// the rule applied. Fields that leave their range carry into the larger
// units (day 32 of January is 1 February, day 0 the last day of the month
// before, month 13 January of the next year); the months carry into the
// year before a month rule sets the month.
// With a reference (a seek): the latest occurrence of the series that
// begins at `from` lying before the reference's day, or `from` when none
// does.
LongDateTime NextRecurringPeriod(LongDateTime from, LongDateTime reference, short interval, unsigned char unit,
                                 short value, unsigned char kind);

// The first occurrence of the series at or after `start` when it is at or
// before `end`, else kNoDueTime. A series that finds no occurrence within
// a great many steps (a rule that maps every step before its due time) ends
// there with kNoDueTime instead of looping.
LongDateTime FirstOccurrenceIn(LongDateTime due, const RecurrenceRule& rule, LongDateTime start, LongDateTime end);

// The latest occurrence before `limit`, or kNoDueTime when none is.
LongDateTime LastOccurrenceBefore(LongDateTime due, const RecurrenceRule& rule, LongDateTime limit);
