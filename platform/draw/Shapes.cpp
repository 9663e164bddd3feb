/*
 * Turns lines, rectangles, ovals, arcs, polygons and regions into pixel regions and paints them in
 * the current port. A shape call first offers itself to the picture being recorded, and only when
 * there is none does it build a region and pass it on to PaintArea, mostly by way of Draw, which
 * picks pattern and mode from the verb and the port's pen. Framed ovals, arcs and polygons and
 * LineTo go to PaintArea themselves, since their outlines are not made by eroding the shape.
 * LineTo and FramePoly also move the pen, whether they draw or record.
 */
#include "platform/draw/Shapes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/draw/GrafPort.h"
#include "platform/draw/Picture_p.h"
#include "platform/draw/Pixels_p.h"
#include "platform/draw/Shapes_p.h"

namespace plat {

// Angles are in degrees, clockwise from the top. They are measured after scaling the rectangle to
// a square, so 45 points at its top right corner whatever its proportions. The centre and scale
// come from r, not from shape, so shape may already be clipped. The caller owns the result.
cairo_region_t* MakeWedgeOf(const cairo_region_t* shape, const Rect& r, int startAngle, int arcAngle) {
  // A negative arc runs anticlockwise; it is turned into the same arc from its other end, so start
  // 90 with arc -30 becomes start 60 with arc 30.
  if (arcAngle < 0) {
    startAngle += arcAngle;
    arcAngle = -arcAngle;
  }
  if (arcAngle >= 360) return cairo_region_copy(shape);
  if (arcAngle == 0 || r.Empty()) return cairo_region_create();
  const double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
  const double rx = r.Width() / 2.0, ry = r.Height() / 2.0;
  // Brings any start into 0 up to 360, as -30 becomes 330; a single fmod would keep the minus
  // sign.
  const double start = std::fmod(std::fmod(double(startAngle), 360.0) + 360.0, 360.0);
  std::vector<cairo_rectangle_int_t> runs;
  for (int i = 0, n = cairo_region_num_rectangles(shape); i < n; ++i) {
    cairo_rectangle_int_t box;
    cairo_region_get_rectangle(shape, i, &box);
    for (int y = box.y; y < box.y + box.height; ++y) {
      int runStart = -1;
      for (int x = box.x; x <= box.x + box.width; ++x) {
        bool inside = false;
        if (x < box.x + box.width) {
          const double nx = (x + 0.5 - cx) / rx, ny = (y + 0.5 - cy) / ry;
          // The swapped arguments and negated ny put zero at the top: straight up gives atan2(0,
          // 1) = 0 and right gives atan2(1, 0) = 90.
          double angle = std::atan2(nx, -ny) * 180.0 / M_PI;
          if (angle < 0) angle += 360.0;
          // Adding 720 keeps the difference positive across the 0 mark. With start 350 and arc 20,
          // angle 5 gives 375, then 15, which is inside. The start edge belongs to the arc and the
          // end edge does not, so adjoining arcs share no pixel.
          inside = std::fmod(angle - start + 720.0, 360.0) < arcAngle;
        }
        if (inside && runStart < 0) runStart = x;
        if (!inside && runStart >= 0) {
          runs.push_back({runStart, y, x - runStart, 1});
          runStart = -1;
        }
      }
    }
  }
  return cairo_region_create_rectangles(runs.data(), int(runs.size()));
}

// The pen hangs right of and below each point, and both end points are marked. From (10, 5) to
// (20, 5) with a 1 × 1 pen gives 11 pixels. A pen with no width or height gives the empty region.
// The caller owns the result.
cairo_region_t* MakeLineRegion(Point from, Point to, int penWidth, int penHeight) {
  if (penWidth <= 0 || penHeight <= 0) return cairo_region_create();
  int x0 = from.h, y0 = from.v;
  const int x1 = to.h, y1 = to.v;
  // Straight lines are one rectangle; only slanted ones need every point.
  if (x0 == x1 || y0 == y1) {
    cairo_rectangle_int_t r{std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0) + penWidth,
                            std::abs(y1 - y0) + penHeight};
    return cairo_region_create_rectangle(&r);
  }
  std::vector<cairo_rectangle_int_t> rects;
  // Bresenham's method with dy held negative, so one error term serves all slopes. From (0, 0) to
  // (3, 1), err starts at 2 and the points are (0, 0), (1, 0), (2, 1) and (3, 1).
  const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    rects.push_back({x0, y0, penWidth, penHeight});
    if (x0 == x1 && y0 == y1) break;
    // Both tests use this one value, taken before err changes; when both pass the step is
    // diagonal.
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
  return cairo_region_create_rectangles(rects.data(), int(rects.size()));
}

