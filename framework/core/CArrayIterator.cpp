/*
 * Walks an array with a cursor that stands on the item Next last gave, 0 being before the first.
 * An iterator links itself into its array's chain when built and unlinks itself when destroyed.
 * Change notices enter at the head of that chain, and each iterator on it corrects its own cursor.
 */
#include "framework/core/CArrayIterator.h"

#include "framework/core/CArray.h"

CArrayIterator::CArrayIterator(CArray* array, long start) : array(array) {
  if (!array) return;
  AddToList(array->iterators);
  cursor = start == -1 ? array->GetNumItems() : start;
}

CArrayIterator::~CArrayIterator() {
  if (array) RemoveFromList(array->iterators);
}

long CArrayIterator::Count() const { return array ? array->GetNumItems() : 0; }

bool CArrayIterator::Next(void* item) {
  if (!array || cursor >= Count()) return false;
  ++cursor;
  array->GetArrayItem(item, cursor);
  return true;
}

bool CArrayIterator::Prev(void* item) {
  if (!array || cursor < 1) return false;
  // Read before the step back: Prev gives the item under the cursor, so Next followed by Prev
  // gives the same item twice.
  array->GetArrayItem(item, cursor);
  --cursor;
  return true;
}

bool CArrayIterator::AtEnd() const { return !array || cursor >= Count(); }

bool CArrayIterator::AtBeginning() const { return !array || cursor < 1; }

void CArrayIterator::MoveTo(long index) {
  if (array) cursor = index == -1 ? Count() : index;
}

void CArrayIterator::AddToList(CArrayIterator*& head) {
  next = head;
  head = this;
}

void CArrayIterator::RemoveFromList(CArrayIterator*& head) {
  for (CArrayIterator** link = &head; *link; link = &(*link)->next) {
    if (*link == this) {
      *link = next;
      next = nullptr;
      return;
    }
  }
}

void CArrayIterator::ArrayChanged(long reason, void* info) {
  for (CArrayIterator* it = this; it;) {
    CArrayIterator* following = it->next;  // an iterator unlinks itself on "ARR3"
    it->Adjust(reason, info);
    it = following;
  }
}

void CArrayIterator::Adjust(long reason, void* info) {
  if (reason == kArrInserted) {
    if (*static_cast<long*>(info) <= cursor) ++cursor;
  } else if (reason == kArrDeleted) {
    // With the cursor on 3, deleting item 3 leaves 2, so Next gives the item that moved into place
    // 3.
    if (static_cast<ArrDeleteInfo*>(info)->index <= cursor) --cursor;
  } else if (reason == kArrDisposed) {
    if (array) RemoveFromList(array->iterators);
    array = nullptr;
    cursor = 0;
  }
}
