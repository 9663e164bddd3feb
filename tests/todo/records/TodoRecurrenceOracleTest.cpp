// The recurrence arithmetic held against an outside reference: for the
// series RFC 5545 can say, the occurrences of 2008 to 2010 found by asking
// a to-do day by day equal those python-dateutil's rrule expands from the
// same rule (tests/oracles/todo_rrule.py) in the same zone.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "todo/records/CTodo.h"
#include "util/dates/DateTime.h"

namespace todo_recurrence_oracle_test {

namespace fs = std::filesystem;

constexpr int kFirstYear = 2008;
constexpr int kLastYear = 2010;

std::string Stamp(LongDateTime t, bool seconds) {
  const LongDateRec r = MyLongSecondsToDate(t);
  char text[64];
  if (seconds)
    std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d%02d", r.year, r.month, r.day, r.hour, r.minute, r.second);
  else
    std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d", r.year, r.month, r.day, r.hour, r.minute);
  return text;
}

struct Series {
  LongDateTime due;
  RecurrenceRule rule;
  std::string rrule;
};

const char* const kDayCodes[] = {"SU", "MO", "TU", "WE", "TH", "FR", "SA"};

// Series of every form RFC 5545 can say, drawn with a fixed seed.
std::vector<Series> DrawSeries() {
  std::mt19937 random(20080107);
  const auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  std::vector<Series> all;
  for (int i = 0; i < 40; ++i) {
    const int hour = pick(0, 23);
    const int minute = pick(0, 3) * 15;
    const int interval = pick(1, 4);
    const int form = i % 5;
    Series s;
    if (form == 0) {  // every n days
      s.due = LongDateToSeconds(2007, pick(10, 12), pick(1, 28), hour, minute);
      s.rule = {short(interval), 0, kRecurDays, kRuleNone};
      s.rrule = "FREQ=DAILY;INTERVAL=" + std::to_string(interval);
    } else if (form == 1) {  // every n weeks on a weekday, from any day of the week
      const int target = pick(1, 7);
      s.due = LongDateToSeconds(2007, 12, pick(1, 28), hour, minute);
      s.rule = {short(interval), 1, kRecurWeeks, static_cast<unsigned char>(target + 3)};
      s.rrule = "FREQ=WEEKLY;INTERVAL=" + std::to_string(interval) + ";BYDAY=" + kDayCodes[target - 1] + ";WKST=SU";
    } else if (form == 2) {  // every n months on a date up to the 28th
      const int day = pick(1, 28);
      s.due = LongDateToSeconds(2007, pick(9, 12), day, hour, minute);
      s.rule = {short(interval), 0, kRecurMonths, kRuleNone};
      s.rrule = "FREQ=MONTHLY;INTERVAL=" + std::to_string(interval) + ";BYMONTHDAY=" + std::to_string(day);
    } else if (form == 3) {  // every n months on the n-th weekday, from one of them
      const int target = pick(1, 7);
      const int ordinal = pick(1, 4);
      const int month = pick(9, 12);
      int day = 1 + target - FirstDayOfMonth(month, 2007);
      if (day <= 0) day += 7;
      day += 7 * (ordinal - 1);
      s.due = LongDateToSeconds(2007, month, day, hour, minute);
      s.rule = {short(interval), short(ordinal), kRecurMonths, static_cast<unsigned char>(target + 3)};
      s.rrule = "FREQ=MONTHLY;INTERVAL=" + std::to_string(interval) + ";BYDAY=+" + std::to_string(ordinal) +
                kDayCodes[target - 1];
    } else {  // every n years, on the same date or in a set month
      const int day = pick(1, 28);
      const int month = pick(2, 12);
      s.due = LongDateToSeconds(2007 - pick(0, 3), month, day, hour, minute);
      if (i % 2) {
        s.rule = {short(interval), 0, kRecurYears, kRuleNone};
        s.rrule = "FREQ=YEARLY;INTERVAL=" + std::to_string(interval);
      } else {
        // A month before the due time's: the first year of the series has
        // only the due time.
        const int into = pick(1, month - 1);
        s.rule = {short(interval), short(into), kRecurYears, kRuleMonth};
        s.rrule = "FREQ=YEARLY;INTERVAL=" + std::to_string(interval) + ";BYMONTH=" + std::to_string(into) +
                  ";BYMONTHDAY=" + std::to_string(day);
      }
    }
    all.push_back(s);
  }
  return all;
}

// The occurrences a to-do of the series shows, asked day by day.
std::string OwnOccurrences(const Series& s) {
  CTodo todo(nullptr);
  todo.SetDue(s.due);
  todo.SetRecurring(s.rule.interval, s.rule.unit, s.rule.value, s.rule.kind);
  std::string out;
  const LongDateTime first = LongDateToSeconds(kFirstYear, 1, 1);
  const LongDateTime last = LongDateToSeconds(kLastYear, 12, 31);
  for (LongDateTime day = first; day <= last; day += kSecondsPerDay) {
    const LongDateTime when = todo.GetPeriodDue(day, day + kSecondsPerDay - 1);
    if (when == kNoDueTime) continue;
    if (!out.empty()) out += ",";
    out += Stamp(when, false);
  }
  return out;
}

bool OracleAvailable() { return std::system("python3 -c 'import dateutil' >/dev/null 2>&1") == 0; }

TEST(TodoRecurrenceOracle, SeriesRfc5545CanSayMatchRrule) {
  if (!OracleAvailable()) GTEST_SKIP() << "python3 with dateutil (scripts/deps.sh) is not installed";
  const std::vector<Series> series = DrawSeries();
  const fs::path folder = fs::temp_directory_path() / ("todo-oracle-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const fs::path input = folder / "series.txt";
  {
    std::ofstream out(input);
    for (std::size_t i = 0; i < series.size(); ++i)
      out << i << "|" << Stamp(series[i].due, true) << "|" << series[i].rrule << "\n";
  }
  const std::string script = std::string(VQ_SOURCE_DIR) + "/tests/oracles/todo_rrule.py";
  const std::string command = "python3 '" + script + "' Europe/Berlin " + std::to_string(kFirstYear) + " " +
                              std::to_string(kLastYear) + " < '" + input.string() + "'";
  std::map<std::size_t, std::string> expected;
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string text;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, n);
  ASSERT_EQ(::pclose(pipe), 0) << text;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    const std::size_t bar = line.find('|');
    ASSERT_NE(bar, std::string::npos) << line;
    expected[std::stoul(line.substr(0, bar))] = line.substr(bar + 1);
  }
  ASSERT_EQ(expected.size(), series.size());
  for (std::size_t i = 0; i < series.size(); ++i) {
    SCOPED_TRACE(Stamp(series[i].due, true) + " " + series[i].rrule);
    EXPECT_FALSE(expected[i].empty());
    EXPECT_EQ(OwnOccurrences(series[i]), expected[i]);
  }
  fs::remove_all(folder);
}

}  // namespace todo_recurrence_oracle_test
