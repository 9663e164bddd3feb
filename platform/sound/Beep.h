#pragma once
// The system beep. Every beep is counted, so tests can see that one was
// given; with a display it is also heard, as a short tone through SDL2 audio.

#include "platform/types.h"

namespace plat {

// `duration` is in ticks, as callers have always given it; the tone's
// length is the layer's own and does not follow it.
void SysBeep(SInt16 duration);
UInt32 BeepCount();
void ResetBeepCount();

// Closes the audio device the beep opened (the host does this on stopping).
void CloseBeepAudio();

}  // namespace plat
