/*
 * Exercises an array that stores its values as runs of a count and a value, while callers address
 * single values by a one-based index. Small tables give the runs before a change, the change, and
 * the runs expected after it, and a Recorder linked to the array collects the notices sent on the
 * way. Sums and searches are first tested on fixed data, then compared with a plain vector through
 * 400 pseudo-random changes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/core/CRunArray.h"
#include "framework/core/ClassIds.h"
#include "Recorder.h"

namespace c_run_array_test {

using Runs = std::vector<RunRecord>;

// Builds the runs by appending; neighbouring runs of the fixtures differ,
// so each append starts a run of its own.
void Fill(CRunArray& a, const Runs& runs) {
  // GetNumItems counts values, not runs, so one past it is the place after the last value.
  for (const RunRecord& r : runs) a.InsertValue(a.GetNumItems() + 1, r.value, r.count);
}

Runs RunsOf(const CRunArray& a) {
  Runs out;
  for (long r = 1; r <= a.GetNumRuns(); ++r) out.push_back(a.GetRun(r));
  return out;
}

TEST(CRunArray, InsertingOneHundredEqualValuesIsOneRunAndOneNotice) {
  CRunArray a(3);
  Recorder rec;
  rec.DependUpon(&a);
  a.InsertValue(1, 16, 100);
  EXPECT_EQ(RunsOf(a), (Runs{{100, 16}}));
  EXPECT_EQ(a.GetNumItems(), 100);
  ASSERT_EQ(rec.heard.size(), 2u);  // the run's "ARR0", then the count
  EXPECT_EQ(rec.heard[0].reason, "ARR0");
  EXPECT_EQ(rec.heard[1], (Notice{&a, "RUN0", 100}));
  EXPECT_EQ(a.GetValue(1), 16);
  EXPECT_EQ(a.GetValue(100), 16);
  // Reading past the last value answers 0.
  EXPECT_EQ(a.GetValue(101), 0);
}

TEST(CRunArray, SettingAValueSplitsAndJoinsRuns) {
  // Index 50 of {100, 16} leaves 49 values before it and 50 after it, hence {49, 16}, {1, 20},
  // {50, 16}. Setting it back to 16 makes both neighbours equal to it, and 49 + 1 + 50 joins into
  // 100 again.
  struct Case {
    const char* what;
    Runs before;
    long index, value;
    Runs after;
  };
  const Case cases[] = {
      {"split in the middle", {{100, 16}}, 50, 20, {{49, 16}, {1, 20}, {50, 16}}},
      {"split at the start", {{4, 16}}, 1, 20, {{1, 20}, {3, 16}}},
      {"split at the end", {{4, 16}}, 4, 20, {{3, 16}, {1, 20}}},
      {"set back, the three join", {{49, 16}, {1, 20}, {50, 16}}, 50, 16, {{100, 16}}},
      {"equal value changes nothing", {{1, 20}, {5, 16}}, 1, 20, {{1, 20}, {5, 16}}},
      {"last value joins the next run", {{5, 16}, {3, 20}}, 5, 20, {{4, 16}, {4, 20}}},
      {"first value joins the previous run", {{3, 20}, {5, 16}}, 4, 20, {{4, 20}, {4, 16}}},
      {"single run changes its value", {{2, 10}, {1, 20}, {2, 30}}, 3, 40, {{2, 10}, {1, 40}, {2, 30}}},
  };
  for (const Case& c : cases) {
    CRunArray a(3);
    Fill(a, c.before);
    ASSERT_EQ(RunsOf(a), c.before) << c.what;
    // Linked only after Fill, so that the notices heard come from SetValue alone.
    Recorder rec;
    rec.DependUpon(&a);
    a.SetValue(c.index, c.value);
    EXPECT_EQ(RunsOf(a), c.after) << c.what;
    EXPECT_EQ(a.GetValue(c.index), c.value) << c.what;
    ASSERT_FALSE(rec.heard.empty()) << c.what;
    // The closing notice is RUN1 with the index that was set, even in the row where the value was
    // equal already and the runs stay as they were.
    EXPECT_EQ(rec.heard.back().reason, "RUN1") << c.what;
    EXPECT_EQ(rec.heard.back().value, c.index) << c.what;
  }
}

TEST(CRunArray, RoundTripOfSplitAndMergeKeepsEveryValue) {
  CRunArray a(3);
  a.InsertValue(1, 16, 100);
  a.SetValue(50, 20);
  EXPECT_EQ(a.GetNumItems(), 100);
  EXPECT_EQ(a.GetValue(49), 16);
  EXPECT_EQ(a.GetValue(50), 20);
  EXPECT_EQ(a.GetValue(51), 16);
  a.SetValue(50, 16);
  EXPECT_EQ(RunsOf(a), (Runs{{100, 16}}));
}

TEST(CRunArray, InsertingAndDeletingValues) {
  // The value and count fields matter only for insert; the remove rows leave them 0. Deleting
  // index 3 of {2, 10}, {1, 20}, {2, 10} takes away the whole middle run, so its equal neighbours
  // meet and join into {4, 10}. Index 99 lies far past three values, and the new run still goes on
  // the end.
  struct Case {
    const char* what;
    Runs before;
    enum { insert, remove } op;
    long index, value, count;
    Runs after;
    long numValues;
  };
  const Case cases[] = {
      {"delete joins the neighbours", {{2, 10}, {1, 20}, {2, 10}}, Case::remove, 3, 0, 0, {{4, 10}}, 4},
      {"delete shortens a run", {{3, 10}, {2, 5}}, Case::remove, 1, 0, 0, {{2, 10}, {2, 5}}, 4},
      {"append joins an equal last run", {{3, 10}}, Case::insert, 0, 10, 1, {{4, 10}}, 4},
      {"append starts a run", {{3, 10}}, Case::insert, 99, 7, 2, {{3, 10}, {2, 7}}, 5},
      {"insert inside splits", {{4, 10}}, Case::insert, 3, 7, 2, {{2, 10}, {2, 7}, {2, 10}}, 6},
      {"insert of an equal value grows the run", {{4, 10}}, Case::insert, 2, 10, 3, {{7, 10}}, 7},
      {"a count below one inserts one", {{4, 10}}, Case::insert, 1, 3, 0, {{1, 3}, {4, 10}}, 5},
  };
  for (const Case& c : cases) {
    CRunArray a(3);
    Fill(a, c.before);
    Recorder rec;
    rec.DependUpon(&a);
    if (c.op == Case::insert)
      a.InsertValue(c.index, c.value, c.count);
    else
      a.DeleteValue(c.index);
    EXPECT_EQ(RunsOf(a), c.after) << c.what;
    EXPECT_EQ(a.GetNumItems(), c.numValues) << c.what;
    ASSERT_FALSE(rec.heard.empty()) << c.what;
    // Whatever happened to the runs, the last notice is RUN0 carrying the new number of values.
    EXPECT_EQ(rec.heard.back(), (Notice{&a, "RUN0", c.numValues})) << c.what;
  }
}

TEST(CRunArray, SumsAndSearches) {
  CRunArray a(3);
  Fill(a, {{3, 10}, {2, 5}});
  struct SumCase {
    long from, to, sum;
  };
  // The values are 10 10 10 5 5. The range 3..4 takes one value from each run, 10 + 5 = 15; bounds
  // outside the array are cut to it, so 0..1000 gives the full 40, and a reversed range gives 0.
  const SumCase sums[] = {{0, 1000, 40}, {3, 4, 15}, {4, 3, 0}, {1, 1, 10}, {5, 5, 5}, {6, 9, 0}};
  for (const SumCase& c : sums) EXPECT_EQ(a.SumRange(c.from, c.to), c.sum) << c.from << ".." << c.to;

  struct FindCase {
    long sum, index;
  };
  // FindSum answers the first index whose running sum reaches the one asked for. The running sums
  // are 10 20 30 35 40, so 30 is reached at index 3 and 31 only at 4. A sum of 0 answers 0, and
  // 41, above the total, answers -1.
  const FindCase finds[] = {{25, 3}, {30, 3}, {31, 4}, {41, -1}, {0, 0}, {1, 1}, {10, 1}, {11, 2}, {40, 5}};
  for (const FindCase& c : finds) EXPECT_EQ(a.FindSum(c.sum), c.index) << c.sum;

  CRunArray empty(3);
  EXPECT_EQ(empty.FindSum(1), -1);
  EXPECT_EQ(empty.SumRange(1, 10), 0);
}

TEST(CRunArray, FindRunAnswersRunAndStartOrMinusOne) {
  CRunArray a(3);
  Fill(a, {{3, 10}, {2, 5}});
  struct Case {
    long index, run, start;
  };
  // The run answered counts from 0, unlike the argument of GetRun, while its start is a one-based
  // value index: index 5 lies in run 1, which starts at 4.
  const Case cases[] = {{0, -1, -1}, {1, 0, 1}, {3, 0, 1}, {4, 1, 4}, {5, 1, 4}, {6, -1, -1}};
  for (const Case& c : cases) {
    // Both start at 7, which no case expects, so an answer left unwritten shows up.
    long run = 7, start = 7;
    a.FindRun(c.index, &run, &start);
    EXPECT_EQ(run, c.run) << c.index;
    EXPECT_EQ(start, c.start) << c.index;
  }
}

TEST(CRunArray, DisposeAllCopyAndClassIds) {
  CRunArray a(3);
  Fill(a, {{3, 10}, {2, 5}});
  // Copied before the disposal, to show that emptying a leaves the copy's runs and count alone.
  std::unique_ptr<CRunArray> copy(a.Copy());
  Recorder rec;
  rec.DependUpon(&a);
  a.DisposeAll();
  EXPECT_EQ(a.GetNumItems(), 0);
  EXPECT_EQ(a.GetNumRuns(), 0);
  EXPECT_EQ(rec.heard.back(), (Notice{&a, "RUN0", 0}));
  EXPECT_EQ(RunsOf(*copy), (Runs{{3, 10}, {2, 5}}));
  EXPECT_EQ(copy->GetNumItems(), 5);
  EXPECT_EQ(a.GetBasedOn(kClassCRunArray), &a);
  EXPECT_NE(a.GetBasedOn(kClassCArray), nullptr);
  EXPECT_NE(a.GetBasedOn(kClassCCollaborator), nullptr);
  // Emptied, it still takes values.
  a.InsertValue(1, 4, 2);
  EXPECT_EQ(RunsOf(a), (Runs{{2, 4}}));
}

}  // namespace c_run_array_test

namespace c_run_array_test {

// The searches answer what a plain walk of the values answers after every
// kind of change, wherever in the runs it falls: the prefix index they use
// follows each change, including moves and swaps of whole runs and changes
// before runs already searched.
TEST(CRunArray, SearchesFollowEveryChangeOfTheRuns) {
  CRunArray a(3);
  std::vector<long> values;  // the same values, kept plainly
  // A fixed seed makes each execution repeat the same draws, so a reported step can be reached
  // again.
  std::uint32_t seed = 91;
  const auto next = [&seed](std::uint32_t n) {
    // The unsigned product wraps at 32 bits by design. The shift drops the low bits, which repeat
    // with short periods in such a generator. The result lies in 0..n-1, so n must not be 0.
    seed = seed * 1664525u + 1013904223u;
    return long((seed >> 8) % n);
  };
  const auto check = [&](int step) {
    ASSERT_EQ(a.GetNumItems(), long(values.size())) << "step " << step;
    long total = 0;
    for (long i = 1; i <= long(values.size()); ++i) {
      ASSERT_EQ(a.GetValue(i), values[std::size_t(i - 1)]) << "step " << step << " index " << i;
      total += values[std::size_t(i - 1)];
      // The first index whose running sum reaches the total so far.
      long first = i;
      while (first > 1 && values[std::size_t(first - 1)] == 0) --first;
      // Leading zeros keep the total at 0, for which FindSum answers 0 and not an index. After
      // that, zeros only repeat a sum: for 2 0 3 the sum at index 2 is still 2, so the walk back
      // above expects index 1.
      if (total > 0) {
        EXPECT_EQ(a.FindSum(total), first) << "step " << step << " sum " << total;
      }
    }
    EXPECT_EQ(a.FindSum(total + 1), -1) << "step " << step;
    // Here from reaches one past the end and to runs from 0 to one past the end, so empty and
    // reversed ranges come up as well.
    const long from = 1 + next(long(values.size()) + 1), to = next(long(values.size()) + 2);
    long sum = 0;
    for (long i = from; i <= to && i <= long(values.size()); ++i) sum += values[std::size_t(i - 1)];
    EXPECT_EQ(a.SumRange(from, to), sum) << "step " << step << " " << from << ".." << to;
  };
  for (int step = 0; step < 400; ++step) {
    const long count = long(values.size());
    // With fewer than four values only inserts happen, so the other cases always have a value and
    // a run to work on.
    switch (count < 4 ? 0 : next(6)) {
      case 0: {  // a stretch of equal values inserted anywhere
        // Only the values 0 to 3 are drawn, so equal neighbours, and zeros for the searches, come
        // up often.
        const long at = 1 + next(std::uint32_t(count + 1)), n = 1 + next(5), v = next(4);
        a.InsertValue(at, v, n);
        values.insert(values.begin() + (at - 1), std::size_t(n), v);
        break;
      }
      case 1:
      case 2: {  // one value set, splitting or joining runs
        const long at = 1 + next(std::uint32_t(count)), v = next(4);
        a.SetValue(at, v);
        values[std::size_t(at - 1)] = v;
        break;
      }
      case 3: {  // one value deleted
        const long at = 1 + next(std::uint32_t(count));
        a.DeleteValue(at);
        values.erase(values.begin() + (at - 1));
        break;
      }
      case 4: {  // two whole runs swapped in the storage
        const long runs = a.GetNumRuns();
        if (runs < 2) break;
        a.Swap(1 + next(std::uint32_t(runs)), 1 + next(std::uint32_t(runs)));
        // A swap moves whole runs, so the plain values are rebuilt from the runs. The comparison
        // after it therefore tests lookups and searches against the stored runs, not where the
        // swap put them.
        values.clear();
        for (long r = 1; r <= a.GetNumRuns(); ++r) values.insert(values.end(), a.GetRun(r).count, a.GetRun(r).value);
        break;
      }
      default: {  // a run moved in the storage
        const long runs = a.GetNumRuns();
        a.MoveItemToIndex(1 + next(std::uint32_t(runs)), 1 + next(std::uint32_t(runs)));
        values.clear();
        for (long r = 1; r <= a.GetNumRuns(); ++r) values.insert(values.end(), a.GetRun(r).count, a.GetRun(r).value);
        break;
      }
    }
    check(step);
    // An ASSERT inside the lambda leaves only the lambda, so the loop has to stop here by itself.
    if (HasFatalFailure()) return;
  }
}

}  // namespace c_run_array_test
