#include "framework/app/CMBarChore.h"

#include "framework/app/CApplication.h"
#include "framework/app/ClassIdsApp.h"
#include "framework/app/MenuBarLayer.h"

CMBarChore* CMBarChore::pendingChore = nullptr;

CMBarChore::~CMBarChore() {
  if (pendingChore == this) pendingChore = nullptr;
}

void* CMBarChore::GetBasedOn(short classId) {
  return classId == kClassCMBarChore ? this : CChore::GetBasedOn(classId);
}

void CMBarChore::Perform(long*) {
  // The mark goes first: a redraw that fails must not block every later one.
  if (pendingChore == this) pendingChore = nullptr;
  TheMenuBarLayer().HiliteMenu(0);
  TheMenuBarLayer().UpdateMenuBar();
}

void CMBarChore::Request() {
  if (pendingChore || !gApplication) return;
  auto* chore = new CMBarChore;
  pendingChore = chore;
  try {
    gApplication->AssignUrgentChore(chore);
  } catch (...) {
    delete chore;  // no longer pending
    throw;
  }
}
