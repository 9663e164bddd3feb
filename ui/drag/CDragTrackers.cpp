#include "ui/drag/CDragTrackers.h"

#include <algorithm>

#include "platform/draw/Draw.h"

namespace {

// Frames in the inverting grey pen, then gives the pen back normal.
struct InvertingPen {
  InvertingPen() {
    plat::PenMode(plat::notPatXor);
    plat::PenPat(&plat::kGrayPattern);
  }
  ~InvertingPen() { plat::PenNormal(); }
};

}  // namespace

// ---- rectangles

void CDragRect::Outline() {
  InvertingPen pen;
  plat::FrameRect(&dragRect);
}

void CDragRect::CalcDragRect(LongPt* current, LongPt* start) {
  const auto dh = short(current->h - start->h), dv = short(current->v - start->v);
  dragRect = Rect{short(startRect.top + dv), short(startRect.left + dh), short(startRect.bottom + dv),
                  short(startRect.right + dh)};
}

void CDragRect::KeepTracking(LongPt* current, LongPt* previous, LongPt* start) {
  if (drawn && current->h == previous->h && current->v == previous->v) return;
  // The old outline goes first; drawing it again takes it away.
  if (drawn) Outline();
  CalcDragRect(current, start);
  Outline();
  drawn = true;
}

void CDragRect::EndTracking(LongPt* current, LongPt* /*previous*/, LongPt* start) {
  movement = Point{short(current->v - start->v), short(current->h - start->h)};
  if (drawn) {
    Outline();
    drawn = false;
  }
}

void CDragResize::CalcDragRect(LongPt* current, LongPt* /*start*/) {
  const long ph = current->h + cursorOffset.h, pv = current->v + cursorOffset.v;
  dragRect.left = short(std::min<long>(anchor.h, ph - 1));
  dragRect.top = short(std::min<long>(pv - 1, anchor.v));
  dragRect.right = short(std::max<long>(ph + 1, anchor.h));
  dragRect.bottom = short(std::max<long>(pv + 1, anchor.v));
}

void CDragResize::GetMovement(Point* m) {
  *m = Point{short(movement.v + cursorOffset.v), short(movement.h + cursorOffset.h)};
}

// ---- regions

void CDragRgns::Outline() {
  if (!region) return;
  InvertingPen pen;
  plat::FrameRgn(region);
}

void CDragRgns::KeepTracking(LongPt* current, LongPt* previous, LongPt* /*start*/) {
  if (!region || (drawn && current->h == previous->h && current->v == previous->v)) return;
  if (drawn) Outline();
  // The region stands where the mouse was at the last call (the press at first).
  plat::OffsetRgn(region, short(current->h - previous->h), short(current->v - previous->v));
  Outline();
  drawn = true;
}

void CDragRgns::EndTracking(LongPt* current, LongPt* /*previous*/, LongPt* start) {
  movement = Point{short(current->v - start->v), short(current->h - start->h)};
  if (drawn) {
    Outline();
    drawn = false;
  }
}
