#pragma once
// Redraws the menu bar once after the current event, however many times a
// redraw was asked for during it.

#include "framework/app/CChore.h"

class CMBarChore : public CChore {
 public:
  // A pending redraw let go unperformed (its application went first) is no
  // longer pending: the next request posts a new one.
  ~CMBarChore() override;
  void* GetBasedOn(short classId) override;
  void Perform(long* sleep) override;

  // Posts one redraw as an urgent chore unless one is pending already.
  static void Request();
  static bool Pending() { return pendingChore != nullptr; }

 private:
  static CMBarChore* pendingChore;
};
