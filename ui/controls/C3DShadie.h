#pragma once
// Paints a bevelled rectangle: a face colour with a lighter and a darker
// edge derived from it, several pixel rings deep, with square or rounded
// corners and a choice of edges. Raised bevels are light at the top and
// left, sunken ones the reverse. A disjoint bevel has a one-pixel outline in
// its border colour and stands a pixel apart from what it surrounds.
//
// On screens of 3 bits or less there are too few colours for the shades: a
// disjoint bevel becomes a plain frame and any other draws nothing.

#include "framework/core/CObject.h"
#include "framework/core/Toolbox.h"
#include "framework/views/CPaneBorder.h"

class C3DShadie : public CObject {
 public:
  // The face is black until set.
  C3DShadie(bool raised, short depth, bool disjoint);
  C3DShadie(const RGBColor* face, bool raised, short depth, bool disjoint);
  C3DShadie(const C3DShadie& other) = default;
  C3DShadie& operator=(const C3DShadie&) = delete;
  ~C3DShadie() override = default;

  // Edge mask: kBorderLeft, kBorderTop, kBorderRight, kBorderBottom; exactly
  // kBorderRounded is a rounded rectangle with all four.
  void SetFlags(long f) { flags = f; }
  long GetFlags() const { return flags; }
  void SetRounded(short radius) { rounded = radius; }
  short GetRounded() const { return rounded; }
  void SetDisjoint(bool d) { disjoint = d; }
  bool GetDisjoint() const { return disjoint; }
  void SetRaised(bool r) { raised = r; }
  bool GetRaised() const { return raised; }
  void SetDepth(short d) { depth = d; }
  short GetDepth() const { return depth; }
  void SetColour(const RGBColor* c) { face = *c; }
  void SetColour(unsigned short red, unsigned short green, unsigned short blue) { face = {red, green, blue}; }
  void GetColour(RGBColor* c) const { *c = face; }
  void SetBorderColour(const RGBColor* c) { border = *c; }
  void SetBorderColour(unsigned short red, unsigned short green, unsigned short blue) { border = {red, green, blue}; }
  void GetBorderColour(RGBColor* c) const { *c = border; }

  // `rect` in the current port's coordinates; with `fill` the face is
  // painted inside the rings as well. Puts back the pen and foreground.
  void DrawShade(const Rect* rect, bool fill);
  // One ring: the pixels just outside `rect` on the left and top in
  // `light`, its last row and column on the bottom and right in `dark`;
  // where a light and a dark edge meet, the corner is light. A radius of 1
  // or more rounds the corners.
  void DrawEdges(const RGBColor* light, const RGBColor* dark, const Rect* rect, short radius);

 private:
  // All four edges for a rounded rectangle, else the edges of the mask.
  long EdgeMask() const;

  RGBColor face;
  RGBColor border;
  bool raised = true;
  bool disjoint = false;
  short depth = 1;
  short rounded = 0;
  long flags = kBorderBox;
};
