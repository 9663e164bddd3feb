/*
 * Stores fixed-size items in one relocatable handle and counts them from 1. An insertion or
 * deletion shifts the items behind it, adjusts the slots when needed, and only then tells the
 * dependents and after them the iterators. Moves and swaps park an item in the spare slot behind
 * the last one, which Resize allocates beyond numSlots. Resizing may move the block, so raw item
 * addresses must be taken again afterwards.
 */
#include "framework/core/CArray.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <vector>

#include "framework/core/Allocation.h"
#include "framework/core/CArrayIterator.h"
#include "framework/core/ClassIds.h"
#include "framework/core/Failures.h"
#include "framework/core/ThreadSafe.h"
#include "platform/memory/Memory.h"

namespace {

// How many slots the storage grows or shrinks by: a block at a time while
// the array is small, an eighth of its slots once it is large, so that
// filling or emptying an array of n items moves its storage O(log n) times
// rather than n / block times (each move may copy the whole array).
long SlotStep(short blockSize, long numSlots) { return std::max<long>(blockSize, numSlots / 8); }

// Keeps the storage from moving while it is read through raw addresses,
// and puts its previous state back after.
class PinnedBlock {
 public:
  explicit PinnedBlock(Handle h) : h(h), wasLocked(plat::HIsLocked(h)) {
    if (h) plat::HLock(h);
  }
  ~PinnedBlock() {
    if (h && !wasLocked) plat::HUnlock(h);
  }
  PinnedBlock(const PinnedBlock&) = delete;
  PinnedBlock& operator=(const PinnedBlock&) = delete;

 private:
  Handle h;
  bool wasLocked;
};

}  // namespace

CArray::CArray(long elementSize, short blockSize) : blockSize(std::max<short>(blockSize, 1)), elementSize(elementSize) {
  if (elementSize > 0) {
    // This one element is the temporary slot; numSlots is still 0, so the first insertion grows
    // the storage.
    items = NewHandleCanFail(elementSize);
    FailNIL(items);
  }
}

// The lock, the temporary flag and the iterators are not copied and take their defaults, so the
// copy of a locked array is unlocked.
CArray::CArray(const CArray& other)
    : CCollection(other),
      blockSize(other.blockSize),
      numSlots(other.numSlots),
      items(other.items),
      elementSize(other.elementSize) {
  if (!items) FailureThreadMemoryConflict();
  // Until this call `items` is the other array's own handle; the call replaces it with a
  // duplicate. On an error it is nulled so that this object does not keep the other's storage.
  if (OSErr err = HandToHandSafe(&items); err != plat::noErr) {
    items = nullptr;
    Failure(err, 0);
  }
}

CArray::~CArray() {
  // Both notices go out before the handle is released, while the items can still be read.
  BroadcastChange(kArrDisposed, nullptr);
  TellIterators(kArrDisposed, nullptr);
  _TCLForgetHandle(&items);
}

void* CArray::GetBasedOn(short classId) { return classId == kClassCArray ? this : CCollection::GetBasedOn(classId); }

CArray* CArray::Copy() { return new CArray(*this); }

void CArray::SetBlockSize(short size) { blockSize = std::max<short>(size, 1); }

void CArray::InsertAtIndex(void* item, long index) {
  // InsertItem would make no room in a locked array, and Store would then overwrite the item
  // already at `index`.
  if (lockChanges) return;
  // May lower `index`, which is passed by reference: inserting at 9 into 3 items gives 4, and the
  // store and both notices use that value.
  InsertItem(index);
  Store(item, index);
  BroadcastChange(kArrInserted, &index);
  TellIterators(kArrInserted, &index);
}

void CArray::Add(void* item) { InsertAtIndex(item, numItems + 1); }

void CArray::DeleteItems() {
  // A locked array keeps its items, so stop rather than loop for ever.
  while (!IsEmpty() && !lockChanges) DeleteItem(numItems);
}

void CArray::DeleteItem(long index) {
  if (lockChanges) return;
  CheckIndex(index);
  const long old = numItems;
  --numItems;
  // The copy the notice carries; most items are pointers or small
  // records, which a list of thousands deletes without a heap block each.
  alignas(std::max_align_t) unsigned char small[64];
  std::vector<unsigned char> large;
  // Points into a local buffer, so a listener that needs the item after the notice must copy it.
  unsigned char* gone = nullptr;
  if (elementSize > 0) {
    if (elementSize > long(sizeof small)) large.resize(std::size_t(elementSize));
    gone = large.empty() ? small : large.data();
    std::memcpy(gone, ItemAddress(index), std::size_t(elementSize));
  }
  ArrDeleteInfo info{index, ItemAddress(index), gone};
  // Closes the gap. Deleting item 2 of 5 leaves numItems at 4 and moves 5 - 2 = 3 items down;
  // deleting item 5 moves nothing.
  if (index <= numItems && elementSize > 0)
    std::memmove(ItemAddress(index), ItemAddress(index + 1), std::size_t((old - index) * elementSize));
  const long step = SlotStep(blockSize, numSlots);
  // Shrinks only when more than a full step is free, so a spare slot remains afterwards. With a
  // block size of 10 and 20 slots, 10 items keep the storage, while 9 items cut it to 10 slots.
  if (numSlots > step + numItems) Resize(numSlots - step);
  BroadcastChange(kArrDeleted, &info);
  TellIterators(kArrDeleted, &info);
}

