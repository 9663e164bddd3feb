#pragma once
// Redraws the menu bar once after the current event, however many times a
// redraw was asked for during it.

#include "framework/app/CChore.h"

class CMBarChore : public CChore {
 public:
  // A pending redraw thrown away unperformed (its application ended first)
  // must not hold back the redraws asked for later.
  ~CMBarChore() override {
    if (!performed) mbarChorePending = false;
  }
  void* GetBasedOn(short classId) override;
  void Perform(long* sleep) override;

  // Posts one redraw as an urgent chore unless one is pending already.
  static void Request();
  static bool Pending() { return mbarChorePending; }

 private:
  static bool mbarChorePending;
  bool performed = false;
};
