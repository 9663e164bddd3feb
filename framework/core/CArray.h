#pragma once
// The framework's general array: 1-based items of one fixed size in one
// relocatable block that grows and shrinks by a block of slots. Every
// structural change is broadcast to the dependents, so views bound to an
// array follow it:
//   "ARR0" inserted  info: long*, the index where the item now stands
//   "ARR1" deleted   info: ArrDeleteInfo*
//   "ARR2" moved     info: ArrMoveInfo*
//   "ARR3" disposed  info: none
//   "ARR4" changed   info: long*, the index of the changed item
// While changes are locked, insertions and deletions leave the array as it
// is and send nothing.
//
// Indexes given to the item operations must lie within 1 .. count (1 ..
// count + 1 for an insertion, where anything past the end appends); debug
// builds check this.

#include <functional>

#include "framework/core/CCollection.h"
#include "framework/core/Toolbox.h"

class CArrayIterator;

constexpr long kArrInserted = FourCC("ARR0");
constexpr long kArrDeleted = FourCC("ARR1");
constexpr long kArrMoved = FourCC("ARR2");
constexpr long kArrDisposed = FourCC("ARR3");
constexpr long kArrChanged = FourCC("ARR4");

struct ArrDeleteInfo {
  long index = 0;
  // Where the deleted item stood; the next item has moved into it by the
  // time the notice is sent.
  void* slot = nullptr;
  // A copy of the deleted item (for a pointer array, the pointer), so a
  // listener can tell which item went.
  const void* item = nullptr;
};

struct ArrMoveInfo {
  long from = 0;
  long to = 0;
};

// Answers 0 when `item` equals `element`.
using CArrayCompare = std::function<long(const void* item, const void* element)>;

class CArray : public CCollection {
 public:
  // Raises out of memory when the storage cannot be had.
  CArray(long elementSize, short blockSize);
  // The same items in new storage, without dependents or iterators.
  CArray(const CArray& other);
  ~CArray() override;

  void* GetBasedOn(short classId) override;
  [[nodiscard]] CArray* Copy() override;

  virtual void SetBlockSize(short size);
  virtual void InsertAtIndex(void* item, long index);
  virtual void Add(void* item);
  // Deletes from the last item to the first, one "ARR1" each.
  virtual void DeleteItems();
  virtual void DeleteItem(long index);
  virtual void MoveItemToIndex(long from, long to);
  virtual void SetArrayItem(void* item, long index);
  virtual void GetArrayItem(void* item, long index);
  virtual void SetItem(void* item, long index);
  virtual void GetItem(void* item, long index);
  virtual void Swap(long i, long j);
  // The index of the first item equal to `item`, or -1.
  virtual long Search(void* item, const CArrayCompare& compare);
  // Answers the previous setting.
  virtual bool SetLockChanges(bool lock);
  // Raises the memory error and changes nothing when the storage cannot grow.
  virtual void Resize(long slots);
  virtual void MoreSlots();
  virtual void Store(void* item, long index);
  virtual void Retrieve(void* item, long index);
  virtual void CopyToTemporary(long index);
  virtual void CopyFromTemporary(long index);
  virtual long ItemOffset(long index);
  // Makes room for one item at `index`; an index past the end becomes
  // count + 1.
  virtual void InsertItem(long& index);

  short GetBlockSize() const { return blockSize; }
  long GetNumSlots() const { return numSlots; }
  long GetElementSize() const { return elementSize; }

 protected:
  // The address of item `index` in the storage as it lies now.
  char* ItemAddress(long index) const;

  short blockSize = 1;
  long numSlots = 0;
  // numSlots + 1 items: the one after the last item is the temporary slot
  // that moves and swaps use. Null when the element size is 0.
  Handle items = nullptr;
  long elementSize = 0;
  bool lockChanges = false;
  bool usingTemporary = false;
  CArrayIterator* iterators = nullptr;  // not owned

 private:
  friend class CArrayIterator;
  void TellIterators(long reason, void* info);
  void CheckIndex(long index) const;
};
