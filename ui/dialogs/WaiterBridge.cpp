/*
 * Passes progress calls on to the wait dialog in gWaiter and drops them while there is none.
 */
#include "ui/dialogs/WaiterBridge.h"

#include "ui/dialogs/CWaitStatus.h"

void CWaiterBridge::SetStage(long level, long position, long maximum) {
  if (gWaiter) gWaiter->SetStage(level, position, maximum);
}

void CWaiterBridge::DoWait() {
  if (gWaiter) gWaiter->DoWait();
}

void InstallWaiterBridge() {
  // Static, because the service keeps the pointer after this call returns.
  static CWaiterBridge bridge;
  SetWaiterService(&bridge);
}
