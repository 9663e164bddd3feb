#include "todo/records/Recurrence.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The broken-down date the arithmetic works on: plain ints, so that fields
// may leave their ranges until the date is converted back.
struct DateFields {
  long year = 0;
  long month = 0;
  long day = 0;
  long hour = 0;
  long minute = 0;
  long second = 0;
  int weekday = 0;  // 1 = Sunday; 0 when not known
};

// Far enough apart that a damaged due time cannot make the date arithmetic
// leave what 64 bits and the date record hold.
const LongDateTime kEarliestSeriesTime = LongDateToSeconds(1, 1, 1);
const LongDateTime kLatestSeriesTime = LongDateToSeconds(9999, 12, 31, 23, 59, 59);

// How many steps a search takes at most before it gives up on a series.
constexpr long kMostSteps = 200000;

DateFields Split(LongDateTime when) {
  const LongDateRec rec = MyLongSecondsToDate(when);
  return {rec.year, rec.month, rec.day, rec.hour, rec.minute, rec.second, rec.dayOfWeek};
}

LongDateTime Join(const DateFields& d) {
  return LongDateToSeconds(int(d.year), int(d.month), int(d.day), int(d.hour), int(d.minute), int(d.second));
}

long FloorDivide(long a, long b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

// Carries the month into the year; the day stays as it is.
void CarryMonth(DateFields& d) {
  const long index = d.year * 12 + (d.month - 1);
  d.year = FloorDivide(index, 12);
  d.month = index - d.year * 12 + 1;
}

// Applies the rule kind to the date a step reached. `weekday` is the
// weekday of the date stepped from; `offset` says whether a day-offset rule
// moves the date (it does for every occurrence after the due time).
void ApplyKind(DateFields& d, unsigned char unit, short value, unsigned char kind, int weekday, bool offset) {
  if (kind == kRuleDayOffset) {
    if (offset) d.day += value;
  } else if (kind == kRuleWeekOfMonth) {
    const long low = 7L * value;
    if (d.day < low) d.day += 7 * ((low - d.day + 6) / 7);
    if (d.day >= low + 7) d.day -= 7 * ((d.day - low) / 7);
  } else if (kind == kRuleMonth) {
    CarryMonth(d);
    d.month = value;
  } else if (kind >= kRuleSunday && kind <= kRuleSaturday) {
    const long target = kind - 3;
    if (unit == kRecurWeeks) {
      d.day += target - weekday;
      const long n = value != 0 ? value : 1;
      d.day += 7 * (n - 1);
    } else if (unit == kRecurMonths || unit == kRecurYears) {
      CarryMonth(d);
      d.day = 1 + target - FirstDayOfMonth(int(d.month), int(d.year));
      if (d.day <= 0) d.day += 7;
      d.day += 7L * (value - 1);
    } else {
      d.day %= 7;
      d.day += target - d.weekday;
      if (d.day <= 0) d.day += 7;
      d.day += 7L * (value - 1);
    }
  }
}

// Moves the date by `steps` units.
void AddUnits(DateFields& d, unsigned char unit, long steps) {
  if (unit == kRecurDays) d.day += steps;
  if (unit == kRecurWeeks) d.day += 7 * steps;
  if (unit == kRecurMonths) d.month += steps;
  if (unit == kRecurYears) d.year += steps;
}

// The date n intervals after the due time, before the rule: whole days and
// weeks are added to the time itself, months and years to the date's
// fields (a day its month lacks carries into the next month).
LongDateTime BaseOf(LongDateTime due, const RecurrenceRule& rule, long n) {
  const long steps = n * rule.interval;
  if (rule.unit == kRecurDays) return due + LongDateTime(steps) * kSecondsPerDay;
  if (rule.unit == kRecurWeeks) return due + LongDateTime(steps) * 7 * kSecondsPerDay;
  DateFields d = Split(due);
  AddUnits(d, rule.unit, steps);
  return Join(d);
}

// The n-th occurrence after the due time (n ≥ 1).
LongDateTime OccurrenceOf(LongDateTime due, const RecurrenceRule& rule, long n) {
  const int weekday = Split(due).weekday;
  DateFields d;
  if (rule.unit == kRecurDays || rule.unit == kRecurWeeks) {
    d = Split(BaseOf(due, rule, n));
  } else {
    d = Split(due);
    AddUnits(d, rule.unit, n * long(rule.interval));
    CarryMonth(d);
  }
  d.weekday = 0;
  ApplyKind(d, rule.unit, rule.value, rule.kind, weekday, true);
  return Join(d);
}

// How far the rule may move an occurrence from the date its step reached,
// with a day to spare on either side.
LongDateTime RuleReach(const RecurrenceRule& rule) {
  const long v = std::labs(rule.value);
  long days = 0;
  if (rule.kind == kRuleDayOffset) days = v;
  if (rule.kind == kRuleWeekOfMonth) days = 7 * v + 38;
  if (rule.kind == kRuleMonth) days = 31 * (v + 13);
  if (rule.kind >= kRuleSunday && rule.kind <= kRuleSaturday) days = 7 * v + 45;
  // A month or year step may carry a day its month lacks into the next.
  return LongDateTime(days + 4) * kSecondsPerDay;
}

// The first step count whose date, before the rule, may lie at or after
// `when`: never more than the true one, so no occurrence is passed over.
long FirstStepFrom(LongDateTime due, const RecurrenceRule& rule, LongDateTime when) {
  if (when <= due) return 1;
  long units = 0;
  if (rule.unit == kRecurDays) units = long((when - due) / kSecondsPerDay);
  if (rule.unit == kRecurWeeks) units = long((when - due) / (7 * kSecondsPerDay));
  if (rule.unit == kRecurMonths || rule.unit == kRecurYears) {
    const DateFields a = Split(due);
    const DateFields b = Split(std::min(when, kLatestSeriesTime));
    units = rule.unit == kRecurMonths ? (b.year * 12 + b.month) - (a.year * 12 + a.month) : b.year - a.year;
  }
  return std::max(1L, units / rule.interval - 1);
}

bool SeriesInRange(LongDateTime due) { return due >= kEarliestSeriesTime && due <= kLatestSeriesTime; }

}  // namespace

