#pragma once
// The mouse cursor. Nothing draws cursors yet: the layer records which one
// the program asked for, so the host can show it later and tests can read it.

#include "platform/types.h"

namespace plat {

enum : SInt16 {
  kArrowCursor = 0,
  kIBeamCursor = 1,
  kCrossCursor = 2,
  kPlusCursor = 3,
  kWatchCursor = 4,
};

void SetCursorID(SInt16 id);
SInt16 GetCursorID();

}  // namespace plat
