// Frame geometry and the one plain look of every window: a thin border, a
// title bar with the close box at its left and the zoom box at its right,
// and the size box in the content's bottom-right corner.

#include <algorithm>

#include "platform/draw/Draw.h"
#include "platform/windows/Windows_p.h"

namespace plat {
namespace {

constexpr SInt16 kTitleBarDepth = 21;      // border, bar and the line under it
constexpr SInt16 kSmallTitleBarDepth = 15;  // floating windows
constexpr SInt16 kSideBarWidth = 13;
constexpr SInt16 kDialogFrame = 3;
constexpr SInt16 kBoxSize = 12;
constexpr SInt16 kSmallBoxSize = 9;
constexpr SInt16 kBoxMargin = 7;
constexpr SInt16 kGrowBoxSize = 15;
constexpr SInt16 kTitleTextSize = 12;

constexpr UInt32 kFrameActive = 0x303030;
// Dark enough to stand out from the desktop and the content around it: an
// inactive window keeps its outline, and its empty scroll-bar boxes read
// as part of it.
constexpr UInt32 kFrameInactive = 0x484848;
constexpr UInt32 kTitleInactive = 0x8C8C8C;
constexpr UInt32 kBarActive = 0xD6D6D6;
constexpr UInt32 kBarInactive = 0xF0F0F0;
constexpr UInt32 kBoxFill = 0xF8F8F8;
constexpr UInt32 kBoxPressed = 0x606060;
constexpr UInt32 kDialogBand = 0xD6D6D6;
constexpr UInt32 kGrowLines = 0x808080;

// Both conditions count: the side attribute on a window of another class is ignored, and its bar
// stays on top.
bool SideBar(const WindowRecord& w) {
  return w.windowClass == kFloatingWindowClass && (w.attributes & kWindowSideTitlebarAttribute);
}

Rect FrameInset(Rect r, int dh, int dv) {
  return {SInt16(r.top + dv), SInt16(r.left + dh), SInt16(r.bottom - dv), SInt16(r.right - dh)};
}

// The colour stays set in the current port, which is why both drawing routines finish with
// FrameFore(0).
void FrameFore(UInt32 rgb) {
  const RGBColor c = RGBColorOf(rgb);
  RGBForeColor(&c);
}

void FrameFill(const Rect& r, UInt32 rgb) {
  FrameFore(rgb);
  PaintRect(&r);
}

void Frame(const Rect& r, UInt32 rgb) {
  FrameFore(rgb);
  FrameRect(&r);
}

// The outline goes on after the fill because FrameRect draws inside the rectangle's edge, where
// the fill would cover it.
void DrawBox(const Rect& box, bool pressed, UInt32 line) {
  FrameFill(box, pressed ? kBoxPressed : kBoxFill);
  Frame(box, line);
}

}  // namespace

// A range test, so it depends on the numeric order of the class constants: a class numbered
// between these two counts as modal.
bool IsModalClass(WindowClass c) { return c >= kAlertWindowClass && c <= kMovableModalWindowClass; }

bool HasTitleBar(const WindowRecord& w) {
  switch (w.windowClass) {
    case kDocumentWindowClass:
    case kMovableModalWindowClass:
    case kMovableAlertWindowClass:
    case kFloatingWindowClass:
      return true;
    default:
      return false;
  }
}

// The order of the tests matters. HasTitleBar is also true for floating windows, so the side bar
// and the small bar must be picked out before the general case. Sides not assigned here keep the
// defaults of FrameInsets.
FrameInsets InsetsOf(const WindowRecord& w) {
  FrameInsets in;
  if (w.windowClass == kModalWindowClass || w.windowClass == kAlertWindowClass)
    in = {kDialogFrame, kDialogFrame, kDialogFrame, kDialogFrame};
  else if (SideBar(w))
    in.left = kSideBarWidth;
  else if (w.windowClass == kFloatingWindowClass)
    in.top = kSmallTitleBarDepth;
  else if (HasTitleBar(w))
    in.top = kTitleBarDepth;
  return in;
}

Rect StructureRect(const WindowRecord& w) {
  const FrameInsets in = InsetsOf(w);
  return {SInt16(w.content.top - in.top), SInt16(w.content.left - in.left), SInt16(w.content.bottom + in.bottom),
          SInt16(w.content.right + in.right)};
}

// The bar's inside, leaving one pixel for the outer border and one for the line next to the
// content. A document window with content.top 100 has its structure top at 79 and its bar from 80
// to 99, 19 high; the line takes row 99.
Rect TitleBarRect(const WindowRecord& w) {
  if (!HasTitleBar(w)) return {};
  const Rect s = StructureRect(w);
  if (SideBar(w)) return {SInt16(s.top + 1), SInt16(s.left + 1), SInt16(s.bottom - 1), SInt16(w.content.left - 1)};
  return {SInt16(s.top + 1), SInt16(s.left + 1), SInt16(w.content.top - 1), SInt16(s.right - 1)};
}

// An empty rectangle means no box. In a 19-high bar the 12-pixel box starts (19 - 12) / 2 = 3
// below the bar's top; a side bar is 11 wide, which leaves the 9-pixel box one pixel on either
// side.
Rect CloseBoxRect(const WindowRecord& w) {
  if (!(w.attributes & kWindowCloseBoxAttribute)) return {};
  const Rect bar = TitleBarRect(w);
  if (bar.Empty()) return {};
  if (SideBar(w)) return {SInt16(bar.top + 1), SInt16(bar.left + 1), SInt16(bar.top + 1 + kSmallBoxSize),
                          SInt16(bar.left + 1 + kSmallBoxSize)};
  const SInt16 size = w.windowClass == kFloatingWindowClass ? kSmallBoxSize : kBoxSize;
  const SInt16 top = SInt16(bar.top + (bar.Height() - size) / 2);
  return {top, SInt16(bar.left + kBoxMargin), SInt16(top + size), SInt16(bar.left + kBoxMargin + size)};
}

Rect ZoomBoxRect(const WindowRecord& w) {
  if (!(w.attributes & kWindowFullZoomAttribute) || SideBar(w)) return {};
  const Rect bar = TitleBarRect(w);
  if (bar.Empty()) return {};
  const SInt16 size = w.windowClass == kFloatingWindowClass ? kSmallBoxSize : kBoxSize;
  const SInt16 top = SInt16(bar.top + (bar.Height() - size) / 2);
  return {top, SInt16(bar.right - kBoxMargin - size), SInt16(top + size), SInt16(bar.right - kBoxMargin)};
}

// The box lies inside the content, not the frame. The max calls shrink it in a tiny window:
// content 10 wide gives a box 10 wide instead of one reaching past the left edge.
Rect GrowBoxRect(const WindowRecord& w) {
  if (!(w.attributes & kWindowResizableAttribute)) return {};
  const Rect& c = w.content;
  return {SInt16(std::max<int>(c.top, c.bottom - kGrowBoxSize)), SInt16(std::max<int>(c.left, c.right - kGrowBoxSize)),
          c.bottom, c.right};
}

void DrawWindowFrame(WindowRecord& w) {
  if (!w.visible || !ScreenExists()) return;
  PortSaver saver;
  SetPort(ManagerPort());
  PenNormal();
  const bool active = w.hilited;
  const UInt32 line = active ? kFrameActive : kFrameInactive;
  const Rect s = StructureRect(w);

  // Confines the painting below to strucVis, so pixels of the structure rectangle outside that
  // region stay untouched.
  SetClip(&w.strucVis);
  if (w.windowClass == kModalWindowClass || w.windowClass == kAlertWindowClass) {
    // This fills the whole rectangle, not just the band, so content inside the clip must be
    // painted after the frame. The second outline, inset by 2, lies on the innermost pixel of the
    // 3-pixel band.
    FrameFill(s, kDialogBand);
    Frame(s, line);
    Frame(FrameInset(s, kDialogFrame - 1, kDialogFrame - 1), line);
  } else {
    Frame(s, line);
  }

  const Rect bar = TitleBarRect(w);
  if (!bar.Empty()) {
    FrameFill(bar, active ? kBarActive : kBarInactive);
    // The line between the bar and the content.
    if (SideBar(w)) FrameFill({bar.top, bar.right, bar.bottom, SInt16(bar.right + 1)}, line);
    else FrameFill({bar.bottom, bar.left, SInt16(bar.bottom + 1), bar.right}, line);
    // Boxes show only on the active window, as the user can act on them there.
    const Rect close = CloseBoxRect(w), zoom = ZoomBoxRect(w);
    if (active && !close.Empty()) DrawBox(close, w.pressedPart == inGoAway, line);
    if (active && !zoom.Empty()) {
      const bool pressed = w.pressedPart == inZoomIn || w.pressedPart == inZoomOut;
      DrawBox(zoom, pressed, line);
      // A smaller rectangle, 7 wide and 6 high, sharing the box's top-left corner. It also fits
      // the 9-pixel box of floating windows.
      Frame({zoom.top, zoom.left, SInt16(zoom.top + kBoxSize / 2), SInt16(zoom.left + kBoxSize / 2 + 1)}, line);
    }
    if (!SideBar(w) && !w.title.empty()) {
      TextFont(systemFont);
      TextSize(w.windowClass == kFloatingWindowClass ? kTitleTextSize - 2 : kTitleTextSize);
      TextFace(normal);
      TextMode(srcOr);
      FontInfo fi;
      GetFontInfo(&fi);
      // 26 pixels are kept free at both ends whether or not boxes are drawn, so the title does not
      // shift when the window changes between active and inactive.
      const int margin = kBoxMargin * 2 + kBoxSize;
      Rect textArea{bar.top, SInt16(bar.left + margin), bar.bottom, SInt16(bar.right - margin)};
      const int width = TextWidth(w.title);
      // Centres the title but holds its start at the text area's left edge, so a long one loses
      // its end. In a bar from 0 to 200, a title 100 wide starts at 50; one 180 wide would start
      // at 10, so it is moved to 26 and cut at 174.
      const int h = std::max<int>(textArea.left, (bar.left + bar.right - width) / 2);
      // The baseline that centres ascent plus descent: with a bar 19 high, ascent 12 and descent 3
      // it lies 14 below the bar's top, leaving 2 pixels above and below.
      const int v = bar.top + (bar.Height() + fi.ascent - fi.descent) / 2;
      Region clip;
      RectRgn(&clip, &textArea);
      // SetClip replaces the clip instead of narrowing it, so strucVis has to be intersected in
      // again.
      SectRgn(&clip, &w.strucVis, &clip);
      SetClip(&clip);
      FrameFore(active ? 0x000000 : kTitleInactive);
      MoveTo(SInt16(h), SInt16(v));
      DrawText(w.title);
    }
  }
  // Opens the manager port's clip again, so that later drawing there is not held to this window's
  // region.
  ClipRect(&kWideOpenRect);
  PenNormal();
  FrameFore(0);
}

// Works on the content area, clipped to contVis, so it has to follow whatever paints the content.
// An inactive window still gets the background fill, which wipes out a grip drawn while it was
// active.
void DrawGrowIcon(WindowRef window) {
  if (!IsValidWindowPtr(window) || !window->visible || !ScreenExists()) return;
  const Rect box = GrowBoxRect(*window);
  if (box.Empty()) return;
  PortSaver saver;
  SetPort(ManagerPort());
  PenNormal();
  SetClip(&window->contVis);
  FrameFill(box, window->contentColor);
  if (window->hilited) {
    // Three short diagonals: the grip.
    FrameFore(kGrowLines);
    for (int i = 0; i < 3; ++i) {
      // d runs 4, 8, 12; the longest diagonal starts 14 pixels from the right edge, just inside
      // the full 15-pixel box.
      const int d = 4 + i * 4;
      MoveTo(SInt16(box.right - 2 - d), SInt16(box.bottom - 2));
      LineTo(SInt16(box.right - 2), SInt16(box.bottom - 2 - d));
    }
  }
  ClipRect(&kWideOpenRect);
  FrameFore(0);
}

}  // namespace plat
