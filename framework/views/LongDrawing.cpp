/*
 * Draws with 32-bit coordinates by converting each point or rectangle to 16-bit drawing
 * coordinates and handing the result to the platform. The ToQD overloads do the conversion and
 * read CView::cPreparedView at each call, so the view prepared last decides where a shape lands.
 * Nothing is stored here between calls.
 */
#include "framework/views/LongDrawing.h"

#include "framework/views/CPane.h"
#include "framework/views/CView.h"
#include "framework/views/ViewClassIds.h"
#include "platform/draw/Draw.h"

namespace {

// Null when nothing is prepared or the prepared view has no CPane part; both ToQD overloads then
// use the plain clamping conversion. GetBasedOn answers an untyped pointer, so the class id and
// the cast must name the same class.
CPane* PreparedPane() {
  CView* view = CView::cPreparedView;
  return view ? static_cast<CPane*>(view->GetBasedOn(kClassCPane)) : nullptr;
}

// A view that is not a pane draws in its own coordinates, clamped.
Point ToQD(long h, long v) {
  // LongPt lists v before h, the reverse of the parameters. Where long has 64 bits, only the low
  // 32 are kept.
  LongPt pt{std::int32_t(v), std::int32_t(h)};
  Point out;
  if (CPane* pane = PreparedPane()) pane->FrameToQD(&pt, &out);
  else LongToQDPt(&pt, &out);
  return out;
}

Rect ToQD(LongRect* r) {
  Rect out;
  if (CPane* pane = PreparedPane()) pane->FrameToQDR(r, &out);
  else LongToQDRect(r, &out);
  return out;
}

}  // namespace

void LMoveTo(long h, long v) {
  const Point p = ToQD(h, v);
  plat::MoveTo(p.h, p.v);
}

void LLineTo(long h, long v) {
  const Point p = ToQD(h, v);
  plat::LineTo(p.h, p.v);
}

void LClipRect(LongRect* r) {
  const Rect q = ToQD(r);
  plat::ClipRect(&q);
}

void LEraseRect(LongRect* r) {
  const Rect q = ToQD(r);
  plat::EraseRect(&q);
}
void LFrameRect(LongRect* r) {
  const Rect q = ToQD(r);
  plat::FrameRect(&q);
}
void LInvertRect(LongRect* r) {
  const Rect q = ToQD(r);
  plat::InvertRect(&q);
}
void LPaintRect(LongRect* r) {
  const Rect q = ToQD(r);
  plat::PaintRect(&q);
}
void LFillRect(LongRect* r, const plat::Pattern* pattern) {
  const Rect q = ToQD(r);
  plat::FillRect(&q, pattern);
}

void LEraseOval(LongRect* r) {
  const Rect q = ToQD(r);
  plat::EraseOval(&q);
}
void LFrameOval(LongRect* r) {
  const Rect q = ToQD(r);
  plat::FrameOval(&q);
}
void LInvertOval(LongRect* r) {
  const Rect q = ToQD(r);
  plat::InvertOval(&q);
}
void LPaintOval(LongRect* r) {
  const Rect q = ToQD(r);
  plat::PaintOval(&q);
}
void LFillOval(LongRect* r, const plat::Pattern* pattern) {
  const Rect q = ToQD(r);
  plat::FillOval(&q, pattern);
}

void LEraseRoundRect(LongRect* r, short ovalWidth, short ovalHeight) {
  const Rect q = ToQD(r);
  plat::EraseRoundRect(&q, ovalWidth, ovalHeight);
}
void LFrameRoundRect(LongRect* r, short ovalWidth, short ovalHeight) {
  const Rect q = ToQD(r);
  plat::FrameRoundRect(&q, ovalWidth, ovalHeight);
}
void LInvertRoundRect(LongRect* r, short ovalWidth, short ovalHeight) {
  const Rect q = ToQD(r);
  plat::InvertRoundRect(&q, ovalWidth, ovalHeight);
}
void LPaintRoundRect(LongRect* r, short ovalWidth, short ovalHeight) {
  const Rect q = ToQD(r);
  plat::PaintRoundRect(&q, ovalWidth, ovalHeight);
}
void LFillRoundRect(LongRect* r, short ovalWidth, short ovalHeight, const plat::Pattern* pattern) {
  const Rect q = ToQD(r);
  plat::FillRoundRect(&q, ovalWidth, ovalHeight, pattern);
}

// The region stores drawing coordinates as of this call; preparing another view afterwards does
// not move it.
void LRectRgn(plat::RgnHandle region, LongRect* r) {
  const Rect q = ToQD(r);
  plat::RectRgn(region, &q);
}

void LCopyBits(const plat::BitMap* srcBits, const plat::BitMap* dstBits, LongRect* srcRect, LongRect* dstRect,
               short mode, plat::RgnHandle maskRegion) {
  // The same prepared view converts both rectangles, the source as well as the destination,
  // whatever bitmaps are passed.
  const Rect src = ToQD(srcRect), dst = ToQD(dstRect);
  plat::CopyBits(srcBits, dstBits, &src, &dst, mode, maskRegion);
}
