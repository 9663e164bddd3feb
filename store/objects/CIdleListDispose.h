#pragma once
// Deletes the objects of a very large list a few ticks at a time from the
// idle loop, so that closing a big file does not freeze the program. The
// chore owns the list and registers itself as an idle chore; it deletes
// itself once the list is empty. Objects go from the last to the first, so
// taking one out never moves the others.

#include <memory>

#include "framework/app/CChore.h"

class CDBObject;
class CObjectList;

class CIdleListDispose : public CChore {
 public:
  // The most a pass spends disposing, and how often the chore runs, in ticks.
  static constexpr long kTicksPerPass = 10;
  static constexpr long kTicksBetweenPasses = 3;
  // DisposeChunk's "everything, keeping the progress waiter alive".
  static constexpr long kDisposeAllWaiting = -1;

  // Takes the list. With `cancelDependencies`, CancelDependencies runs at once.
  CIdleListDispose(CObjectList* list, unsigned char cancelDependencies);
  // Disposes of whatever is left at once, then leaves the idle chores and
  // clears whichever dispose-chore global names this chore.
  ~CIdleListDispose() override;

  void* GetBasedOn(short classId) override;
  void Perform(long* sleep) override;
  // From the last object towards the first: take it out, and delete it when
  // CanDispose agrees. With ticks >= 1 it stops once more than that many
  // ticks have passed (after at least one object); otherwise it does all.
  virtual void DisposeChunk(long ticks);
  // A derived chore may keep objects something else still uses.
  virtual bool CanDispose(CDBObject* object);
  // Cuts every disposable object loose from its providers and dependents
  // and takes the others out; then the list stops depending on its objects.
  virtual void CancelDependencies();

  CObjectList* GetList() const { return list.get(); }

 protected:
  std::unique_ptr<CObjectList> list;
  unsigned long lastRun = 0;
};

// The dispose chores running now, set by the parts that start them.
constexpr int kCustListDisposeSlots = 21;
extern CIdleListDispose* gDisposeCustListChore[kCustListDisposeSlots];
extern CIdleListDispose* gDisposeCustLimbosChore;
extern CIdleListDispose* gDisposeMailChore;
extern CIdleListDispose* gDisposePriceListChore;
