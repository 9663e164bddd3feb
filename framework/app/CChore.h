#pragma once
// Deferred work with one operation, Perform. Idle chores run at every idle
// turn until cancelled; urgent chores run once after the current event and
// are then deleted. Any thread may hand a chore to the application, which
// makes chores the way worker threads hand work to the main thread.

#include <climits>

#include "framework/core/CObject.h"
#include "framework/core/CPtrArray.h"
#include "framework/core/ThreadSafe.h"

class CChore : public CObject {
 public:
  ~CChore() override = default;
  virtual void* GetBasedOn(short classId);
  // `sleep` is the longest the loop may now sleep, in ticks; a chore that
  // needs to run again soon lowers it.
  virtual void Perform(long* sleep);
};

using CChoreList = CPtrArray<CChore>;

// What a chore is handed before it asks for anything.
constexpr long kChoreNoSleepLimit = LONG_MAX;

// The locks of the two lists, made on first use.
extern RecursiveLock* gItsIdleChores;
extern RecursiveLock* gItsUrgentChores;
// Set while a chore's Perform runs.
extern bool gProcessingChores;

// Performs the chores in the list, in order, from a copy taken under the
// list's lock so that other threads may add chores meanwhile. A chore taken
// out of the list before its turn (cancelled, or removed by an earlier
// chore) is skipped. `sleep` becomes the least any chore asked for. A
// failure ends the walk and passes on; the chores after it run next time.
void DoChores(CChoreList* list, RecursiveLock** lock, long* sleep);
