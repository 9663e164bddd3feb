#pragma once
// Sorting of pointer arrays through a comparison the caller gives, and of
// arrays of file references by name. Long sorts report their progress to the
// waiter (WaiterService), which may cancel them.

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "framework/core/CArray.h"
#include "framework/core/CVoidPtrArray.h"

// Negative when a sorts before b, 0 when equal, positive after.
using SortCompareFunc = int (*)(void* a, void* b, void* context);

// A selection sort: n² comparisons, for short lists. True when any item
// moved.
bool SortIt(CVoidPtrArray* array, SortCompareFunc compare, void* context, bool ascending);
// A merge sort: n log n comparisons and moves, for lists of any length. It
// orders exactly as SortIt does, equal items keeping their order, and
// reports each merging pass; true when any item moved. A cancel from the
// waiter leaves the array as it was.
bool SortItMerge(CVoidPtrArray* array, SortCompareFunc compare, void* context, bool ascending);
// The same merge sort over values held apart from any array, `order(a, b)`
// answering as an ascending comparison would (positive: b goes first). It
// reports its passes alike; a cancel leaves them as they were. Values kept
// side by side save a long sort from reaching through a pointer for each
// comparison.
void ReportMergePass(long pass, long passes);
template <class T, class Order>
void SortValuesMerge(std::vector<T>* sorted, Order order) {
  const std::size_t n = sorted->size();
  if (n < 2) return;
  std::vector<T> items(*sorted), merged(items.size());
  long passes = 0;
  for (std::size_t width = 1; width < n; width *= 2) ++passes;
  long pass = 0;
  // Bottom up: runs of 1, 2, 4 ... merged pairwise. An item of the right
  // run goes first only when the left one sorts strictly after it, which
  // keeps equal items in their order, as SortIt does.
  for (std::size_t width = 1; width < n; width *= 2) {
    ReportMergePass(++pass, passes);
    for (std::size_t low = 0; low < n; low += 2 * width) {
      const std::size_t middle = std::min(low + width, n), high = std::min(low + 2 * width, n);
      std::size_t left = low, right = middle, out = low;
      while (left < middle && right < high) {
        if (order(items[left], items[right]) > 0)
          merged[out++] = items[right++];
        else
          merged[out++] = items[left++];
      }
      while (left < middle) merged[out++] = items[left++];
      while (right < high) merged[out++] = items[right++];
    }
    items.swap(merged);
  }
  sorted->swap(items);
}
// Orders values by an unsigned key of `words` 64-bit words, `word(value,
// 0)` the most significant, smaller keys first and equal keys keeping
// their order: a radix sort of 11 bits a pass, each pass reported as the
// merge's are (a cancel leaves the values as they were). A pass whose bits
// all values share is left out. For long lists of keys made once: a few
// passes over the values instead of n log n comparisons.
template <class T, class Word>
void SortValuesRadix(std::vector<T>* sorted, std::size_t words, Word word) {
  constexpr unsigned kBits = 11;
  constexpr std::size_t kBuckets = std::size_t(1) << kBits;
  const std::size_t n = sorted->size();
  if (n < 2 || words == 0) return;
  // Six passes cover a word: the last takes its top 9 bits.
  const std::size_t perWord = (64 + kBits - 1) / kBits;
  const std::size_t digits = words * perWord;
  const auto digitOf = [&](const T& value, std::size_t d) {
    const std::size_t w = words - 1 - d / perWord;
    return std::size_t((word(value, w) >> ((d % perWord) * kBits)) & (kBuckets - 1));
  };
  // Every digit's counts in one reading of the values.
  std::vector<std::size_t> counts(digits * kBuckets, 0);
  for (const T& value : *sorted)
    for (std::size_t d = 0; d < digits; ++d) ++counts[d * kBuckets + digitOf(value, d)];
  std::vector<std::size_t> used;
  for (std::size_t d = 0; d < digits; ++d)
    if (counts[d * kBuckets + digitOf((*sorted)[0], d)] != n) used.push_back(d);
  std::vector<T> items(*sorted), other(n);
  long pass = 0;
  for (const std::size_t d : used) {
    ReportMergePass(++pass, long(used.size()));
    std::size_t* start = &counts[d * kBuckets];
    std::size_t at = 0;
    for (std::size_t b = 0; b < kBuckets; ++b) at += std::exchange(start[b], at);
    for (const T& value : items) other[start[digitOf(value, d)]++] = value;
    items.swap(other);
  }
  sorted->swap(items);
}
// Inserts every item in turn into a new sorted list: n log n comparisons,
// for long lists. True when the order changed.
bool SortItTurbo(CVoidPtrArray* array, SortCompareFunc compare, void* context, bool ascending);
// Inserts `item` at its sorted place, found by binary search; an equal item
// already there stays after it. A null item met while searching ends the
// call without inserting.
void InsertIntoSortedList(void* item, CVoidPtrArray* array, SortCompareFunc compare, void* context,
                          bool ascending);

// Arrays whose items begin with a FileRef, sorted by the file's name with
// case ignored, empty names first.
void SortFileRefs(CArray* array);
void SortFileAndTypes(CArray* array);
// The comparison and exchange the two sorts hand to qsortplusplus, on
// 0-based positions of gFileRefSortList.
int QSort_FileRefCompare(long i, long j);
void QSort_FileRefSwap(long i, long j);
// The array being sorted; set for the sort's length only (main thread).
extern CArray* gFileRefSortList;
