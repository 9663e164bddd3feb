/*
 * Spreads the deletion of a list's objects over idle passes. The constructor registers the chore
 * and may cut the objects' links first; Perform then disposes of one chunk at a time and deletes
 * the chore when the list is empty. Deleting the chore earlier finishes the remaining work on the
 * spot, and the destructor also clears the globals so that none is left pointing at it.
 */
#include "store/objects/CIdleListDispose.h"

#include <algorithm>

#include "framework/app/CApplication.h"
#include "platform/clock/Ticks.h"
#include "platform/cursors/Cursors.h"
#include "store/objects/CObjectList.h"
#include "store/objects/StoreIds.h"

CIdleListDispose* gDisposeCustListChore[kCustListDisposeSlots] = {};
CIdleListDispose* gDisposeCustLimbosChore = nullptr;
CIdleListDispose* gDisposeMailChore = nullptr;
CIdleListDispose* gDisposePriceListChore = nullptr;

CIdleListDispose::CIdleListDispose(CObjectList* aList, unsigned char cancelDependencies) : list(aList) {
  if (gApplication) gApplication->AssignIdleChore(this);
  if (cancelDependencies) CancelDependencies();
}

CIdleListDispose::~CIdleListDispose() {
  while (list && !list->IsEmpty()) {
    DisposeChunk(kTicksPerPass);
    // There is no progress window to keep alive: the watch says the
    // program is busy.
    plat::SetCursorID(plat::kWatchCursor);
  }
  list.reset();
  if (gApplication) gApplication->CancelIdleChore(this);
  for (CIdleListDispose*& slot : gDisposeCustListChore)
    if (slot == this) slot = nullptr;
  for (CIdleListDispose** global : {&gDisposeCustLimbosChore, &gDisposeMailChore, &gDisposePriceListChore})
    if (*global == this) *global = nullptr;
}

void* CIdleListDispose::GetBasedOn(short classId) {
  return classId == kClassCIdleListDispose ? this : CChore::GetBasedOn(classId);
}

void CIdleListDispose::Perform(long* sleep) {
  *sleep = std::min(*sleep, kTicksBetweenPasses);
  const unsigned long now = plat::TickCount();
  if (now - lastRun < static_cast<unsigned long>(kTicksBetweenPasses)) return;
  DisposeChunk(kTicksPerPass);
  // Read again after the pass, so the gap of 3 ticks counts from its end, not its start.
  lastRun = plat::TickCount();
  // Nothing may touch the chore after this.
  if (list->IsEmpty()) delete this;
}

void CIdleListDispose::DisposeChunk(long ticks) {
  const unsigned long start = plat::TickCount();
  while (!list->IsEmpty()) {
    const long last = list->GetNumItems();
    CDBObject* object = list->NthItem(last);
    // Out of the list first, so that the list does not hold a deleted object. One that CanDispose
    // refuses leaves the list but lives on.
    list->DeleteItem(last);
    if (CanDispose(object)) delete object;
    if (ticks >= 1 && plat::TickCount() - start > static_cast<unsigned long>(ticks)) return;
  }
}

bool CIdleListDispose::CanDispose(CDBObject*) { return true; }

void CIdleListDispose::CancelDependencies() {
  // Backwards, because taking out item i moves only the items after it, which have been visited.
  for (long i = list->GetNumItems(); i >= 1; --i) {
    CDBObject* object = list->NthItem(i);
    if (CanDispose(object)) object->CutLoose();
    else list->DeleteItem(i);
  }
  list->SetDependsOnObjects(false);
}