// Fills by the even-odd rule, so a part that the outline encloses twice stays empty. Fewer than
// three points enclose nothing.
cairo_region_t* MakePolygonRegion(const std::vector<Point>& points) {
  if (points.size() < 3) return cairo_region_create();
  int top = points[0].v, bottom = points[0].v;
  for (const Point& p : points) {
    top = std::min<int>(top, p.v);
    bottom = std::max<int>(bottom, p.v);
  }
  std::vector<cairo_rectangle_int_t> runs;
  std::vector<double> crossings;
  for (int y = top; y < bottom; ++y) {
    // Points have whole coordinates, so a row's centre never falls on one. A vertex is thus never
    // counted twice, and a horizontal edge never matches, which keeps b.v - a.v from being zero in
    // the division.
    const double yc = y + 0.5;
    crossings.clear();
    for (std::size_t i = 0; i < points.size(); ++i) {
      // The modulo closes the outline from the last point back to the first, so each row has an
      // even number of crossings.
      const Point a = points[i], b = points[(i + 1) % points.size()];
      if ((a.v <= yc && yc < b.v) || (b.v <= yc && yc < a.v))
        crossings.push_back(a.h + (yc - a.v) * (b.h - a.h) / double(b.v - a.v));
    }
    std::sort(crossings.begin(), crossings.end());
    // Crossings are taken in pairs, entering and leaving. For 2.0 and 6.0 the run is pixels 2 to
    // 5; a centre exactly on the left crossing is in, one on the right crossing is out, so shapes
    // sharing an edge do not overlap.
    for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
      // Pixels whose centres fall between the two crossings.
      const int from = int(std::ceil(crossings[i] - 0.5)), to = int(std::ceil(crossings[i + 1] - 0.5));
      if (to > from) runs.push_back({from, y, to - from, 1});
    }
  }
  return cairo_region_create_rectangles(runs.data(), int(runs.size()));
}

