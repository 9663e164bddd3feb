#pragma once
// Runs a test's phases at idle turns, each once everything posted before it
// has been handled, so a dialog made inside the call under test can be
// driven by posted clicks and keys.

#include <deque>
#include <functional>

#include "framework/app/CChore.h"
#include "platform/events/Events.h"

namespace uitest {

class PhaseChore : public CChore {
 public:
  void Perform(long* sleep) override {
    *sleep = 0;
    if (phases.empty() || plat::PendingEventCount() > 0) return;
    auto phase = std::move(phases.front());
    phases.pop_front();
    phase();
  }
  std::deque<std::function<void()>> phases;
};

}  // namespace uitest
