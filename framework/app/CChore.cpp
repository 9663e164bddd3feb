/*
 * Walks a snapshot of a chore list, checks that each entry is still listed when its turn comes,
 * performs it and keeps the shortest sleep asked for.
 */
#include "framework/app/CChore.h"

#include <algorithm>
#include <vector>

#include "framework/app/ClassIdsApp.h"

RecursiveLock* gItsIdleChores = nullptr;
RecursiveLock* gItsUrgentChores = nullptr;
bool gProcessingChores = false;

void* CChore::GetBasedOn(short classId) { return classId == kClassCChore ? this : nullptr; }

void CChore::Perform(long*) {}

void DoChores(CChoreList* list, RecursiveLock** lock, long* sleep) {
  std::vector<CChore*> snapshot;
  ThreadLock(lock);
  for (long i = 1, n = list->GetNumItems(); i <= n; ++i) snapshot.push_back(list->NthItem(i));
  ThreadUnlock(lock);

  for (CChore* chore : snapshot) {
    // The lock covers only the lookup, so Perform runs unlocked and may itself change the list.
    // The chore is not touched after Perform, because it may have deleted itself there.
    ThreadLock(lock);
    const bool stillThere = list->Includes(chore);
    ThreadUnlock(lock);
    if (!stillThere) continue;
    long own = kChoreNoSleepLimit;
    gProcessingChores = true;
    try {
      chore->Perform(&own);
    } catch (...) {
      gProcessingChores = false;
      throw;
    }
    gProcessingChores = false;
    *sleep = std::min(*sleep, own);
  }
}
