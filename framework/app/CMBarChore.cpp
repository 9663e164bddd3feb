#include "framework/app/CMBarChore.h"

#include "framework/app/CApplication.h"
#include "framework/app/ClassIdsApp.h"
#include "framework/app/MenuBarLayer.h"

bool CMBarChore::mbarChorePending = false;

void* CMBarChore::GetBasedOn(short classId) {
  return classId == kClassCMBarChore ? this : CChore::GetBasedOn(classId);
}

void CMBarChore::Perform(long*) {
  // The flag goes first: a redraw that fails must not block every later one.
  mbarChorePending = false;
  performed = true;
  TheMenuBarLayer().HiliteMenu(0);
  TheMenuBarLayer().UpdateMenuBar();
}

void CMBarChore::Request() {
  if (mbarChorePending || !gApplication) return;
  mbarChorePending = true;
  gApplication->AssignUrgentChore(new CMBarChore);
}
