#pragma once
// The click bookkeeping and scratch region shared by the views and the
// event dispatcher. The dispatcher records the last primary press and
// release (time in ticks, position local to the window under the mouse);
// the views count multi-clicks from them.

#include "platform/draw/Region.h"
#include "platform/events/Events.h"

class CView;

// Clicks of the current multi-click, 1 for a single click.
extern short gClicks;
// The view that received the last click; cleared when that view is deleted.
extern CView* gLastViewHit;
extern plat::EventRecord gLastMouseDown;
extern plat::EventRecord gLastMouseUp;
// A scratch region any framework code may use between two calls of its own.
extern plat::RgnHandle gUtilRgn;
