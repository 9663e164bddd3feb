#include "store/recordfile/FreeGaps.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace free_gaps_test {

// Random marks and clears, checked against a map of every byte: each run
// found is free throughout and long enough, and none is missed when the
// bytes hold one.
TEST(FreeGaps, RunsFoundAreFreeAndLongEnough) {
  constexpr std::int64_t kBytes = 4000;
  std::vector<bool> free(kBytes, false);
  recfile::FreeGaps gaps;
  std::uint32_t x = 99;
  auto next = [&x](std::uint32_t bound) {
    x = x * 1664525u + 1013904223u;
    return std::int64_t((x >> 8) % bound);
  };
  for (int step = 0; step < 20000; ++step) {
    const std::int64_t start = next(kBytes), end = std::min(kBytes, start + 1 + next(200));
    if (next(2)) {
      gaps.Add(start, end);
      for (std::int64_t i = start; i < end; ++i) free[std::size_t(i)] = true;
    } else {
      gaps.Take(start, end);
      for (std::int64_t i = start; i < end; ++i) free[std::size_t(i)] = false;
    }
    const std::int64_t size = 1 + next(300);
    const recfile::FreeGaps::Run run = gaps.Find(size);
    std::int64_t longest = 0, current = 0;
    for (std::int64_t i = 0; i < kBytes; ++i) {
      current = free[std::size_t(i)] ? current + 1 : 0;
      longest = std::max(longest, current);
    }
    if (run.start < 0) {
      // Only the first few runs of the size's own class are looked at, so a
      // miss is allowed only where such runs abound; here they are few.
      ASSERT_LT(longest, size) << "step " << step;
      continue;
    }
    ASSERT_GE(run.end - run.start, size) << "step " << step;
    for (std::int64_t i = run.start; i < run.end; ++i) ASSERT_TRUE(free[std::size_t(i)]) << "step " << step;
    // Runs are whole: the bytes on either side are in use.
    EXPECT_TRUE(run.start == 0 || !free[std::size_t(run.start - 1)]) << "step " << step;
    EXPECT_TRUE(run.end == kBytes || !free[std::size_t(run.end)]) << "step " << step;
  }
}

// Of the runs that fit, the one found starts first.
TEST(FreeGaps, TheFirstRunThatFitsIsFound) {
  recfile::FreeGaps gaps;
  gaps.Add(100, 150);    // 50 bytes
  gaps.Add(200, 1200);   // 1,000 bytes
  gaps.Add(2000, 2300);  // 300 bytes
  gaps.Add(3000, 3100);  // 100 bytes
  struct Case {
    std::int64_t size;
    std::int64_t start;
  };
  const Case cases[] = {{40, 100}, {50, 100}, {51, 200}, {300, 200}, {1000, 200}, {1001, -1}};
  for (const Case& c : cases) EXPECT_EQ(gaps.Find(c.size).start, c.start) << c.size;
  gaps.Take(200, 1100);
  EXPECT_EQ(gaps.Find(150).start, 2000);
  EXPECT_EQ(gaps.Find(100).start, 1100);
  gaps.Add(150, 200);  // joins 100..150 and what is left of the second
  EXPECT_EQ(gaps.Find(100).start, 100);
  EXPECT_EQ(gaps.Find(100).end, 150 + 50);
}

}  // namespace free_gaps_test
