// The loops that follow the mouse while the button is held on a window's
// frame: the close and zoom boxes, the title bar and the size box. Each
// polls the live mouse, so a user's hand and a test's timeline drive it alike.

#include <algorithm>

#include "platform/draw/Draw.h"
#include "platform/events/Events.h"
#include "platform/windows/Screens.h"
#include "platform/windows/Windows_p.h"

namespace plat {
namespace {

// The moving outline, drawn in an inverting grey so the second drawing
// takes the first away. Grey ink on white flips each channel by half its
// range: a plain inversion would leave the mid-toned desktop looking
// unchanged, and the outline could not be seen over it.
void ToggleOutline(const Rect& r) {
  PortSaver saver;
  SetPort(ManagerPort());
  PenNormal();
  const RGBColor grey{0x7F7F, 0x7F7F, 0x7F7F};
  const RGBColor white{0xFFFF, 0xFFFF, 0xFFFF};
  RGBForeColor(&grey);
  RGBBackColor(&white);
  PenMode(notPatXor);
  PenPat(&kGrayPattern);
  SetClip(GetGrayRgn());
  FrameRect(&r);
  ClipRect(&kWideOpenRect);
  PenNormal();
  const RGBColor black{0, 0, 0};
  RGBForeColor(&black);
}

Point Pin(Point p, const Rect& limit) {
  if (limit.Empty()) return p;
  p.h = SInt16(std::clamp<int>(p.h, limit.left, limit.right - 1));
  p.v = SInt16(std::clamp<int>(p.v, limit.top, limit.bottom - 1));
  return p;
}

Point Mouse() {
  Point p;
  GetGlobalMouse(&p);
  return p;
}

// Keeps an outline for what the mouse gives (valueFor) on screen until the
// button is released; returns the value at release.
template <class ValueFor, class Outline>
Point TrackOutline(Point start, ValueFor valueFor, Outline outline) {
  Point shown = valueFor(start);
  outline(shown);
  while (StillDown()) {
    const Point now = valueFor(Mouse());
    if (now == shown) continue;
    outline(shown);
    outline(shown = now);
  }
  outline(shown);
  return valueFor(Mouse());
}

bool TrackPressedBox(WindowRecord* w, const Rect& box, SInt16 part) {
  if (box.Empty()) {
    while (StillDown()) {
    }
    return false;
  }
  auto show = [w, part](bool pressed) {
    w->pressedPart = pressed ? part : 0;
    DrawWindowFrame(*w);
  };
  bool inside = box.Contains(Mouse());
  show(inside);
  while (StillDown()) {
    const bool now = box.Contains(Mouse());
    if (now != inside) show(inside = now);
  }
  inside = box.Contains(Mouse());
  show(false);
  return inside;
}

}  // namespace

bool TrackGoAway(WindowRef window, Point) {
  if (!IsValidWindowPtr(window)) return false;
  return TrackPressedBox(window, CloseBoxRect(*window), inGoAway);
}

bool TrackBox(WindowRef window, Point, SInt16 part) {
  if (!IsValidWindowPtr(window)) return false;
  return TrackPressedBox(window, ZoomBoxRect(*window), part);
}

void DragWindow(WindowRef window, Point start, const Rect* limit) {
  if (!IsValidWindowPtr(window)) return;
  const Rect bounds = limit ? *limit : GetRegionBounds(GetGrayRgn());
  const Rect structure = StructureRect(*window);
  start = Pin(start, bounds);
  // The title bar stays below the menu bar, where it can be taken again.
  const int lowestTop = ScreenBounds().top + GetMBarHeight();
  auto offsetFor = [&](Point p) {
    p = Pin(p, bounds);
    Point d{SInt16(p.v - start.v), SInt16(p.h - start.h)};
    if (structure.top + d.v < lowestTop) d.v = SInt16(lowestTop - structure.top);
    return d;
  };
  auto outline = [&](Point d) {
    ToggleOutline({SInt16(structure.top + d.v), SInt16(structure.left + d.h), SInt16(structure.bottom + d.v),
                   SInt16(structure.right + d.h)});
  };
  const Point d = TrackOutline(start, offsetFor, outline);
  if (d.h || d.v)
    MoveWindow(window, SInt16(window->content.left + d.h), SInt16(window->content.top + d.v), false);
}

SInt32 GrowWindow(WindowRef window, Point start, const Rect* sizeConstraints) {
  if (!IsValidWindowPtr(window)) return 0;
  const Rect screen = ScreenBounds();
  const Rect limits = sizeConstraints ? *sizeConstraints
                                      : Rect{64, 64, SInt16(screen.Height() + 1), SInt16(screen.Width() + 1)};
  const FrameInsets in = InsetsOf(*window);
  const Rect c = window->content;
  const int width0 = c.Width(), height0 = c.Height();
  // The maxima are exclusive; a minimum above a maximum wins, as callers expect.
  auto sizeFor = [&](Point p) {
    const int w = std::max<int>(limits.left, std::min<int>(limits.right - 1, width0 + p.h - start.h));
    const int h = std::max<int>(limits.top, std::min<int>(limits.bottom - 1, height0 + p.v - start.v));
    return Point{SInt16(h), SInt16(w)};
  };
  auto outline = [&](Point size) {
    ToggleOutline({SInt16(c.top - in.top), SInt16(c.left - in.left), SInt16(c.top + size.v + in.bottom),
                   SInt16(c.left + size.h + in.right)});
  };
  const Point s = TrackOutline(start, sizeFor, outline);
  if (s.h == width0 && s.v == height0) return 0;
  return (SInt32(s.v) << 16) | SInt32(UInt16(s.h));
}

bool ResizeWindow(WindowRef window, Point start, const Rect* sizeConstraints, Rect* newContentRect) {
  const SInt32 size = GrowWindow(window, start, sizeConstraints);
  if (size != 0) SizeWindow(window, SInt16(size & 0xFFFF), SInt16(size >> 16), true);
  if (newContentRect && IsValidWindowPtr(window)) *newContentRect = window->content;
  return size != 0;
}

}  // namespace plat
