#pragma once
// Walks an array forwards or backwards and keeps its place when items are
// inserted or deleted while it runs: a walk that deletes the item it has
// just received, or one before it, goes on with the item that followed. It
// becomes inert (at end and at beginning) when the array is destroyed.
// Moves and swaps do not adjust it.

#include "framework/core/CCollaborator.h"

class CArray;

class CArrayIterator : public CCollaborator {
 public:
  // `start` 0 prepares a forward walk, -1 a backward one from the last item.
  CArrayIterator(CArray* array, long start);
  CArrayIterator(const CArrayIterator&) = delete;
  CArrayIterator& operator=(const CArrayIterator&) = delete;
  ~CArrayIterator() override;

  bool Next(void* item);
  bool Prev(void* item);
  bool AtEnd() const;
  bool AtBeginning() const;
  long GetCursor() const { return cursor; }
  void MoveTo(long index);

  void AddToList(CArrayIterator*& head);
  void RemoveFromList(CArrayIterator*& head);
  // Called by the array on the head of its chain; adjusts every iterator.
  void ArrayChanged(long reason, void* info);

 private:
  void Adjust(long reason, void* info);
  long Count() const;

  CArray* array = nullptr;  // not owned; null once the array is gone
  long cursor = 0;          // the item last returned by Next
  CArrayIterator* next = nullptr;
};
