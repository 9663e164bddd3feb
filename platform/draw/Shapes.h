#pragma once
// Lines and shapes in the current port, drawn without smoothing so that a
// one-pixel frame is one pixel. Each shape is five calls:
//  - Frame: its outline, the pen's width and height inside the shape, with
//    the pen's pattern and mode;
//  - Paint: its inside, with the pen's pattern and mode;
//  - Erase: its inside in the background colour;
//  - Invert: its inside inverted (or swapped with the highlight colour once
//    after SetHiliteMode);
//  - Fill: its inside with the given pattern in copy mode.
// A shape is drawn as one set of pixels, so in an inverting mode no pixel
// is touched twice and drawing the same shape again takes it away.

#include <vector>

#include "platform/draw/DrawTypes.h"
#include "platform/draw/Region.h"

namespace plat {

// From the pen location to (h, v), the pen hanging right and below the
// line; the pen location moves to the end.
void LineTo(SInt16 h, SInt16 v);
void Line(SInt16 dh, SInt16 dv);

void FrameRect(const Rect* r);
void PaintRect(const Rect* r);
void EraseRect(const Rect* r);
void InvertRect(const Rect* r);
void FillRect(const Rect* r, const Pattern* pat);

void FrameOval(const Rect* r);
void PaintOval(const Rect* r);
void EraseOval(const Rect* r);
void InvertOval(const Rect* r);
void FillOval(const Rect* r, const Pattern* pat);

void FrameRoundRect(const Rect* r, SInt16 ovalWidth, SInt16 ovalHeight);
void PaintRoundRect(const Rect* r, SInt16 ovalWidth, SInt16 ovalHeight);
void EraseRoundRect(const Rect* r, SInt16 ovalWidth, SInt16 ovalHeight);
void InvertRoundRect(const Rect* r, SInt16 ovalWidth, SInt16 ovalHeight);
void FillRoundRect(const Rect* r, SInt16 ovalWidth, SInt16 ovalHeight, const Pattern* pat);

// Angles in degrees: 0 at twelve o'clock, positive clockwise, scaled to the
// rectangle so that 45 meets its top-right corner. Frame draws the part of
// the oval's outline inside the wedge; the others fill the wedge.
void FrameArc(const Rect* r, SInt16 startAngle, SInt16 arcAngle);
void PaintArc(const Rect* r, SInt16 startAngle, SInt16 arcAngle);
void EraseArc(const Rect* r, SInt16 startAngle, SInt16 arcAngle);
void InvertArc(const Rect* r, SInt16 startAngle, SInt16 arcAngle);
void FillArc(const Rect* r, SInt16 startAngle, SInt16 arcAngle, const Pattern* pat);

// A polygon is its corner points in order. Frame draws the lines between
// them as given (repeat the first point to close it); the others fill the
// closed polygon, even-odd.
struct Polygon {
  std::vector<Point> points;
};
using PolyHandle = Polygon*;
PolyHandle NewPoly(std::vector<Point> points);
void KillPoly(PolyHandle poly);  // null is accepted
void OffsetPoly(PolyHandle poly, SInt16 dh, SInt16 dv);
Rect GetPolyBounds(PolyHandle poly);
void FramePoly(PolyHandle poly);
void PaintPoly(PolyHandle poly);
void ErasePoly(PolyHandle poly);
void InvertPoly(PolyHandle poly);
void FillPoly(PolyHandle poly, const Pattern* pat);

// Frame draws the region's border, pen width and height deep, inside it.
void FrameRgn(RgnHandle rgn);
void PaintRgn(RgnHandle rgn);
void EraseRgn(RgnHandle rgn);
void InvertRgn(RgnHandle rgn);
void FillRgn(RgnHandle rgn, const Pattern* pat);

}  // namespace plat
