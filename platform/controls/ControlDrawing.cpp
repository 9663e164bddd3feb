// The controls' one plain look: black outlines, a light face, pressed parts
// dark with white marks, inactive controls in grey with no marks to press.

#include <algorithm>
#include <string>

#include "platform/controls/Controls_p.h"
#include "platform/draw/Fonts.h"
#include "platform/draw/Region.h"
#include "platform/draw/Shapes.h"

namespace plat {
namespace {

constexpr RGBColor kInk{0, 0, 0};
constexpr RGBColor kDimInk{0x8080, 0x8080, 0x8080};
constexpr RGBColor kFace{0xF0F0, 0xF0F0, 0xF0F0};
constexpr RGBColor kPressedFace{0x4040, 0x4040, 0x4040};
constexpr RGBColor kPaper{0xFFFF, 0xFFFF, 0xFFFF};
constexpr RGBColor kTrack{0xD8D8, 0xD8D8, 0xD8D8};

constexpr int kButtonCorner = 10;
constexpr int kMarkBoxSize = 12;  // the box of a check box, the circle of a radio button
constexpr int kMarkTitleGap = 6;
constexpr int kPopupArrowWidth = 16;
constexpr int kPopupTextInset = 8;

// What drawing a control changes in the port, put back afterwards.
class PortState {
 public:
  PortState() {
    port = GetPort();
    GetPenState(&pen);
    GetForeColor(&fore);
    GetBackColor(&back);
    GetClip(&clip);
    font = GetPortTextFont(port);
    size = GetPortTextSize(port);
    face = GetPortTextFace(port);
    mode = GetPortTextMode(port);
  }
  // The setters act on the current port, so the port that was current at construction must be
  // current again by now.
  ~PortState() {
    SetPenState(&pen);
    RGBForeColor(&fore);
    RGBBackColor(&back);
    SetClip(&clip);
    TextFont(font);
    TextSize(size);
    TextFace(face);
    TextMode(mode);
  }
  PortState(const PortState&) = delete;
  PortState& operator=(const PortState&) = delete;

  // Drawing limited to `r` within the caller's clip.
  void ClipTo(const Rect& r) {
    Region limited(r);
    // Intersects with the clip saved at construction, not the one now set, so a second call
    // replaces the first limit instead of narrowing it further.
    SectRgn(&limited, &clip, &limited);
    SetClip(&limited);
  }

