/*
 * Counts ticks from a steady clock, or from a stored number once manual mode is on. Moving the
 * stored number calls the listener on the same thread, and Delay either sleeps or moves that
 * number, depending on the mode.
 */
#include "platform/clock/Ticks.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace plat {
namespace {

using Clock = std::chrono::steady_clock;
const Clock::time_point gStart = Clock::now();
std::atomic<bool> gManual{false};
std::atomic<UInt32> gManualTicks{0};
std::atomic<void (*)(void*)> gListener{nullptr};
std::atomic<void*> gListenerContext{nullptr};
// Per thread, so a listener that advances the clock itself is not called again from within.
thread_local bool tInListener = false;

void Moved() {
  void (*listener)(void*) = gListener.load();
  if (!listener || tInListener) return;
  tInListener = true;
  listener(gListenerContext.load());
  tInListener = false;
}

}  // namespace

UInt32 TickCount() {
  if (gManual.load()) return gManualTicks.load();
  auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - gStart);
  // Multiplying first keeps fractions of a second: 50,000 microseconds * 60 / 1,000,000 = 3 ticks.
  return UInt32(elapsed.count() * kTicksPerSecond / 1'000'000);
}

void UseManualClock(bool manual) {
  // Starts from the real count, so the switch makes no jump.
  if (manual && !gManual.load()) gManualTicks.store(TickCount());
  gManual.store(manual);
}

bool ManualClock() { return gManual.load(); }

void AdvanceTicks(UInt32 ticks) {
  gManualTicks.fetch_add(ticks);
  Moved();
}

void SetTicks(UInt32 ticks) {
  gManualTicks.store(ticks);
  Moved();
}

void SetManualClockListener(void (*listener)(void* context), void* context) {
  gListenerContext.store(context);
  gListener.store(listener);
}

void Delay(UInt32 ticks) {
  if (ManualClock()) {
    AdvanceTicks(ticks);
    return;
  }
  const UInt32 until = TickCount() + ticks;
  while (TickCount() < until) std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

}  // namespace plat
