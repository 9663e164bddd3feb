/*
 * Converts sizes, points and rectangles between unscaled and scaled coordinates by one shared
 * percentage, in whole numbers. Results are cut toward zero, so scaling up and back down can lose
 * a unit: at 150 percent 101 becomes 151, and 151 becomes 100.
 */
#include "framework/core/GUIScale.h"

#include <atomic>

#include "platform/draw/GrafPort.h"

namespace {
constexpr short kUnscaled = 100;
std::atomic<short> gPercent{kUnscaled};

long Up(long c) { return c * gPercent.load() / kUnscaled; }
long Down(long c) { return c * kUnscaled / gPercent.load(); }

// Edges are scaled one by one, so without keepOrigin rectangles that share an edge still share it.
// With keepOrigin the result is shifted back to the old corner: at 150 percent left 100 and right
// 201 become 150 and 301, then 100 and 251.
template <typename R, typename T>
void ScaleRectBy(R* r, bool keepOrigin, long (*f)(long)) {
  const R old = *r;
  r->top = T(f(old.top));
  r->left = T(f(old.left));
  r->bottom = T(f(old.bottom));
  r->right = T(f(old.right));
  if (keepOrigin) {
    const long dh = long(old.left) - r->left, dv = long(old.top) - r->top;
    r->left = T(r->left + dh);
    r->right = T(r->right + dh);
    r->top = T(r->top + dv);
    r->bottom = T(r->bottom + dv);
  }
}
}  // namespace

// Zero or less falls back to 100, because Down divides by the percentage.
void SetGUIScalePercent(short percent) { gPercent = percent > 0 ? percent : kUnscaled; }

short GetGUIScalePercent() { return gPercent; }

long GUIScaleSize(long n) {
  // One read serves both the test and the arithmetic, even if another thread changes the
  // percentage in between.
  const short p = gPercent;
  return p == kUnscaled ? n : n * p / kUnscaled;
}

long GUIScaleDownSize(long n) {
  const short p = gPercent;
  return p == kUnscaled ? n : n * kUnscaled / p;
}

void GUITextSize(short size) { plat::TextSize(short(GUIScaleSize(size))); }

void GUIScaleRect(Rect* r, bool keepOrigin) { ScaleRectBy<Rect, plat::SInt16>(r, keepOrigin, Up); }

void GUIScaleDownRect(Rect* r, bool keepOrigin) { ScaleRectBy<Rect, plat::SInt16>(r, keepOrigin, Down); }

void GUIScaleLongRect(LongRect* r, bool keepOrigin) { ScaleRectBy<LongRect, std::int32_t>(r, keepOrigin, Up); }

// The kept corner stays in 32 bits: squeezing it through a 16-bit point
// would move rectangles that lie far down a long panorama.
void GUIScaleDownLongRect(LongRect* r, bool keepOrigin) {
  ScaleRectBy<LongRect, std::int32_t>(r, keepOrigin, Down);
}

void GUIScalePoint(Point* pt) {
  pt->h = plat::SInt16(Up(pt->h));
  pt->v = plat::SInt16(Up(pt->v));
}

void GUIScaleDownPoint(Point* pt) {
  pt->h = plat::SInt16(Down(pt->h));
  pt->v = plat::SInt16(Down(pt->v));
}

void GUIScaleDownLongPoint(LongPt* pt) {
  pt->h = std::int32_t(Down(pt->h));
  pt->v = std::int32_t(Down(pt->v));
}