 private:
  GrafPtr port = nullptr;
  PenState pen;
  RGBColor fore, back;
  Region clip;
  SInt16 font = 0, size = 0, mode = srcOr;
  Style face = normal;
};

// Negative amounts grow the rectangle, which is how the default ring gets its place outside the
// button.
Rect Inset(Rect r, int dh, int dv) {
  return {SInt16(r.top + dv), SInt16(r.left + dh), SInt16(r.bottom - dv), SInt16(r.right - dh)};
}

void Fill(const Rect& r, const RGBColor& color) {
  RGBForeColor(&color);
  PaintRect(&r);
}

void Frame(const Rect& r, const RGBColor& color) {
  RGBForeColor(&color);
  FrameRect(&r);
}

// Sets the title font: the system font, the owner's font with useWFont, or
// the system font at a smaller size for the smaller variants.
void UseTitleFont(const ControlRecord& c) {
  // Leaves font, size and style as the caller set them in the port.
  if (UsesWindowFont(c.procID)) return;
  TextFont(systemFont);
  TextFace(normal);
  switch (c.size) {
    case kControlSizeSmall:
      TextSize(10);
      break;
    case kControlSizeMini:
      TextSize(9);
      break;
    default:
      TextSize(kSystemFontSize);
      break;
  }
}

// The baseline that centres one line of text in `r`.
SInt16 CentredBaseline(const Rect& r) {
  FontInfo info;
  GetFontInfo(&info);
  // With top 10, height 20, ascent 12 and descent 3, the 5 spare pixels put 2 above the text, and
  // the baseline is 10 + 2 + 12 = 24.
  return SInt16(r.top + (r.Height() - info.ascent - info.descent) / 2 + info.ascent);
}

void DrawTitle(std::string_view text, int h, SInt16 baseline, const RGBColor& color) {
  RGBForeColor(&color);
  // srcOr paints only the letters, so the face already drawn stays visible between them.
  TextMode(srcOr);
  MoveTo(SInt16(h), baseline);
  DrawText(text);
}

void PaintTriangle(Point a, Point b, Point c, const RGBColor& color) {
  RGBForeColor(&color);
  // The first point is repeated at the end to close the outline.
  PolyHandle poly = NewPoly({a, b, c, a});
  PaintPoly(poly);
  KillPoly(poly);
}

void DrawPushButton(const ControlRecord& c, PortState& state) {
  // Three states come from one field: inactive, active and at rest, or pressed, which is any other
  // part code.
  const bool active = c.hilite != kControlInactivePart;
  const bool pressed = active && c.hilite != kControlActive;
  if (IsDefaultButton(c) && active) {
    // The ring lies outside c.rect, so the clip has to be widened for it; it is limited to the
    // button again before the erase below, which would otherwise be free to touch the ring.
    state.ClipTo(Inset(c.rect, -kDefaultRingOutset, -kDefaultRingOutset));
    const Rect ring = Inset(c.rect, -kDefaultRingOutset, -kDefaultRingOutset);
    RGBForeColor(&kInk);
    PenSize(2, 2);
    FrameRoundRect(&ring, kButtonCorner + 6, kButtonCorner + 6);
    PenSize(1, 1);
  }
  state.ClipTo(c.rect);
  // The rounded shape leaves the corners of the rectangle uncovered, and erasing gives them the
  // caller's background.
  EraseRect(&c.rect);
  RGBForeColor(pressed ? &kPressedFace : &kFace);
  PaintRoundRect(&c.rect, kButtonCorner, kButtonCorner);
  RGBForeColor(active ? &kInk : &kDimInk);
  FrameRoundRect(&c.rect, kButtonCorner, kButtonCorner);
  // The font must be set before the title is measured, since TextWidth and CentredBaseline depend
  // on it. A title wider than the button starts left of its edge and is clipped at both ends.
  UseTitleFont(c);
  const int width = TextWidth(c.title);
  DrawTitle(c.title, c.rect.left + (c.rect.Width() - width) / 2, CentredBaseline(c.rect),
            pressed ? kPaper : active ? kInk : kDimInk);
}

void DrawMarkButton(const ControlRecord& c, PortState& state) {
  const bool active = c.hilite != kControlInactivePart;
  const bool pressed = active && c.hilite != kControlActive;
  const RGBColor& ink = active ? kInk : kDimInk;
  state.ClipTo(c.rect);
  EraseRect(&c.rect);
  // Centres the box in the control's height: in a control 18 high with its top at 100, it runs
  // from 103 to 115.
  const SInt16 top = SInt16(c.rect.top + (c.rect.Height() - kMarkBoxSize) / 2);
  const Rect box{top, c.rect.left, SInt16(top + kMarkBoxSize), SInt16(c.rect.left + kMarkBoxSize)};
  const bool radio = KindOf(c.procID) == ControlKind::radio;
  if (radio) {
    RGBForeColor(&kPaper);
    PaintOval(&box);
    RGBForeColor(&ink);
    // A press shows as a thicker outline. The pen goes back to one pixel before the mark is drawn,
    // so the mark looks the same pressed or not.
    PenSize(pressed ? 2 : 1, pressed ? 2 : 1);
    FrameOval(&box);
    PenSize(1, 1);
    // Any value but 0 fills a radio button, whereas a check box tells 1 from higher values.
    if (c.value != 0) {
      // Three pixels off each side of the 12 pixel box leave a dot 6 across.
      const Rect dot = Inset(box, 3, 3);
      PaintOval(&dot);
    }
  } else {
    Fill(box, kPaper);
    RGBForeColor(&ink);
    PenSize(pressed ? 2 : 1, pressed ? 2 : 1);
    FrameRect(&box);
    PenSize(1, 1);
    if (c.value == 1) {
      // A cross from corner to corner inside the box.
      MoveTo(SInt16(box.left + 2), SInt16(box.top + 2));
      // The pen hangs below and to the right of its point, so the line ends at right - 3: in a box
      // from 0 to 12 it covers pixels 2 to 9, with 2 left free on either side.
      LineTo(SInt16(box.right - 3), SInt16(box.bottom - 3));
      MoveTo(SInt16(box.right - 3), SInt16(box.top + 2));
      LineTo(SInt16(box.left + 2), SInt16(box.bottom - 3));
    } else if (c.value > 1) {
      // Mixed: a bar across the middle.
      const Rect bar{SInt16(box.top + 5), SInt16(box.left + 3), SInt16(box.top + 7), SInt16(box.right - 3)};
      // Rows 5 and 6 of the 12, which leaves 5 above and 5 below.
      PaintRect(&bar);
    }
  }
  UseTitleFont(c);
  DrawTitle(c.title, box.right + kMarkTitleGap, CentredBaseline(c.rect), ink);
}

void DrawArrow(const Rect& r, bool vertical, bool towardsStart, bool pressed, bool active) {
  Fill(Inset(r, 1, 1), pressed ? kPressedFace : kFace);
  Frame(r, kInk);
  if (!active) return;
  const int ch = (r.left + r.right) / 2, cv = (r.top + r.bottom) / 2;
  // A quarter of the shorter side, but at least 1 so that a tiny button still gets a mark.
  const int half = std::max(1, std::min(r.Width(), r.Height()) / 4);
  const RGBColor& mark = pressed ? kPaper : kInk;
  // Takes horizontal first, while Point stores vertical first.
  auto pt = [](int h, int v) { return Point{SInt16(v), SInt16(h)}; };
  if (vertical) {
    // Tip and base lie on either side of the centre. In a box from 0 to 16, cv is 8 and half is 4,
    // so an arrow towards the start has its tip at 5 and base at 9, and the other one 11 and 7.
    const int tip = towardsStart ? cv - half / 2 - 1 : cv + half / 2 + 1;
    const int base = towardsStart ? tip + half : tip - half;
    PaintTriangle(pt(ch, tip), pt(ch - half, base), pt(ch + half, base), mark);
  } else {
    const int tip = towardsStart ? ch - half / 2 - 1 : ch + half / 2 + 1;
    const int base = towardsStart ? tip + half : tip - half;
    PaintTriangle(pt(tip, cv), pt(base, cv - half), pt(base, cv + half), mark);
  }
}

void DrawScrollBar(const ControlRecord& c, PortState& state) {
  state.ClipTo(c.rect);
  const bool active = c.hilite != kControlInactivePart;
  if (!active) {
    // An inactive bar is an empty box.
    EraseRect(&c.rect);
    Frame(c.rect, kInk);
    return;
  }
  const BarGeometry g = GetBarGeometry(c);
  Fill(c.rect, kTrack);
  Frame(c.rect, kInk);
  // hilite holds a single part code, so at most one of the two arrows and the thumb is drawn dark.
  DrawArrow(g.up, g.vertical, true, c.hilite == inUpButton, true);
  DrawArrow(g.down, g.vertical, false, c.hilite == inDownButton, true);
  // The track stays bare when the geometry gives no thumb.
  if (!g.thumb.Empty()) {
    // Painted over the track, one pixel in, since the frame covers the edge.
    Fill(Inset(g.thumb, 1, 1), c.hilite == inThumb ? kPressedFace : kFace);
    Frame(g.thumb, kInk);
  }
}

void DrawPopupButton(const ControlRecord& c, PortState& state) {
  const bool active = c.hilite != kControlInactivePart;
  const bool pressed = active && c.hilite != kControlActive;
  state.ClipTo(c.rect);
  EraseRect(&c.rect);
  RGBForeColor(pressed ? &kPressedFace : &kFace);
  PaintRoundRect(&c.rect, 6, 6);
  RGBForeColor(active ? &kInk : &kDimInk);
  FrameRoundRect(&c.rect, 6, 6);
  const RGBColor& ink = pressed ? kPaper : active ? kInk : kDimInk;
  const Rect arrow{c.rect.top, SInt16(c.rect.right - kPopupArrowWidth), c.rect.bottom, c.rect.right};
  const int ch = (arrow.left + arrow.right) / 2 - 1, cv = (arrow.top + arrow.bottom) / 2;
  // Points down, 8 wide and 4 high, around a centre one pixel left of the arrow area's middle.
  PaintTriangle({SInt16(cv - 2), SInt16(ch - 4)}, {SInt16(cv - 2), SInt16(ch + 4)}, {SInt16(cv + 2), SInt16(ch)},
                ink);
  std::string text;
  // A value of 0 or less, or one without item text, leaves just the face and the arrow.
  if (c.value > 0 && PopupItemText(c.menuID, c.value, &text)) {
    UseTitleFont(c);
    // Stops the text at the arrow area, so a long item is cut there instead of running under the
    // arrow, and keeps it off the outline.
    state.ClipTo(Inset({c.rect.top, c.rect.left, c.rect.bottom, arrow.left}, 1, 1));
    DrawTitle(text, c.rect.left + kPopupTextInset, CentredBaseline(c.rect), ink);
  }
}

}  // namespace

void DrawControlNow(const ControlRecord& c) {
  if (!GetPort() || c.rect.Empty()) return;
  // Lives until the function returns, so its destructor restores the port after whichever drawing
  // routine ran. It is made after the check above because it reads from the port.
  PortState state;
  // The background stays the caller's: a modal dialog erases in its own grey.
  PenNormal();
  switch (KindOf(c.procID)) {
    case ControlKind::button:
      DrawPushButton(c, state);
      break;
    case ControlKind::checkBox:
    case ControlKind::radio:
      DrawMarkButton(c, state);
      break;
    case ControlKind::scrollBar:
      DrawScrollBar(c, state);
      break;
    case ControlKind::popup:
      DrawPopupButton(c, state);
      break;
  }
}

}  // namespace plat
