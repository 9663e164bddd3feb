#pragma once
// Sorting of pointer arrays through a comparison the caller gives, and of
// arrays of file references by name. Long sorts report their progress to the
// waiter (WaiterService), which may cancel them.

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
// The same merge sort over items held apart from any array, reporting its
// passes alike; a cancel leaves them as they were.
void SortItemsMerge(std::vector<void*>* items, SortCompareFunc compare, void* context, bool ascending);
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
