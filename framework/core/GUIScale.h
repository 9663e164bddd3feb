#pragma once
// The interface scale: every pane size, position and text size passes
// through this percentage (100 = unscaled), which the machine preferences
// set. Constructors take unscaled numbers.
//
// Every function reads the percentage when it is called, so panes made
// after a change follow the new scale while existing ones keep their size.
// Scaling is n × percent / 100, the product first, then a division that
// truncates toward zero; a size scaled up and back down need not come back
// unchanged (15 at 125 % is 18, and 18 scaled down is 14).

#include "framework/core/LongGeometry.h"

// Percentages of 0 or less count as 100: the preferences window bounds the
// value, and a zero would divide by zero on the way down.
void SetGUIScalePercent(short percent);
short GetGUIScalePercent();

// n times the percentage divided by 100, truncating; n itself at 100 %.
long GUIScaleSize(long n);
// The same for the 16-bit sizes of controls and drawing.
inline short Scaled(long n) { return short(GUIScaleSize(n)); }
// The inverse: turns a stored, already scaled size back into an unscaled one.
long GUIScaleDownSize(long n);
// Sets the current port's text size to `size` scaled; `size` itself at 100 %.
void GUITextSize(short size);

// The rectangle and point forms scale each coordinate even at 100 %, where
// that changes nothing. With keepOrigin the result is moved back so that
// its top-left corner stays where it was.
void GUIScaleRect(Rect* r, bool keepOrigin);
void GUIScaleDownRect(Rect* r, bool keepOrigin);
void GUIScaleLongRect(LongRect* r, bool keepOrigin);
void GUIScaleDownLongRect(LongRect* r, bool keepOrigin);
void GUIScalePoint(Point* pt);
void GUIScaleDownPoint(Point* pt);
void GUIScaleDownLongPoint(LongPt* pt);
