#pragma once
// The tick clock: 60 ticks a second, monotonic, counted from the layer's
// start. Tests switch it to a manual clock that moves only when told, so no
// test sleeps to wait for time to pass.

#include "platform/types.h"

namespace plat {

constexpr UInt32 kTicksPerSecond = 60;

UInt32 TickCount();

// Manual mode: the count stands still until AdvanceTicks moves it; waits
// that would time out move it by their time-out instead of sleeping.
void UseManualClock(bool manual);
bool ManualClock();
void AdvanceTicks(UInt32 ticks);
void SetTicks(UInt32 ticks);
// Called after the manual clock moved: a test's peer at the other end of a
// line (a scripted modem) answers as time passes, on the thread that moved
// it. Null removes it.
void SetManualClockListener(void (*listener)(void* context), void* context);

// Lets `ticks` ticks pass: a press that shows for a moment, a repeat slowed
// down. With the manual clock the count moves on at once instead.
void Delay(UInt32 ticks);

}  // namespace plat
