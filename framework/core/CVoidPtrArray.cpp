/*
 * Adapts the element storage of CArray to plain pointers: added or replaced pointers go to the
 * base by address, and reads go through PointerItems. Operations by value first turn the pointer
 * into a 1-based index with FindIndex, where 0 stands for absent, then use the base's index
 * operations. Walks hold a WalkLock and look up each item afresh by position, so a replacement or
 * move made by a callback shows in later steps.
 */
#include "framework/core/CVoidPtrArray.h"

#include "framework/core/ClassIds.h"

namespace {

// Locks an array's changes for a walk and puts the previous setting back
// however the walk ends.
class WalkLock {
 public:
  // Saving the old setting lets walks nest: an inner walk finds true and puts back true, so the
  // outer one stays locked.
  explicit WalkLock(CArray& a) : a(a), previous(a.SetLockChanges(true)) {}
  ~WalkLock() { a.SetLockChanges(previous); }
  WalkLock(const WalkLock&) = delete;
  WalkLock& operator=(const WalkLock&) = delete;

 private:
  CArray& a;
  bool previous;
};

}  // namespace

CVoidPtrArray::CVoidPtrArray(short blockSize) : CArray(sizeof(void*), blockSize) {}

void* CVoidPtrArray::GetBasedOn(short classId) {
  return classId == kClassCVoidPtrArray ? this : CArray::GetBasedOn(classId);
}

CVoidPtrArray* CVoidPtrArray::Copy() { return new CVoidPtrArray(*this); }

void CVoidPtrArray::Add(void* p) { CArray::Add(&p); }

void CVoidPtrArray::SetArrayItem(void* p, long index) { CArray::SetArrayItem(&p, index); }

void CVoidPtrArray::InsertAt(void* p, long index) { InsertAtIndex(&p, index); }

// An absent after gives 0, and 0 + 1 would put p in front of everything, hence the separate case.
void CVoidPtrArray::InsertAfter(void* p, void* after) {
  const long at = FindIndex(after);
  InsertAtIndex(&p, at == 0 ? 2 : at + 1);
}

void* CVoidPtrArray::NthItem(long n) { return n >= 1 && n <= numItems ? PointerItems()[n - 1] : nullptr; }

void* CVoidPtrArray::FirstItem() { return NthItem(1); }

void* CVoidPtrArray::LastItem() { return NthItem(numItems); }

long CVoidPtrArray::FindIndex(void* p) {
  void** table = PointerItems();
  for (long i = 0; i < numItems; ++i)
    if (table[i] == p) return i + 1;
  return 0;
}

long CVoidPtrArray::Offset(void* p) { return FindIndex(p) - 1; }

bool CVoidPtrArray::Includes(void* p) { return FindIndex(p) != 0; }

void CVoidPtrArray::Remove(void* p) {
  if (long i = FindIndex(p)) DeleteItem(i);
}

// i > 1 rules out both an absent pointer (0) and one already in front (1).
void CVoidPtrArray::BringFront(void* p) {
  if (long i = FindIndex(p); i > 1) MoveItemToIndex(i, 1);
}

void CVoidPtrArray::SendBack(void* p) {
  if (long i = FindIndex(p); i != 0 && i < numItems) MoveItemToIndex(i, numItems);
}

void CVoidPtrArray::MoveUp(void* p) {
  if (long i = FindIndex(p); i > 1) MoveItemToIndex(i, i - 1);
}

void CVoidPtrArray::MoveDown(void* p) {
  if (long i = FindIndex(p); i != 0 && i < numItems) MoveItemToIndex(i, i + 1);
}

void CVoidPtrArray::MoveToIndex(void* p, long index) {
  if (long i = FindIndex(p)) MoveItemToIndex(i, index);
}

void CVoidPtrArray::DoForEach(const Action& fn) {
  WalkLock lock(*this);
  for (long i = 1; i <= numItems; ++i) fn(NthItem(i));
}

void CVoidPtrArray::DoForEach1(const Action1& fn, long param) {
  WalkLock lock(*this);
  for (long i = 1; i <= numItems; ++i) fn(NthItem(i), param);
}

// A null pointer stored in the array and accepted by the test cannot be told from no match.
void* CVoidPtrArray::FindItem(const Test& test) {
  WalkLock lock(*this);
  for (long i = 1; i <= numItems; ++i)
    if (void* p = NthItem(i); test(p)) return p;
  return nullptr;
}

void* CVoidPtrArray::FindItem1(const Test1& test, long param) {
  WalkLock lock(*this);
  for (long i = 1; i <= numItems; ++i)
    if (void* p = NthItem(i); test(p, param)) return p;
  return nullptr;
}

// Walks backwards, so the match nearest the end wins and the test never sees the items before it.
void* CVoidPtrArray::LastSuccess(const Test& test) {
  WalkLock lock(*this);
  for (long i = numItems; i >= 1; --i)
    if (void* p = NthItem(i); test(p)) return p;
  return nullptr;
}

void* CVoidPtrArray::LastSuccess1(const Test1& test, long param) {
  WalkLock lock(*this);
  for (long i = numItems; i >= 1; --i)
    if (void* p = NthItem(i); test(p, param)) return p;
  return nullptr;
}
