#include "framework/core/Sort.h"

namespace {

// Below this many items repeated neighbour exchanges beat partitioning.
constexpr long kSmallRange = 11;

using CompareFn = std::function<int(long, long)>;
using SwapFn = std::function<void(long, long)>;

void SortSmall(long lo, long hi, const CompareFn& compare, const SwapFn& swap) {
  for (long end = hi; end > lo; --end)
    for (long i = lo; i < end; ++i)
      if (compare(i, i + 1) > 0) swap(i, i + 1);
}

// Puts the middle item at its final place and answers that place; smaller
// items lie before it and larger ones after.
long Partition(long lo, long hi, const CompareFn& compare, const SwapFn& swap) {
  swap(lo, lo + (hi - lo) / 2);  // the pivot waits at lo while the rest is split
  long i = lo, j = hi + 1;
  for (;;) {
    do ++i;
    while (i <= hi && compare(i, lo) < 0);
    do --j;
    while (compare(j, lo) > 0);
    if (i >= j) break;
    swap(i, j);
  }
  if (j != lo) swap(lo, j);
  return j;
}

void SortRange(long lo, long hi, const CompareFn& compare, const SwapFn& swap) {
  while (hi - lo + 1 >= kSmallRange) {
    long p = Partition(lo, hi, compare, swap);
    // Recursing into the smaller side keeps the stack shallow whatever the data.
    if (p - lo < hi - p) {
      SortRange(lo, p - 1, compare, swap);
      lo = p + 1;
    } else {
      SortRange(p + 1, hi, compare, swap);
      hi = p - 1;
    }
  }
  if (hi > lo) SortSmall(lo, hi, compare, swap);
}

}  // namespace

void qsortplusplus(long count, const std::function<int(long, long)>& compare,
                   const std::function<void(long, long)>& swap) {
  if (count > 1) SortRange(0, count - 1, compare, swap);
}
