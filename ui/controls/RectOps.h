#pragma once
// Point-in-rectangle and inset on 16-bit rectangles, as the drawn controls
// use them in port coordinates.

#include "framework/core/Toolbox.h"

inline bool InRect(Point p, const Rect& r) {
  return p.v >= r.top && p.v < r.bottom && p.h >= r.left && p.h < r.right;
}

inline void InsetR(Rect* r, short dh, short dv) {
  r->left = short(r->left + dh);
  r->right = short(r->right - dh);
  r->top = short(r->top + dv);
  r->bottom = short(r->bottom - dv);
}
