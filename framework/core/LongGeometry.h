#pragma once
// The 32-bit point and rectangle of the view system and their conversion to
// the 16-bit drawing space (-32,768 to 32,767 on each axis), which clamps.

#include <cstdint>

#include "framework/core/Toolbox.h"

struct LongPt {
  std::int32_t v = 0;
  std::int32_t h = 0;
  friend bool operator==(const LongPt&, const LongPt&) = default;
};

struct LongRect {
  std::int32_t top = 0;
  std::int32_t left = 0;
  std::int32_t bottom = 0;
  std::int32_t right = 0;
  friend bool operator==(const LongRect&, const LongRect&) = default;
};

void SetLongPt(LongPt* pt, long h, long v);
// b += a / b -= a, per coordinate.
void AddLongPt(const LongPt* a, LongPt* b);
void SubLongPt(const LongPt* a, LongPt* b);
bool EqualLongPt(const LongPt* a, const LongPt* b);
void QDToLongPt(Point p, LongPt* out);
void LongToQDPt(const LongPt* p, Point* out);
// The 16-bit drawing space's bounds, and a coordinate clamped into it.
constexpr long kQDMin = -32768;
constexpr long kQDMax = 32767;
short ClampToQD(long n);
bool PtInQDSpace(const LongPt* p);

// Note the argument order: left, top, right, bottom.
void SetLongRect(LongRect* r, long left, long top, long right, long bottom);
void OffsetLongRect(LongRect* r, long dh, long dv);
void InsetLongRect(LongRect* r, long dh, long dv);
bool EmptyLongRect(const LongRect* r);
// Bottom and right edges are outside.
bool PtInLongRect(const LongPt* pt, const LongRect* r);
bool EqualLongRect(const LongRect* a, const LongRect* b);
void UnionLongRect(const LongRect* a, const LongRect* b, LongRect* out);
// Stores the overlap even when it is empty; answers whether it is not empty,
// so rectangles that only touch do not intersect.
bool SectLongRect(const LongRect* a, const LongRect* b, LongRect* out);
void Pt2LongRect(const LongPt* p1, const LongPt* p2, LongRect* out);
void QDToLongRect(const Rect* r, LongRect* out);
void LongToQDRect(const LongRect* r, Rect* out);
bool RectInQDSpace(const LongRect* r);
// Clamps the point into the rectangle, its edges included.
void PinInRect(const LongRect* r, LongPt* pt);

// The corners of a rectangle, as values the caller keeps.
Point topLeft(const Rect& r);
Point botRight(const Rect& r);
