#pragma once
// The system beep. Headless nothing sounds; every beep is counted so tests
// can tell that the program beeped instead of speaking up.

#include "platform/types.h"

namespace plat {

void SysBeep(SInt16 duration);
// Beeps since the layer started (or since the count was reset).
UInt32 BeepCount();
void ResetBeepCount();

}  // namespace plat
