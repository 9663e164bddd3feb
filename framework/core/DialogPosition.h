#pragma once
// Placing alerts and dialogs: centred across the main screen and a third of
// the way down it, never over the menu bar. An "ALRT" or "DLOG" resource
// keeps its window rectangle in the field "bounds" as [top, left, bottom,
// right].

#include "framework/core/Toolbox.h"

// Moves the bounds kept in the resource to the standard place, so the
// window made from it next appears there. Raises when the resource is missing.
void PositionDialog(ResType type, short id);
// The top-left corner the standard place gives, without changing the
// resource; memFullErr (-108) when the resource or its bounds are missing.
OSErr FindDlogPosition(ResType type, short id, Point* topLeft);
