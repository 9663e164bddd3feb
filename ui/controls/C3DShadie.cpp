/*
 * Paints a bevel from the outside in, as nested one-pixel rings around an optional face fill.
 * DrawShade first looks up the depth of the screen under the rectangle and takes a plain path when
 * there are too few colours. Otherwise it fills the face, draws the disjoint outline and then
 * draws the shaded rings, handing DrawEdges a smaller rectangle as it goes. The edge mask decides
 * both how far the fill reaches and which sides of a ring are drawn. Pen and foreground are saved
 * on entry and restored on both ways out.
 */
#include "ui/controls/C3DShadie.h"

#include "platform/draw/Draw.h"
#include "ui/PaneServices.h"
#include "ui/controls/Colours.h"
#include "ui/controls/RectOps.h"

namespace {

// Screens of this depth or less draw no shades.
constexpr short kFewColoursDepth = 3;

// Edges are filled as thin rectangles, with right and bottom exclusive. A run that the corner arcs
// have shortened to nothing is skipped.
void PaintRun(short left, short top, short right, short bottom) {
  if (right <= left || bottom <= top) return;
  const Rect r{top, left, bottom, right};
  plat::PaintRect(&r);
}


}  // namespace

C3DShadie::C3DShadie(bool raised, short depth, bool disjoint) : raised(raised), disjoint(disjoint), depth(depth) {}

C3DShadie::C3DShadie(const RGBColor* face, bool raised, short depth, bool disjoint)
    : face(*face), raised(raised), disjoint(disjoint), depth(depth) {}

// The test is for equality: kBorderRounded combined with other bits is treated as an ordinary mask
// and reduced to its box edges.
long C3DShadie::EdgeMask() const { return flags == kBorderRounded ? kBorderBox : (flags & kBorderBox); }

void C3DShadie::DrawShade(const Rect* rect, bool fill) {
  RGBColor savedFore;
  plat::GetForeColor(&savedFore);
  plat::PenState savedPen;
  plat::GetPenState(&savedPen);
  plat::PenNormal();

  // GetScreenDepth expects global coordinates, while the rectangle arrives in those of the port.
  Rect global = *rect;
  Point tl{global.top, global.left}, br{global.bottom, global.right};
  plat::LocalToGlobal(&tl);
  plat::LocalToGlobal(&br);
  global = {tl.v, tl.h, br.v, br.h};
  short screenDepth = 1;
  GetScreenDepth(&screenDepth, &global);

  if (screenDepth <= kFewColoursDepth) {
    if (disjoint) {
      plat::RGBForeColor(&border);
      if (rounded > 0) {
        plat::EraseRoundRect(rect, rounded, rounded);
        plat::FrameRoundRect(rect, rounded, rounded);
      } else {
        plat::EraseRect(rect);
        plat::FrameRect(rect);
      }
    }
    plat::RGBForeColor(&savedFore);
    plat::SetPenState(&savedPen);
    return;
  }

  const long edges = EdgeMask();
  if (fill) {
    Rect f = *rect;
    if (flags == kBorderRounded) {
      InsetR(&f, depth, depth);
    } else {
      // A side without an edge reaches one pixel further when disjoint, so
      // the fill meets whatever stands beside the bevel.
      const short out = disjoint ? 1 : 0;
      f.left = short((edges & kBorderLeft) ? f.left + depth : f.left - out);
      f.top = short((edges & kBorderTop) ? f.top + depth : f.top - out);
      f.right = short((edges & kBorderRight) ? f.right - depth : f.right + out);
      f.bottom = short((edges & kBorderBottom) ? f.bottom - depth : f.bottom + out);
    }
    // Makes room for the outline. A box from 0 to 20 with depth 2 is filled from 2 to 18, or from
    // 3 to 17 when disjoint, just inside the innermost ring.
    if (disjoint) InsetR(&f, 1, 1);
    plat::RGBForeColor(&face);
    if (rounded > 0)
      plat::PaintRoundRect(&f, rounded, rounded);
    else
      plat::PaintRect(&f);
  }

  // DrawEdges paints just outside the rectangle it gets, so this inset puts the first ring on the
  // outermost pixels: 0 to 20 becomes 1 to 19, giving columns 0 and 19.
  Rect work = *rect;
  InsetR(&work, 1, 1);
  if (disjoint) {
    DrawEdges(&border, &border, &work, rounded);
    InsetR(&work, 1, 1);
  }
  RGBColor light, dark;
  // Swapping the flag swaps the two shades, so a sunken bevel needs no drawing code of its own.
  ShiftColour(&face, &light, raised);
  ShiftColour(&face, &dark, !raised);
  for (short k = 0; k < depth; ++k) {
    // The radius shrinks by 2 per ring because a ring one pixel further in is two pixels narrower.
    // A rounding of 6 gives 4, then 2, then 0, which draws square corners.
    DrawEdges(&light, &dark, &work, short(rounded - 2 - 2 * k));
    // Sides without an edge stay put, so the remaining edges keep running to the full length of
    // the rectangle there.
    if (edges & kBorderLeft) work.left = short(work.left + 1);
    if (edges & kBorderTop) work.top = short(work.top + 1);
    if (edges & kBorderRight) work.right = short(work.right - 1);
    if (edges & kBorderBottom) work.bottom = short(work.bottom - 1);
  }

  plat::RGBForeColor(&savedFore);
  plat::SetPenState(&savedPen);
}