void CArray::MoveItemToIndex(long from, long to) {
  if (from == to) return;
  CheckIndex(from);
  CheckIndex(to);
  // Saves the item before the shift overwrites its place. Moving 2 to 4 in A B C D E shifts C and
  // D down and gives A C D B E, so `to` is the item's final index.
  CopyToTemporary(from);
  if (elementSize > 0) {
    if (from < to)
      std::memmove(ItemAddress(from), ItemAddress(from + 1), std::size_t((to - from) * elementSize));
    else
      std::memmove(ItemAddress(to + 1), ItemAddress(to), std::size_t((from - to) * elementSize));
  }
  CopyFromTemporary(to);
  ArrMoveInfo info{from, to};
  BroadcastChange(kArrMoved, &info);
}

void CArray::SetArrayItem(void* item, long index) {
  // The lock is not consulted here, so items can still be replaced in place while changes are
  // locked.
  Store(item, index);
  BroadcastChange(kArrChanged, &index);
}

void CArray::GetArrayItem(void* item, long index) { Retrieve(item, index); }

void CArray::SetItem(void* item, long index) { SetArrayItem(item, index); }

void CArray::GetItem(void* item, long index) { GetArrayItem(item, index); }

void CArray::Swap(long i, long j) {
  CheckIndex(i);
  CheckIndex(j);
  CopyToTemporary(i);
  // memcpy must not be given overlapping memory, hence the test for i != j.
  if (elementSize > 0 && i != j) std::memcpy(ItemAddress(i), ItemAddress(j), std::size_t(elementSize));
  CopyFromTemporary(j);
  // Sent after both writes, so no listener sees a half-finished swap.
  BroadcastChange(kArrChanged, &i);
  BroadcastChange(kArrChanged, &j);
}

long CArray::Search(void* item, const CArrayCompare& compare) {
  if (elementSize <= 0) return -1;
  // The comparison receives raw addresses into the block, which must not move while it runs.
  PinnedBlock pin(items);
  for (long i = 1; i <= numItems; ++i)
    if (compare(item, ItemAddress(i)) == 0) return i;
  return -1;
}

bool CArray::SetLockChanges(bool lock) {
  const bool previous = lockChanges;
  lockChanges = lock;
  return previous;
}

void CArray::Resize(long slots) {
  if (items) {
    // The extra element is the temporary slot: 10 slots of 4 bytes ask for 44 bytes. The counts
    // change only after the memory check.
    ResizeHandleCanFail(items, (slots + 1) * elementSize);
    FailMemError();
  }
  numSlots = slots;
  // Shrinking below the count drops the last items without any notice.
  if (slots < numItems) numItems = slots;
}

// With a block size of 10, 20 slots become 30 and 800 become 900.
void CArray::MoreSlots() { Resize(numSlots + SlotStep(blockSize, numSlots)); }

// Writes without a notice; SetArrayItem adds the broadcast.
void CArray::Store(void* item, long index) {
  CheckIndex(index);
  if (elementSize > 0) std::memcpy(ItemAddress(index), item, std::size_t(elementSize));
}

void CArray::Retrieve(void* item, long index) {
  CheckIndex(index);
  if (elementSize > 0) std::memcpy(item, ItemAddress(index), std::size_t(elementSize));
}

void CArray::CopyToTemporary(long index) {
  usingTemporary = true;
  // The slot after the last item exists even in a full array, because Resize allocates one element
  // more than numSlots. The next insertion may overwrite it.
  if (elementSize > 0) std::memcpy(ItemAddress(numItems + 1), ItemAddress(index), std::size_t(elementSize));
}

void CArray::CopyFromTemporary(long index) {
  usingTemporary = false;
  if (elementSize > 0) std::memcpy(ItemAddress(index), ItemAddress(numItems + 1), std::size_t(elementSize));
}

long CArray::ItemOffset(long index) { return (index - 1) * elementSize; }

void CArray::InsertItem(long& index) {
  if (lockChanges) return;
  assert(index >= 1 && "an array index starts at 1");
  // Growing comes before any address is taken, since it may move the block, and before the count
  // changes.
  if (numItems >= numSlots) MoreSlots();
  if (index > numItems) {
    index = numItems + 1;
  } else if (elementSize > 0) {
    // Opens the gap from the end: inserting at 2 among 5 items moves 5 - 2 + 1 = 4 items up.
    std::memmove(ItemAddress(index + 1), ItemAddress(index), std::size_t((numItems - index + 1) * elementSize));
  }
  ++numItems;
}

// Reads the handle afresh on each call; item 3 of 4-byte elements lies 8 bytes in.
char* CArray::ItemAddress(long index) const { return items ? *items + (index - 1) * elementSize : nullptr; }

void CArray::TellIterators(long reason, void* info) {
  if (iterators) iterators->ArrayChanged(reason, info);
}

void CArray::CheckIndex([[maybe_unused]] long index) const {
  assert(index >= 1 && index <= numItems && "array index out of range");
}
