/*
 * Does arithmetic and tests on 32-bit points and rectangles and converts them to and from the
 * 16-bit drawing space. Widening is exact; narrowing sends each coordinate through ClampToQD, so
 * one that is too far out stops at the limit instead of wrapping round. PtInQDSpace and
 * RectInQDSpace tell beforehand whether narrowing would alter anything. Pointers are used
 * unchecked, so none may be null.
 */
#include "framework/core/LongGeometry.h"

#include <algorithm>

namespace {

bool InQD(long n) { return n >= kQDMin && n <= kQDMax; }

}  // namespace

short ClampToQD(long n) { return short(std::clamp(n, kQDMin, kQDMax)); }

void SetLongPt(LongPt* pt, long h, long v) {
  pt->h = std::int32_t(h);
  pt->v = std::int32_t(v);
}

void AddLongPt(const LongPt* a, LongPt* b) {
  b->v += a->v;
  b->h += a->h;
}

void SubLongPt(const LongPt* a, LongPt* b) {
  b->v -= a->v;
  b->h -= a->h;
}

bool EqualLongPt(const LongPt* a, const LongPt* b) { return *a == *b; }

void QDToLongPt(Point p, LongPt* out) { *out = LongPt{p.v, p.h}; }

void LongToQDPt(const LongPt* p, Point* out) { *out = Point{ClampToQD(p->v), ClampToQD(p->h)}; }

bool PtInQDSpace(const LongPt* p) { return InQD(p->v) && InQD(p->h); }

void SetLongRect(LongRect* r, long left, long top, long right, long bottom) {
  *r = LongRect{std::int32_t(top), std::int32_t(left), std::int32_t(bottom), std::int32_t(right)};
}

void OffsetLongRect(LongRect* r, long dh, long dv) {
  r->left += dh;
  r->right += dh;
  r->top += dv;
  r->bottom += dv;
}

// Positive amounts shrink and negative ones grow. The edges may cross: left 0 and right 10 inset
// by 6 become 6 and 4, which EmptyLongRect reports as empty.
void InsetLongRect(LongRect* r, long dh, long dv) {
  r->left += dh;
  r->right -= dh;
  r->top += dv;
  r->bottom -= dv;
}

bool EmptyLongRect(const LongRect* r) { return r->top >= r->bottom || r->left >= r->right; }

bool PtInLongRect(const LongPt* pt, const LongRect* r) {
  return pt->h >= r->left && pt->h < r->right && pt->v >= r->top && pt->v < r->bottom;
}

bool EqualLongRect(const LongRect* a, const LongRect* b) { return *a == *b; }

// An empty rectangle is not skipped: joining an all-zero one with one spanning 10 to 20 gives 0 to
// 20. The result is complete before it is stored, so `out` may be `a` or `b`.
void UnionLongRect(const LongRect* a, const LongRect* b, LongRect* out) {
  *out = LongRect{std::min(a->top, b->top), std::min(a->left, b->left), std::max(a->bottom, b->bottom),
                  std::max(a->right, b->right)};
}

bool SectLongRect(const LongRect* a, const LongRect* b, LongRect* out) {
  *out = LongRect{std::max(a->top, b->top), std::max(a->left, b->left), std::min(a->bottom, b->bottom),
                  std::min(a->right, b->right)};
  return out->bottom > out->top && out->right > out->left;
}

void Pt2LongRect(const LongPt* p1, const LongPt* p2, LongRect* out) {
  *out = LongRect{std::min(p1->v, p2->v), std::min(p1->h, p2->h), std::max(p1->v, p2->v), std::max(p1->h, p2->h)};
}

void QDToLongRect(const Rect* r, LongRect* out) { *out = LongRect{r->top, r->left, r->bottom, r->right}; }

// Each edge is clamped on its own, so a rectangle wholly outside collapses: left 40,000 and right
// 50,000 both become 32,767.
void LongToQDRect(const LongRect* r, Rect* out) {
  *out = Rect{ClampToQD(r->top), ClampToQD(r->left), ClampToQD(r->bottom), ClampToQD(r->right)};
}

bool RectInQDSpace(const LongRect* r) { return InQD(r->top) && InQD(r->left) && InQD(r->bottom) && InQD(r->right); }

void PinInRect(const LongRect* r, LongPt* pt) {
  // std::clamp needs an upper bound no lower than the lower one. With left 10 and right 4 the
  // upper bound becomes 10, so the point lands on the left edge.
  pt->h = std::clamp(pt->h, r->left, std::max(r->left, r->right));
  pt->v = std::clamp(pt->v, r->top, std::max(r->top, r->bottom));
}

Point topLeft(const Rect& r) { return Point{r.top, r.left}; }
Point botRight(const Rect& r) { return Point{r.bottom, r.right}; }
