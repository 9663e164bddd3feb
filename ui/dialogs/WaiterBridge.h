#pragma once
// Progress from below the windows (sorting, folder scans) reaches the wait
// dialog through the utilities' waiter service; this is that service: it
// hands every stage to gWaiter while one is shown.

#include "util/services/WaiterService.h"

class CWaiterBridge final : public CWaiterService {
 public:
  void SetStage(long level, long position, long maximum) override;
  void DoWait() override;
};

// Installs the bridge as the waiter service; every new waiter does it.
void InstallWaiterBridge();
