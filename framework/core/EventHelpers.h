#pragma once
// Reading the parameters of platform events the way the dispatcher and the
// views want them.

#include "framework/core/Toolbox.h"

void* GetEventWindow(EventRef event);
void GetEventKeyCodes(EventRef event, char* charCode, unsigned char* keyCode);
plat::UInt32 GetEventModifiers(EventRef event);
bool GetEventHasCommandKeyDown(EventRef event);
bool GetEventHasShiftKeyDown(EventRef event);
void SetEventHasShiftKeyDown(plat::Event* event, bool down);
Point GetEventMouseWhere(EventRef event);
void SetEventMouseWhere(plat::Event* event, Point where);
// The event's time in ticks.
plat::UInt32 GetEventWhen(EventRef event);
// 0 primary, 1 secondary (also a primary press with the Control key), 2 tertiary.
short GetEventMouseButton(EventRef event);

// Services every platform this program runs on has.
constexpr bool WNEIsImplemented() { return true; }
constexpr bool TempMemCallsAvailable() { return true; }
constexpr bool ColorQDIsPresent() { return true; }