LongDateTime NextRecurringPeriod(LongDateTime from, LongDateTime reference, short interval, unsigned char unit,
                                 short value, unsigned char kind) {
  const RecurrenceRule rule{interval, value, unit, kind};
  if (!SeriesInRange(from)) return from;
  if (reference != 0) {
    const LongDateTime dayStart = reference - ((reference % kSecondsPerDay) + kSecondsPerDay) % kSecondsPerDay;
    const LongDateTime last = LastOccurrenceBefore(from, rule, dayStart);
    return last == kNoDueTime ? from : last;
  }
  DateFields d = Split(from);
  const int weekday = d.weekday;
  d.weekday = 0;
  if (interval > 0) AddUnits(d, unit, interval);
  if (unit == kRecurMonths || unit == kRecurYears) CarryMonth(d);
  ApplyKind(d, unit, value, kind, weekday, false);
  return Join(d);
}

LongDateTime FirstOccurrenceIn(LongDateTime due, const RecurrenceRule& rule, LongDateTime start, LongDateTime end) {
  if (start > end) return kNoDueTime;
  // Every occurrence lies at or after the due time.
  if (due >= start) return due <= end ? due : kNoDueTime;
  if (!rule.Steps() || !SeriesInRange(due)) return kNoDueTime;
  const LongDateTime reach = RuleReach(rule);
  LongDateTime best = kNoDueTime;
  const LongDateTime from = start > kLatestSeriesTime ? kLatestSeriesTime : start;
  const long first = FirstStepFrom(due, rule, from - std::min(from - due, reach));
  for (long n = first; n < first + kMostSteps; ++n) {
    const LongDateTime base = BaseOf(due, rule, n);
    // Every later step's occurrence lies beyond both the period and the
    // best found so far.
    if (base - reach > std::min(end, best) || base > kLatestSeriesTime) break;
    const LongDateTime when = OccurrenceOf(due, rule, n);
    if (when >= start && when <= end && when >= due && when < best) best = when;
  }
  return best;
}

LongDateTime LastOccurrenceBefore(LongDateTime due, const RecurrenceRule& rule, LongDateTime limit) {
  if (due >= limit) return kNoDueTime;
  if (!rule.Steps() || !SeriesInRange(due)) return due;
  const LongDateTime reach = RuleReach(rule);
  // One step moves the date by at most the interval's years.
  const LongDateTime stride = LongDateTime(rule.interval) * 366 * kSecondsPerDay;
  const auto scan = [&](long first) {
    LongDateTime best = due;
    for (long n = first; n < first + kMostSteps; ++n) {
      const LongDateTime base = BaseOf(due, rule, n);
      if (base - reach >= limit || base > kLatestSeriesTime) break;
      const LongDateTime when = OccurrenceOf(due, rule, n);
      if (when < limit && when > best) best = when;
    }
    return best;
  };
  const LongDateTime near = limit - std::min(limit - due, 2 * reach + stride);
  const long first = FirstStepFrom(due, rule, near);
  const LongDateTime best = scan(first);
  // A rule that moved every step near the limit back before the due time
  // may still have occurrences further back.
  return best == due && first > 1 ? scan(1) : best;
}
