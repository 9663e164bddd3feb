/*
 * Orders arrays of pointers through a caller's comparison, and arrays of file references by name.
 * SortIt moves items inside the array as it goes, while SortItMerge and SortItTurbo work on a
 * separate list and write back only at the end. The name sorts hand qsortplusplus callbacks that
 * take nothing but two positions, so the array reaches them through gFileRefSortList. Array
 * positions count from 1, those of the vectors and callbacks from 0.
 */
#include "util/find/Sorting.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "framework/core/Sort.h"
#include "util/files/FileRef.h"
#include "util/services/WaiterService.h"
#include "util/text/Collation.h"

CArray* gFileRefSortList = nullptr;

namespace {

// Descending order exchanges the arguments instead of negating the answer: equal items still give
// 0, and an answer of INT_MIN cannot overflow.
int Order(SortCompareFunc compare, void* context, bool ascending, void* a, void* b) {
  return ascending ? compare(a, b, context) : compare(b, a, context);
}

void Report(long level, long position, long maximum) {
  if (CWaiterService* waiter = WaiterService()) waiter->SetStage(level, position, maximum);
}

}  // namespace

bool SortIt(CVoidPtrArray* array, SortCompareFunc compare, void* context, bool ascending) {
  const long n = array->GetNumItems();
  if (n < 2) return false;
  bool moved = false;
  for (long i = 1; i < n; ++i) {
    Report(0, i, n);
    void* current = array->NthItem(i);
    for (long j = i + 1; j <= n; ++j) {
      Report(1, j, n);
      void* candidate = array->NthItem(j);
      if (Order(compare, context, ascending, current, candidate) > 0) {
        // Moving, not exchanging, keeps the items in between in their order: B, C, A becomes A, B,
        // C.
        array->MoveItemToIndex(j, i);
        current = candidate;
        moved = true;
      }
    }
  }
  return moved;
}

void ReportMergePass(long pass, long passes) { Report(0, pass, passes); }

bool SortItMerge(CVoidPtrArray* array, SortCompareFunc compare, void* context, bool ascending) {
  const long n = array->GetNumItems();
  if (n < 2) return false;
  std::vector<void*> items(static_cast<std::size_t>(n));
  for (long i = 0; i < n; ++i) items[std::size_t(i)] = array->NthItem(i + 1);
  SortValuesMerge(&items, [&](void* a, void* b) { return Order(compare, context, ascending, a, b); });
  bool moved = false;
  for (long i = 0; i < n; ++i) {
    void* item = items[std::size_t(i)];
    // The first write comes after the last merging pass, so a cancel raised during a pass finds
    // the array untouched.
    if (array->NthItem(i + 1) == item) continue;
    array->SetArrayItem(item, i + 1);
    moved = true;
  }
  return moved;
}

void InsertIntoSortedList(void* item, CVoidPtrArray* array, SortCompareFunc compare, void* context,
                          bool ascending) {
  const long n = array->GetNumItems();
  if (n == 0) {
    array->InsertAt(item, 1);
    return;
  }
  long p = (n + 1) / 2;
  // With 7 items the search starts at 4 and steps by 3, 2 and 1. An item that belongs between the
  // 2nd and 3rd probes 4, 1 and 3, ends on 2, and goes in at 3.
  long step = ((n + 1) / 2 + 1) / 2 + 1;
  bool equal = false;
  for (;;) {
    void* probed = array->NthItem(p);
    if (!probed) return;
    const int c = Order(compare, context, ascending, item, probed);
    if (c == 0) {
      equal = true;
      break;
    }
    if (c < 0) {
      p = std::max(p - step, 1L);
    } else {
      p += step;
      // While longer steps remain, p must stay on an item to probe; only the last step may reach n
      // + 1, which appends.
      if (step > 1) p = std::min(p, n);
      p = std::min(p, n + 1);
    }
    if (step == 1) break;
    step = (step + 1) / 2;
    if (p < 1 || p > n) break;
  }
  // The last step moved p without comparing the item there, so one more comparison decides between
  // before and after it.
  if (!equal && p >= 1 && p <= n) {
    void* probed = array->NthItem(p);
    if (!probed) return;
    if (Order(compare, context, ascending, item, probed) > 0) ++p;
  }
  array->InsertAt(item, std::clamp(p, 1L, n + 1));
}

// Each item goes in before the one it is found equal to, so equal items can come out in reverse;
// SortItMerge keeps their order.
bool SortItTurbo(CVoidPtrArray* array, SortCompareFunc compare, void* context, bool ascending) {
  const long n = array->GetNumItems();
  if (n < 2) return false;
  auto sorted = std::make_unique<CVoidPtrArray>(short(std::min<long>(n, 0x7FFF)));
  for (long i = 1; i <= n; ++i) {
    Report(0, i - 1, n);
    InsertIntoSortedList(array->NthItem(i), sorted.get(), compare, context, ascending);
  }
  if (sorted->GetNumItems() != n) {
    // A null item stopped an insertion: the array keeps its order.
    return false;
  }
  bool changed = false;
  for (long i = 1; i <= n; ++i) {
    void* item = sorted->NthItem(i);
    if (array->NthItem(i) == item) continue;
    array->SetArrayItem(item, i);
    changed = true;
  }
  return changed;
}

namespace {

std::string_view NameOf(const std::vector<unsigned char>& item) {
  const FileRef* ref = reinterpret_cast<const FileRef*>(item.data());
  // The name's first byte is its length, capped here to the field's size. The view points into
  // `item`, which must outlive it.
  return std::string_view(reinterpret_cast<const char*>(ref->name + 1), std::min<std::size_t>(ref->name[0], kFileRefNameBytes));
}

void SortByName(CArray* array) {
  if (!array || array->GetElementSize() < long(sizeof(FileRef))) return;
  CArray* saved = gFileRefSortList;
  // The former value comes back on both ways out, so a failed sort leaves no stale array behind.
  gFileRefSortList = array;
  try {
    qsortplusplus(array->GetNumItems(), QSort_FileRefCompare, QSort_FileRefSwap);
  } catch (...) {
    gFileRefSortList = saved;
    throw;
  }
  gFileRefSortList = saved;
}

}  // namespace

int QSort_FileRefCompare(long i, long j) {
  // Items may be longer than a FileRef, and the buffer must hold a whole one.
  const std::size_t size = std::size_t(gFileRefSortList->GetElementSize());
  // Aligned for the FileRef at each item's start.
  std::vector<unsigned char> a(std::max(size, sizeof(FileRef)));
  std::vector<unsigned char> b(a.size());
  gFileRefSortList->GetArrayItem(a.data(), i + 1);
  gFileRefSortList->GetArrayItem(b.data(), j + 1);
  return CollateCharacters(NameOf(a), NameOf(b), true);
}

void QSort_FileRefSwap(long i, long j) { gFileRefSortList->Swap(i + 1, j + 1); }

void SortFileRefs(CArray* array) { SortByName(array); }

void SortFileAndTypes(CArray* array) { SortByName(array); }
