#pragma once
// Redraws the menu bar once after the current event, however many times a
// redraw was asked for during it.

#include "framework/app/CChore.h"

class CMBarChore : public CChore {
 public:
  // One deleted before it ran (its application went first) asks no more:
  // the next request posts a new one.
  ~CMBarChore() override { mbarChorePending = false; }
  void* GetBasedOn(short classId) override;
  void Perform(long* sleep) override;

  // Posts one redraw as an urgent chore unless one is pending already.
  static void Request();
  static bool Pending() { return mbarChorePending; }

 private:
  static bool mbarChorePending;
};
