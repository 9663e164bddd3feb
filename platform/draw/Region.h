#pragma once
// Regions: sets of pixels kept as rectangles (a cairo region underneath).
// Ovals and rounded rectangles become one rectangle per scanline, so every
// region, however made, is exact to the pixel.

#include <cairo.h>

#include "platform/types.h"

namespace plat {

class Region {
 public:
  Region();  // empty
  explicit Region(const Rect& r);
  Region(const Region& other);
  Region(Region&& other) noexcept;
  Region& operator=(const Region& other);
  Region& operator=(Region&& other) noexcept;
  ~Region();

  cairo_region_t* get() const { return rgn; }
  // Takes ownership of `r`.
  void Reset(cairo_region_t* r);

 private:
  cairo_region_t* rgn = nullptr;
};

using RgnHandle = Region*;

RgnHandle NewRgn();
void DisposeRgn(RgnHandle rgn);  // null is accepted
void CopyRgn(RgnHandle src, RgnHandle dst);
void SetEmptyRgn(RgnHandle rgn);
void SetRectRgn(RgnHandle rgn, SInt16 left, SInt16 top, SInt16 right, SInt16 bottom);
// An empty rectangle gives the empty region.
void RectRgn(RgnHandle rgn, const Rect* r);
// The oval inscribed in `r`, one rectangle a scanline, symmetric both ways.
void OvalRgn(RgnHandle rgn, const Rect* r);
// `r` with its corners rounded by quarters of an ovalWidth × ovalHeight oval
// (each limited to the rectangle's own size).
void RoundRectRgn(RgnHandle rgn, const Rect* r, SInt16 ovalWidth, SInt16 ovalHeight);

// dst may be either source.
void UnionRgn(RgnHandle a, RgnHandle b, RgnHandle dst);
void SectRgn(RgnHandle a, RgnHandle b, RgnHandle dst);
void DiffRgn(RgnHandle a, RgnHandle b, RgnHandle dst);  // a minus b
void XorRgn(RgnHandle a, RgnHandle b, RgnHandle dst);
void OffsetRgn(RgnHandle rgn, SInt16 dh, SInt16 dv);
// Positive amounts shrink the region (every pixel left is at least that far
// inside it), negative ones grow it; each direction on its own.
void InsetRgn(RgnHandle rgn, SInt16 dh, SInt16 dv);

Rect GetRegionBounds(RgnHandle rgn);
void GetRegionBounds(RgnHandle rgn, Rect* bounds);
bool IsRegionRectangular(RgnHandle rgn);  // one rectangle (the empty region is not)
bool EmptyRgn(RgnHandle rgn);
bool EqualRgn(RgnHandle a, RgnHandle b);
bool PtInRgn(Point pt, RgnHandle rgn);
// The rectangle and the region share at least one pixel.
bool RectInRgn(const Rect* r, RgnHandle rgn);

}  // namespace plat
