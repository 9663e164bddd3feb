/*
 * Builds and combines pixel sets held as cairo regions, with x and y standing for h and v. Ovals
 * and rounded rectangles are worked out row by row by OvalRowInset, then handed to cairo in one go
 * as a list of one-pixel-high rectangles. The Region class owns one cairo region, which Reset,
 * assignment and the destructor replace or free. The handle calls below it do their work on a
 * fresh region or a copy and then store the result, except OffsetRgn, which moves the region in
 * place.
 */
#include "platform/draw/Region.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "platform/draw/Shapes_p.h"

namespace plat {
namespace {


// The rectangles may overlap or touch, as widened neighbours do; cairo merges them into one
// region.
cairo_region_t* RegionOfRects(const std::vector<cairo_rectangle_int_t>& rects) {
  return cairo_region_create_rectangles(rects.data(), int(rects.size()));
}

// Every rectangle of the region widened by d on both sides (d ≥ 0).
cairo_region_t* DilateH(const cairo_region_t* r, int d) {
  std::vector<cairo_rectangle_int_t> rects(cairo_region_num_rectangles(r));
  for (int i = 0; i < int(rects.size()); ++i) {
    cairo_region_get_rectangle(r, i, &rects[i]);
    rects[i].x -= d;
    rects[i].width += 2 * d;
  }
  return RegionOfRects(rects);
}

// The same in the other direction. Growing each rectangle by itself is enough, because the union
// of the grown parts is the grown union.
cairo_region_t* DilateV(const cairo_region_t* r, int d) {
  std::vector<cairo_rectangle_int_t> rects(cairo_region_num_rectangles(r));
  for (int i = 0; i < int(rects.size()); ++i) {
    cairo_region_get_rectangle(r, i, &rects[i]);
    rects[i].y -= d;
    rects[i].height += 2 * d;
  }
  return RegionOfRects(rects);
}

// Shrinking is growing the outside: what is within d of a pixel outside the
// region goes. The outside only needs to reach d + 1 past the extents.
cairo_region_t* Erode(const cairo_region_t* r, int d, bool horizontal) {
  // With d = 2 and a run covering x 10 to 19, the box covers 7 to 22 and the outside is 7 to 9 and
  // 20 to 22. Grown by 2 that becomes 5 to 11 and 18 to 24, which leaves 12 to 17. Holes and
  // notches in the region count as outside too, so they widen in the same way.
  cairo_rectangle_int_t ext;
  cairo_region_get_extents(r, &ext);
  if (horizontal) {
    ext.x -= d + 1;
    ext.width += 2 * (d + 1);
  } else {
    ext.y -= d + 1;
    ext.height += 2 * (d + 1);
  }
  cairo_region_t* outside = cairo_region_create_rectangle(&ext);
  cairo_region_subtract(outside, r);
  cairo_region_t* grown = horizontal ? DilateH(outside, d) : DilateV(outside, d);
  cairo_region_destroy(outside);
  cairo_region_t* result = cairo_region_copy(r);
  cairo_region_subtract(result, grown);
  cairo_region_destroy(grown);
  return result;
}

}  // namespace

// The left inset of row y of a w × h oval: symmetric about both axes, each
// row's span taken at the row's centre line.
int OvalRowInset(int w, int h, int y) {
  // For a 10 × 10 oval, row 0 has t = -0.9 and half ≈ 2.18, so the inset is floor(3.32) = 3 and
  // the row is 4 pixels wide; row 4 has inset 0. The max keeps the square root's argument from
  // going below zero.
  if (w <= 0 || h <= 0) return 0;
  const double ry = h / 2.0;
  const double t = (y + 0.5 - ry) / ry;
  const double half = (w / 2.0) * std::sqrt(std::max(0.0, 1.0 - t * t));
  return std::clamp(int(std::floor(w / 2.0 - half + 0.5)), 0, w / 2);
}

cairo_region_t* MakeOvalRegion(const Rect& r) {
  if (r.Empty()) return cairo_region_create();
  const int w = r.Width(), h = r.Height();
  std::vector<cairo_rectangle_int_t> rows;
  rows.reserve(h);
  for (int y = 0; y < h; ++y) {
    const int inset = OvalRowInset(w, h, y);
    // A row can vanish at the tips of a narrow oval: at 2 wide and 100 high, row 0 has inset 1 and
    // nothing is left.
    if (w - 2 * inset > 0) rows.push_back({r.left + inset, r.top + y, w - 2 * inset, 1});
  }
  return RegionOfRects(rows);
}

cairo_region_t* MakeRoundRectRegion(const Rect& r, int ovalWidth, int ovalHeight) {
  if (r.Empty()) return cairo_region_create();
  const int w = r.Width(), h = r.Height();
  const int ow = std::clamp(ovalWidth, 0, w), oh = std::clamp(ovalHeight, 0, h);
  // An oval under 2 pixels either way has no corner to round, so the plain rectangle is returned.
  if (ow < 2 || oh < 2) {
    cairo_rectangle_int_t whole{r.left, r.top, w, h};
    return cairo_region_create_rectangle(&whole);
  }
  std::vector<cairo_rectangle_int_t> rows;
  const int band = oh / 2;
  for (int y = 0; y < h; ++y) {
    int inset = 0;
    // Top rows use the oval's first rows, bottom rows its last. With h = 20 and oh = 8 the band is
    // 4, and rows 16 to 19 map to oval rows 4 to 7. Rows between the bands keep the full width.
    if (y < band) inset = OvalRowInset(ow, oh, y);
    else if (y >= h - band) inset = OvalRowInset(ow, oh, oh - (h - y));
    if (w - 2 * inset > 0) rows.push_back({r.left + inset, r.top + y, w - 2 * inset, 1});
  }
  return RegionOfRects(rows);
}

// The caller must own r: each step frees the old region and puts the new one in its place, so
// copies of the old pointer are dead afterwards. The vertical step works on the result of the
// horizontal one.
void InsetRegion(cairo_region_t*& r, int dh, int dv) {
  if (cairo_region_is_empty(r)) return;
  auto replace = [&](cairo_region_t* next) {
    cairo_region_destroy(r);
    r = next;
  };
  if (dh > 0) replace(Erode(r, dh, true));
  else if (dh < 0) replace(DilateH(r, -dh));
  if (dv > 0) replace(Erode(r, dv, false));
  else if (dv < 0) replace(DilateV(r, -dv));
}

Region::Region() : rgn(cairo_region_create()) {}

Region::Region(const Rect& r) : rgn(cairo_region_create()) {
  if (!r.Empty()) {
    cairo_rectangle_int_t c{r.left, r.top, r.Width(), r.Height()};
    cairo_region_union_rectangle(rgn, &c);
  }
}

Region::Region(const Region& other) : rgn(cairo_region_copy(other.rgn)) {}

// The source gets a new empty region so that its rgn stays valid for later calls and for its
// destructor.
Region::Region(Region&& other) noexcept : rgn(other.rgn) { other.rgn = cairo_region_create(); }

Region& Region::operator=(const Region& other) {
  if (this != &other) Reset(cairo_region_copy(other.rgn));
  return *this;
}

// Swapping leaves the old region with the source, whose destructor frees it.
Region& Region::operator=(Region&& other) noexcept {
  std::swap(rgn, other.rgn);
  return *this;
}

Region::~Region() { cairo_region_destroy(rgn); }

// The held region is freed first, so r must not be the one already held.
void Region::Reset(cairo_region_t* r) {
  cairo_region_destroy(rgn);
  rgn = r;
}

RgnHandle NewRgn() { return new Region(); }

void DisposeRgn(RgnHandle rgn) { delete rgn; }

void CopyRgn(RgnHandle src, RgnHandle dst) {
  if (src && dst) *dst = *src;
}

void SetEmptyRgn(RgnHandle rgn) {
  if (rgn) rgn->Reset(cairo_region_create());
}

void SetRectRgn(RgnHandle rgn, SInt16 left, SInt16 top, SInt16 right, SInt16 bottom) {
  // Rect lists its edges as top, left, bottom, right, unlike the parameters here.
  if (rgn) *rgn = Region(Rect{top, left, bottom, right});
}

void RectRgn(RgnHandle rgn, const Rect* r) {
  if (rgn && r) *rgn = Region(*r);
}

void OvalRgn(RgnHandle rgn, const Rect* r) {
  if (rgn && r) rgn->Reset(MakeOvalRegion(*r));
}

void RoundRectRgn(RgnHandle rgn, const Rect* r, SInt16 ovalWidth, SInt16 ovalHeight) {
  if (rgn && r) rgn->Reset(MakeRoundRectRegion(*r, ovalWidth, ovalHeight));
}

// The four set operations read a and b in full before Reset touches dst, which is what lets dst be
// a source. All three handles must be non-null.
void UnionRgn(RgnHandle a, RgnHandle b, RgnHandle dst) {
  cairo_region_t* r = cairo_region_copy(a->get());
  cairo_region_union(r, b->get());
  dst->Reset(r);
}

void SectRgn(RgnHandle a, RgnHandle b, RgnHandle dst) {
  cairo_region_t* r = cairo_region_copy(a->get());
  cairo_region_intersect(r, b->get());
  dst->Reset(r);
}

void DiffRgn(RgnHandle a, RgnHandle b, RgnHandle dst) {
  cairo_region_t* r = cairo_region_copy(a->get());
  cairo_region_subtract(r, b->get());
  dst->Reset(r);
}

void XorRgn(RgnHandle a, RgnHandle b, RgnHandle dst) {
  cairo_region_t* r = cairo_region_copy(a->get());
  cairo_region_xor(r, b->get());
  dst->Reset(r);
}

void OffsetRgn(RgnHandle rgn, SInt16 dh, SInt16 dv) { cairo_region_translate(rgn->get(), dh, dv); }

void InsetRgn(RgnHandle rgn, SInt16 dh, SInt16 dv) {
  cairo_region_t* r = cairo_region_copy(rgn->get());
  InsetRegion(r, dh, dv);
  rgn->Reset(r);
}

Rect GetRegionBounds(RgnHandle rgn) {
  if (!rgn || cairo_region_is_empty(rgn->get())) return {};
  cairo_rectangle_int_t e;
  cairo_region_get_extents(rgn->get(), &e);
  // Cairo's extents are int while the Rect's edges are 16-bit, hence Clamp16 on each edge.
  return {Clamp16(e.y), Clamp16(e.x), Clamp16(e.y + e.height), Clamp16(e.x + e.width)};
}

void GetRegionBounds(RgnHandle rgn, Rect* bounds) {
  if (bounds) *bounds = GetRegionBounds(rgn);
}

bool IsRegionRectangular(RgnHandle rgn) { return rgn && cairo_region_num_rectangles(rgn->get()) == 1; }

bool EmptyRgn(RgnHandle rgn) { return !rgn || cairo_region_is_empty(rgn->get()); }

bool EqualRgn(RgnHandle a, RgnHandle b) { return cairo_region_equal(a->get(), b->get()); }

bool PtInRgn(Point pt, RgnHandle rgn) { return rgn && cairo_region_contains_point(rgn->get(), pt.h, pt.v); }

bool RectInRgn(const Rect* r, RgnHandle rgn) {
  if (!r || !rgn || r->Empty()) return false;
  cairo_rectangle_int_t c{r->left, r->top, r->Width(), r->Height()};
  // A partial overlap counts as well as full containment.
  return cairo_region_contains_rectangle(rgn->get(), &c) != CAIRO_REGION_OVERLAP_OUT;
}

}  // namespace plat
