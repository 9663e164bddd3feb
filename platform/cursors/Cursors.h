#pragma once
// The mouse cursor. A cursor is a 16 × 16 picture with a mask and a hot
// spot; the arrow is built in, the others are "CURS" resources. The layer
// records which one the program asked for and its picture, so the host can
// draw it and tests can read it.
//
// A "CURS" resource is drawn as text: { "hotSpot": [v, h], "rows": [16
// strings of 16 characters] }, where '#' is a black pixel, '-' a white one
// and '.' a pixel the cursor leaves as it is.

#include "platform/types.h"

namespace plat {

enum : SInt16 {
  kArrowCursor = 0,
  kIBeamCursor = 1,
  kCrossCursor = 2,
  kPlusCursor = 3,
  kWatchCursor = 4,
  kHandCursor = 5,  // over something that can be dragged
  kGrabCursor = 6,  // while it is dragged
};

struct Cursor {
  UInt16 data[16] = {};  // black pixels, one row a word, leftmost pixel the high bit
  UInt16 mask[16] = {};  // pixels the cursor covers
  Point hotSpot;
};

// The built-in arrow.
const Cursor& ArrowCursor();
// Cursor resource `id`; false (and ResError resNotFound) when it is missing
// or not drawn as described above.
bool GetCursor(SInt16 id, Cursor* out);

// Shows cursor `id`: the arrow for 0, else its resource when there is one.
void SetCursorID(SInt16 id);
SInt16 GetCursorID();
// The picture of the cursor shown now.
Cursor GetCurrentCursor();

}  // namespace plat