// Leaves the foreground set to the light colour and draws arcs with the current pen, so DrawShade
// sets a normal pen beforehand and restores both afterwards.
void C3DShadie::DrawEdges(const RGBColor* light, const RGBColor* dark, const Rect* rect, short radius) {
  const long edges = EdgeMask();
  // The ring's pixel columns and rows.
  const short left = short(rect->left - 1), top = short(rect->top - 1);
  const short right = rect->right, bottom = rect->bottom;
  const bool drawLeft = edges & kBorderLeft, drawTop = edges & kBorderTop;
  const bool drawRight = edges & kBorderRight, drawBottom = edges & kBorderBottom;

  if (radius < 1) {
    // Dark first, so the corners where the two meet end up light.
    plat::RGBForeColor(dark);
    if (drawBottom) PaintRun(left, bottom, short(right + 1), short(bottom + 1));
    if (drawRight) PaintRun(right, top, short(right + 1), short(bottom + 1));
    plat::RGBForeColor(light);
    if (drawLeft) PaintRun(left, top, short(left + 1), short(bottom + 1));
    if (drawTop) PaintRun(left, top, short(right + 1), short(top + 1));
    return;
  }

  // Arcs of the radius at the corners; straight edges stop half a radius
  // short of a corner that has one. Angles run clockwise from 12 o'clock.
  const short h = short(radius / 2);
  // The radius serves as the full width of the arc's box, so the curve takes up half of it: a
  // radius of 6 gives 6-pixel boxes and straight edges that stop 3 pixels short.
  const short d = radius;
  const Rect outer{top, left, short(bottom + 1), short(right + 1)};
  const Rect topLeft{outer.top, outer.left, short(outer.top + d), short(outer.left + d)};
  const Rect topRight{outer.top, short(outer.right - d), short(outer.top + d), outer.right};
  const Rect bottomRight{short(outer.bottom - d), short(outer.right - d), outer.bottom, outer.right};
  const Rect bottomLeft{short(outer.bottom - d), outer.left, outer.bottom, short(outer.left + d)};
  // A corner is rounded only where both of its edges are drawn; elsewhere the straight edge runs
  // to the end.
  const bool arcTL = drawLeft && drawTop, arcTR = drawTop && drawRight;
  const bool arcBR = drawBottom && drawRight, arcBL = drawBottom && drawLeft;

  plat::RGBForeColor(dark);
  if (drawBottom) PaintRun(short(left + (arcBL ? h : 0)), bottom, short(right + 1 - (arcBR ? h : 0)), short(bottom + 1));
  if (drawRight) PaintRun(right, short(top + (arcTR ? h : 0)), short(right + 1), short(bottom + 1 - (arcBR ? h : 0)));
  // The bottom right corner is wholly dark and the top left wholly light. The other two are split
  // at 45 degrees, where the light edge meets the dark one.
  if (arcBR) plat::FrameArc(&bottomRight, 90, 90);
  if (arcTR) plat::FrameArc(&topRight, 45, 45);
  if (arcBL) plat::FrameArc(&bottomLeft, 180, 45);
  plat::RGBForeColor(light);
  if (drawLeft) PaintRun(left, short(top + (arcTL ? h : 0)), short(left + 1), short(bottom + 1 - (arcBL ? h : 0)));
  if (drawTop) PaintRun(short(left + (arcTL ? h : 0)), top, short(right + 1 - (arcTR ? h : 0)), short(top + 1));
  if (arcTL) plat::FrameArc(&topLeft, 270, 90);
  if (arcTR) plat::FrameArc(&topRight, 0, 45);
  if (arcBL) plat::FrameArc(&bottomLeft, 225, 45);
}