namespace {

// Frame and paint use the pen's pattern and mode; the others ignore the pen.
enum class Verb { frame, paint, erase, invert, fill };

// The outline of a shape: its pixels less those the pen's size inside.
Region Outline(const Region& shape, const PenState& pen) {
  if (pen.pnSize.h <= 0 || pen.pnSize.v <= 0) return Region();
  // InsetRegion frees what it is given and replaces the pointer, so it works on a copy. For a 10 ×
  // 10 rectangle and a 1 × 1 pen the inside is 8 × 8, which leaves 36 pixels.
  cairo_region_t* inner = cairo_region_copy(shape.get());
  InsetRegion(inner, pen.pnSize.h, pen.pnSize.v);
  Region out(shape);
  cairo_region_subtract(out.get(), inner);
  cairo_region_destroy(inner);
  return out;
}

void Draw(Verb verb, const Region& shape, const Pattern* fillPat = nullptr) {
  GrafPort* port = GetPort();
  if (!port) return;
  switch (verb) {
    case Verb::frame: PaintArea(Outline(shape, port->pen), port->pen.pnPat, port->pen.pnMode); break;
    case Verb::paint: PaintArea(shape, port->pen.pnPat, port->pen.pnMode); break;
    case Verb::erase: PaintArea(shape, kWhitePattern, patCopy); break;
    case Verb::invert: {
      const int mode = port->hiliteNext ? hilite : patXor;
      // The highlight request serves one inversion and is cleared even when the shape is empty. A
      // recorded inversion does not come through here and leaves it set.
      port->hiliteNext = false;
      PaintArea(shape, kBlackPattern, mode);
      break;
    }
    case Verb::fill: PaintArea(shape, fillPat ? *fillPat : kBlackPattern, patCopy); break;
  }
}

// Hands a newly made cairo region to a Region, which then frees it.
Region Owned(cairo_region_t* r) {
  Region out;
  out.Reset(r);
  return out;
}

// A null rectangle gives the empty region, so the calls below need no test of their own.
Region RectShape(const Rect* r) { return r ? Region(*r) : Region(); }
Region OvalShape(const Rect* r) { return r ? Owned(MakeOvalRegion(*r)) : Region(); }
Region RoundShape(const Rect* r, int ow, int oh) { return r ? Owned(MakeRoundRectRegion(*r, ow, oh)) : Region(); }
// Only pixels that can show are worth the wedge's test of each one: an arc
// far larger than the port then costs no more than the port.
void KeepDrawable(Region& shape) {
  GrafPort* port = GetPort();
  PixelTarget t;
  if (port && TargetForPort(port, &t)) cairo_region_intersect(shape.get(), DrawableArea(port, t).get());
}

// The inside edge is the oval of the rectangle inset by the pen, so a thick
// outline keeps the oval's curve rather than an eroded staircase.
Region OvalRing(const Rect& r, const PenState& pen) {
  // If the inset rectangle is empty, nothing is subtracted and the ring is the whole oval.
  Region ring = OvalShape(&r);
  const Rect inner{SInt16(r.top + pen.pnSize.v), SInt16(r.left + pen.pnSize.h), SInt16(r.bottom - pen.pnSize.v),
                   SInt16(r.right - pen.pnSize.h)};
  cairo_region_subtract(ring.get(), OvalShape(&inner).get());
  return ring;
}

Region WedgeShape(const Rect* r, int start, int arc) {
  if (!r) return Region();
  Region oval = OvalShape(r);
  // Clipping must come before the wedge to save the work; the angles still refer to the full *r.
  KeepDrawable(oval);
  return Owned(MakeWedgeOf(oval.get(), *r, start, arc));
}
Region PolyShape(PolyHandle poly) { return poly ? Owned(MakePolygonRegion(poly->points)) : Region(); }

// While a picture is open in the current port a shape is recorded there
// instead of drawn; true when it was.
bool Recorded(PicVerb verb, PicShape shape, const Rect* r, int a = 0, int b = 0, const Pattern* pat = nullptr) {
  // a and b are the oval's width and height for a rounded rectangle, and the start and arc angles
  // for an arc. A null shape is not recorded but still returns true, so that the caller does not
  // draw.
  GrafPort* port = RecordingPort();
  if (!port) return false;
  if (r) RecordShape(port, verb, shape, *r, a, b, pat);
  return true;
}
bool Recorded(PicVerb verb, PolyHandle poly, const Pattern* pat = nullptr) {
  GrafPort* port = RecordingPort();
  if (!port) return false;
  if (poly) RecordPoly(port, verb, poly->points, pat);
  return true;
}
bool Recorded(PicVerb verb, RgnHandle rgn, const Pattern* pat = nullptr) {
  GrafPort* port = RecordingPort();
  if (!port) return false;
  if (rgn) RecordRegion(port, verb, *rgn, pat);
  return true;
}

}  // namespace

void LineTo(SInt16 h, SInt16 v) {
  GrafPort* port = GetPort();
  if (!port) return;
  if (RecordingPort()) {
    RecordLine(port, port->pen.pnLoc, Point{v, h});
    // The pen moves as it would when drawing, so that the next line starts here.
    port->pen.pnLoc = {v, h};
    return;
  }
  Region line = Owned(MakeLineRegion(port->pen.pnLoc, Point{v, h}, port->pen.pnSize.h, port->pen.pnSize.v));
  PaintArea(line, port->pen.pnPat, port->pen.pnMode);
  port->pen.pnLoc = {v, h};
}

void Line(SInt16 dh, SInt16 dv) {
  GrafPort* port = GetPort();
  // The sum is formed as int and then limited, so 32760 + 100 stops at 32767 instead of wrapping
  // to a negative coordinate.
  if (!port) return;
  LineTo(SInt16(std::clamp(port->pen.pnLoc.h + dh, -32768, 32767)),
         SInt16(std::clamp(port->pen.pnLoc.v + dv, -32768, 32767)));
}

// This is the pattern for the calls below: record if a picture is open, else build the region and
// draw it. The region is not built when recording.
void FrameRect(const Rect* r) {
  if (!Recorded(PicVerb::frame, PicShape::rect, r)) Draw(Verb::frame, RectShape(r));
}
void PaintRect(const Rect* r) {
  if (!Recorded(PicVerb::paint, PicShape::rect, r)) Draw(Verb::paint, RectShape(r));
}
void EraseRect(const Rect* r) {
  if (!Recorded(PicVerb::erase, PicShape::rect, r)) Draw(Verb::erase, RectShape(r));
}
void InvertRect(const Rect* r) {
  if (!Recorded(PicVerb::invert, PicShape::rect, r)) Draw(Verb::invert, RectShape(r));
}
// A null pattern draws as black; a recorded fill passes the pointer on as given.
void FillRect(const Rect* r, const Pattern* pat) {
  if (!Recorded(PicVerb::fill, PicShape::rect, r, 0, 0, pat)) Draw(Verb::fill, RectShape(r), pat);
}

