/*
 * Restarts the networking layer from an idle chore, and only when no second holder is counted.
 */
#include "app/CTCPPurgeChore.h"

#include "framework/app/CApplication.h"
#include "platform/clock/Ticks.h"

CTCPPurgeChore::CTCPPurgeChore(NetworkingLayer* network) : network(network), lastStart(plat::TickCount()) {}

CTCPPurgeChore::~CTCPPurgeChore() {
  if (gApplication) gApplication->CancelIdleChore(this);
}

void CTCPPurgeChore::Perform(long* sleep) {
  *sleep = kCheckTicks;
  if (!network) return;
  const unsigned long now = plat::TickCount();
  // A busy layer leaves lastStart alone, so the next look tries again.
  if (now - lastStart <= kRestartTicks) return;
  // Anyone else holding the layer has connections a restart would cut.
  if (network->UseCount() > 1) return;
  lastStart = now;
  network->Stop();
  network->Start();
}
