#pragma once
// The interface scale: every pane size, position and text size passes
// through this percentage (100 = unscaled), which the machine preferences
// set. Constructors take unscaled numbers.

#include "framework/core/LongGeometry.h"

void SetGUIScalePercent(short percent);
short GetGUIScalePercent();

// n times the percentage divided by 100, truncating.
long GUIScaleSize(long n);
// The inverse: turns a stored, already scaled size back into an unscaled one.
long GUIScaleDownSize(long n);
// Scales all four sides; with keepOrigin the result keeps its top-left.
void GUIScaleLongRect(LongRect* r, bool keepOrigin);