// Goes round Draw because its outline comes from OvalRing; Draw would erode the oval instead.
void FrameOval(const Rect* r) {
  if (Recorded(PicVerb::frame, PicShape::oval, r)) return;
  GrafPort* port = GetPort();
  if (!port || !r) return;
  const PenState& pen = port->pen;
  if (pen.pnSize.h <= 0 || pen.pnSize.v <= 0) return;
  PaintArea(OvalRing(*r, pen), pen.pnPat, pen.pnMode);
}
void PaintOval(const Rect* r) {
  if (!Recorded(PicVerb::paint, PicShape::oval, r)) Draw(Verb::paint, OvalShape(r));
}
void EraseOval(const Rect* r) {
  if (!Recorded(PicVerb::erase, PicShape::oval, r)) Draw(Verb::erase, OvalShape(r));
}
void InvertOval(const Rect* r) {
  if (!Recorded(PicVerb::invert, PicShape::oval, r)) Draw(Verb::invert, OvalShape(r));
}
void FillOval(const Rect* r, const Pattern* pat) {
  if (!Recorded(PicVerb::fill, PicShape::oval, r, 0, 0, pat)) Draw(Verb::fill, OvalShape(r), pat);
}

void FrameRoundRect(const Rect* r, SInt16 ovalWidth, SInt16 ovalHeight) {
  if (!Recorded(PicVerb::frame, PicShape::roundRect, r, ovalWidth, ovalHeight))
    Draw(Verb::frame, RoundShape(r, ovalWidth, ovalHeight));
}
void PaintRoundRect(const Rect* r, SInt16 ovalWidth, SInt16 ovalHeight) {
  if (!Recorded(PicVerb::paint, PicShape::roundRect, r, ovalWidth, ovalHeight))
    Draw(Verb::paint, RoundShape(r, ovalWidth, ovalHeight));
}
void EraseRoundRect(const Rect* r, SInt16 ovalWidth, SInt16 ovalHeight) {
  if (!Recorded(PicVerb::erase, PicShape::roundRect, r, ovalWidth, ovalHeight))
    Draw(Verb::erase, RoundShape(r, ovalWidth, ovalHeight));
}
void InvertRoundRect(const Rect* r, SInt16 ovalWidth, SInt16 ovalHeight) {
  if (!Recorded(PicVerb::invert, PicShape::roundRect, r, ovalWidth, ovalHeight))
    Draw(Verb::invert, RoundShape(r, ovalWidth, ovalHeight));
}
void FillRoundRect(const Rect* r, SInt16 ovalWidth, SInt16 ovalHeight, const Pattern* pat) {
  if (!Recorded(PicVerb::fill, PicShape::roundRect, r, ovalWidth, ovalHeight, pat))
    Draw(Verb::fill, RoundShape(r, ovalWidth, ovalHeight), pat);
}

// The wedge is cut from the ring, so only the curved edge is drawn, without lines to the centre.
// PaintArc and the other arc calls cut it from the full oval and get a pie slice.
void FrameArc(const Rect* r, SInt16 startAngle, SInt16 arcAngle) {
  if (Recorded(PicVerb::frame, PicShape::arc, r, startAngle, arcAngle)) return;
  GrafPort* port = GetPort();
  if (!port || !r) return;
  const PenState& pen = port->pen;
  if (pen.pnSize.h <= 0 || pen.pnSize.v <= 0) return;
  Region ring = OvalRing(*r, pen);
  KeepDrawable(ring);
  PaintArea(Owned(MakeWedgeOf(ring.get(), *r, startAngle, arcAngle)), pen.pnPat, pen.pnMode);
}
void PaintArc(const Rect* r, SInt16 startAngle, SInt16 arcAngle) {
  if (!Recorded(PicVerb::paint, PicShape::arc, r, startAngle, arcAngle))
    Draw(Verb::paint, WedgeShape(r, startAngle, arcAngle));
}
void EraseArc(const Rect* r, SInt16 startAngle, SInt16 arcAngle) {
  if (!Recorded(PicVerb::erase, PicShape::arc, r, startAngle, arcAngle))
    Draw(Verb::erase, WedgeShape(r, startAngle, arcAngle));
}
void InvertArc(const Rect* r, SInt16 startAngle, SInt16 arcAngle) {
  if (!Recorded(PicVerb::invert, PicShape::arc, r, startAngle, arcAngle))
    Draw(Verb::invert, WedgeShape(r, startAngle, arcAngle));
}
void FillArc(const Rect* r, SInt16 startAngle, SInt16 arcAngle, const Pattern* pat) {
  if (!Recorded(PicVerb::fill, PicShape::arc, r, startAngle, arcAngle, pat))
    Draw(Verb::fill, WedgeShape(r, startAngle, arcAngle), pat);
}

