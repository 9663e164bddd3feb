#pragma once
// The pixel sets of shapes, shared by the region constructors and the
// drawing calls of this folder; nothing outside platform/draw includes it.

#include <vector>

#include <cairo.h>

#include "platform/types.h"

namespace plat {

// How far row y of a w × h oval starts in from the left (and ends in from the right).
int OvalRowInset(int w, int h, int y);
cairo_region_t* MakeOvalRegion(const Rect& r);
cairo_region_t* MakeRoundRectRegion(const Rect& r, int ovalWidth, int ovalHeight);
// Shrinks (positive) or grows (negative) the region in place.
void InsetRegion(cairo_region_t*& r, int dh, int dv);
// The part of `shape` inside the wedge of the rectangle's oval that starts
// at startAngle degrees (0 at twelve o'clock, clockwise; 45 always passes
// through the top-right corner) and sweeps arcAngle degrees (negative:
// anticlockwise).
cairo_region_t* MakeWedgeOf(const cairo_region_t* shape, const Rect& r, int startAngle, int arcAngle);
// The pen rectangle (width × height, hanging right and below its point)
// at every point of the line from `from` to `to`.
cairo_region_t* MakeLineRegion(Point from, Point to, int penWidth, int penHeight);
// The pixels whose centres lie inside the closed polygon (even-odd).
cairo_region_t* MakePolygonRegion(const std::vector<Point>& points);

}  // namespace plat
