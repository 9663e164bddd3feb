#pragma once
// The contact list's inactivity chore: once the user has worked with the
// list and then left the program alone, it writes the changed index, so
// that a crash or a power cut later loses no work of the list. It runs
// from the idle loop on the main thread, never while the list is being
// built or while another check runs.

#include "framework/app/CChore.h"

class CContactList;

class CCheckContactFiles : public CChore {
 public:
  // How often the chore asks to run, in ticks.
  static constexpr long kCheckInterval = 20;

  // Registers itself with the application's inactivity chores; the last
  // check is now.
  explicit CCheckContactFiles(CContactList* list);
  // Leaves the inactivity chores.
  ~CCheckContactFiles() override;
  CCheckContactFiles(const CCheckContactFiles&) = delete;
  CCheckContactFiles& operator=(const CCheckContactFiles&) = delete;

  // Saves the index when the user acted since the last check and the list
  // changed. A failed save is swallowed: the flag stays set and the next
  // check tries again.
  void Perform(long* sleep) override;

  unsigned long GetLastCheck() const { return lastCheck; }

 private:
  bool busy = false;
  CContactList* list;  // the list owns this chore
  unsigned long lastCheck = 0;
};