// The caller owns the polygon and frees it with KillPoly.
PolyHandle NewPoly(std::vector<Point> points) { return new Polygon{std::move(points)}; }

void KillPoly(PolyHandle poly) { delete poly; }

void OffsetPoly(PolyHandle poly, SInt16 dh, SInt16 dv) {
  if (!poly) return;
  for (Point& p : poly->points) p = {SInt16(p.v + dv), SInt16(p.h + dh)};
}

// These are the bounds of the points alone; a framed outline reaches further right and down by the
// pen's size.
Rect GetPolyBounds(PolyHandle poly) {
  if (!poly || poly->points.empty()) return {};
  Rect r{poly->points[0].v, poly->points[0].h, poly->points[0].v, poly->points[0].h};
  for (const Point& p : poly->points) {
    r.top = std::min(r.top, p.v);
    r.left = std::min(r.left, p.h);
    r.bottom = std::max(r.bottom, p.v);
    r.right = std::max(r.right, p.h);
  }
  return r;
}

// Joins each point to the next but not the last to the first, unlike the filled forms; a closed
// outline has to repeat its first point.
void FramePoly(PolyHandle poly) {
  GrafPort* port = GetPort();
  if (!port || !poly || poly->points.empty()) return;
  if (Recorded(PicVerb::frame, poly)) {
    port->pen.pnLoc = poly->points.back();
    return;
  }
  // The segments are merged and painted once. Painted one by one, their shared points would be
  // inverted twice under an xor mode and so cancel out.
  Region lines;
  for (std::size_t i = 0; i + 1 < poly->points.size(); ++i) {
    cairo_region_t* seg =
        MakeLineRegion(poly->points[i], poly->points[i + 1], port->pen.pnSize.h, port->pen.pnSize.v);
    cairo_region_union(lines.get(), seg);
    cairo_region_destroy(seg);
  }
  PaintArea(lines, port->pen.pnPat, port->pen.pnMode);
  port->pen.pnLoc = poly->points.back();
}
void PaintPoly(PolyHandle poly) {
  if (!Recorded(PicVerb::paint, poly)) Draw(Verb::paint, PolyShape(poly));
}
void ErasePoly(PolyHandle poly) {
  if (!Recorded(PicVerb::erase, poly)) Draw(Verb::erase, PolyShape(poly));
}
void InvertPoly(PolyHandle poly) {
  if (!Recorded(PicVerb::invert, poly)) Draw(Verb::invert, PolyShape(poly));
}
void FillPoly(PolyHandle poly, const Pattern* pat) {
  if (!Recorded(PicVerb::fill, poly, pat)) Draw(Verb::fill, PolyShape(poly), pat);
}

// The null test comes after Recorded because it guards the dereference in the drawing branch;
// recording tests the handle for itself.
void FrameRgn(RgnHandle rgn) {
  if (!Recorded(PicVerb::frame, rgn) && rgn) Draw(Verb::frame, *rgn);
}
void PaintRgn(RgnHandle rgn) {
  if (!Recorded(PicVerb::paint, rgn) && rgn) Draw(Verb::paint, *rgn);
}
void EraseRgn(RgnHandle rgn) {
  if (!Recorded(PicVerb::erase, rgn) && rgn) Draw(Verb::erase, *rgn);
}
void InvertRgn(RgnHandle rgn) {
  if (!Recorded(PicVerb::invert, rgn) && rgn) Draw(Verb::invert, *rgn);
}
void FillRgn(RgnHandle rgn, const Pattern* pat) {
  if (!Recorded(PicVerb::fill, rgn, pat) && rgn) Draw(Verb::fill, *rgn, pat);
}

}  // namespace plat
