/*
 * Draws a slider and turns pointer positions into values. SetBarRect derives the bar and its inset
 * track from the frame, SetKnobRect places the knob on that track, and ValueFromPosition maps the
 * other way. A click reaches SetValue directly or through DragKnob; SetValue clamps, moves the
 * knob and repaints, and the click handlers do the broadcasting. The three rectangles are shared
 * by hit testing and drawing, so the bar has to be worked out before the knob.
 */
#include "ui/controls/CSlider.h"

#include <algorithm>
#include <string>

#include "framework/app/AppGlobals.h"
#include "framework/core/GUIScale.h"
#include "platform/draw/Draw.h"
#include "platform/events/Events.h"
#include "ui/controls/ControlClassIds.h"
#include "ui/controls/RectOps.h"

namespace {

constexpr long kThickness = 23;
constexpr long kLabelRoom = 10;
constexpr short kTrackInset = 11;
constexpr short kSliderKnobWidth = 12;
constexpr short kKnobHalf = 6;
const RGBColor kGroove{0x6000, 0x6000, 0x6000};
const RGBColor kBlack{0, 0, 0};

void MoveLine(short h, short v, short dh, short dv) {
  plat::MoveTo(h, v);
  plat::Line(dh, dv);
}

}  // namespace

CSlider::CSlider(CView* enclosure, CBureaucrat* supervisor, short orientation, long length, long h, long v)
    : CPane(enclosure, supervisor, orientation == kHorizontal ? length : kThickness,
            orientation == kVertical ? length : kThickness, h, v, sizFIXEDSTICKY, sizFIXEDSTICKY),
      orientation(static_cast<unsigned char>(orientation)) {}

void* CSlider::GetBasedOn(short classId) {
  if (classId == kClassCSlider) return this;
  return CPane::GetBasedOn(classId);
}

// The height test is what limits the growth to one time. Without scaling, 23 becomes 33 on the
// first labelled call and no longer matches on the next.
void CSlider::SetDivisions(short major, bool majorLbl, short minor, bool minorLbl) {
  majorDivisions = major;
  majorLabels = majorLbl;
  minorDivisions = minor;
  minorLabels = minorLbl;
  if ((majorLbl || minorLbl) && orientation == kHorizontal && height == GUIScaleSize(kThickness)) {
    Rect grow{0, 0, short(GUIScaleSize(kLabelRoom)), 0};
    ChangeSize(&grow, false);
  }
}

// A frame 200 wide at 0, 0 gives a bar from 1 to 199 and a track from 12 to 188. The inset leaves
// room for half the knob beyond either end of the track.
void CSlider::SetBarRect() {
  barRect = {short(frame.top + 6), short(frame.left + 1), short(frame.top + 18), short(frame.right - 1)};
  trackRect = barRect;
  trackRect.left = short(trackRect.left + kTrackInset);
  trackRect.right = short(trackRect.right - kTrackInset);
}

void CSlider::SetKnobRect() {
  // Half a knob left of the track's start, so that the knob's middle marks the value. With a track
  // from 12 to 188 and a range of 0 to 100, value 50 gives 6 + 50 * 176 / 100 = 94, a knob from 94
  // to 106 centred on 100.
  long x = trackRect.left - kKnobHalf;
  // An empty range would divide by zero. In that case, and when the slider takes no clicks, the
  // knob rests at the start of the track.
  if (maxValue != minValue && wantsClicks)
    x += long(value - minValue) * (trackRect.right - trackRect.left) / (maxValue - minValue);
  knobRect = {short(frame.top + 1), short(x), short(frame.top + 23), short(x + kSliderKnobWidth)};
}

short CSlider::ValueFromPosition(short pos) const {
  const long range = maxValue - minValue;
  const bool vertical = orientation == kVertical;
  const long start = vertical ? trackRect.top : trackRect.left;
  const long width = vertical ? trackRect.bottom - trackRect.top : trackRect.right - trackRect.left;
  // Both would be divisors below; the minimum is the answer when there is no track or no range.
  if (width <= 0 || range == 0) return minValue;
  // Half a step in pixels, added so that a position rounds to the nearest value. For a track of
  // 176 and a range of 10 it is 17 / 2 = 8: 80 pixels along gives 10 * 88 / 176 = 5, and 79 still
  // gives 4. Positions off the track give values outside the range, which SetValue clamps.
  const long halfStep = (width / range) / 2;
  // Counted from the minimum, as the knob's place is: a click where the knob
  // stands gives the knob's value for any minimum.
  return short(minValue + (range * (halfStep + pos - start)) / width);
}

// The knob's place is not worked out here; DrawKnob does that when the refresh is drawn.
void CSlider::SetMaxValue(short v) {
  if (v == maxValue) return;
  maxValue = v;
  Refresh();
}

void CSlider::SetMinValue(short v) {
  if (v == minValue) return;
  minValue = v;
  Refresh();
}

void CSlider::SetValue(short v) {
  // The upper bound is never below the lower, as std::clamp requires, even while the two limits
  // are being set one after the other. With minimum 5 and maximum still 0, any value becomes 5.
  v = std::clamp<short>(v, minValue, std::max(minValue, maxValue));
  if (v == value) return;
  value = v;
  // Nothing is on screen to repaint, but the knob's rectangle still has to follow the value.
  if (!ReallyVisible()) {
    SetKnobRect();
    return;
  }
  if (!IsActive()) {
    SetKnobRect();
    Refresh();
    return;
  }
  // Copied first, since SetKnobRect overwrites the rectangle that must now be cleaned up.
  const Rect old = knobRect;
  SetKnobRect();
  Prepare();
  // Only what the knob leaves is redrawn: the clip is its old place less the
  // new one, above and below the bar erased and the bar's lines put back.
  plat::RgnHandle saved = plat::NewRgn();
  plat::RgnHandle oldRgn = plat::NewRgn();
  plat::RgnHandle newRgn = plat::NewRgn();
  plat::GetClip(saved);
  plat::RectRgn(oldRgn, &old);
  plat::RectRgn(newRgn, &knobRect);
  // A knob moving from 94-106 to 100-112 leaves the strip 94-100 in oldRgn. Cutting it with the
  // saved clip next keeps the drawing inside what was allowed before.
  plat::DiffRgn(oldRgn, newRgn, oldRgn);
  plat::SectRgn(oldRgn, saved, oldRgn);
  plat::SetClip(oldRgn);
  const Rect above{old.top, old.left, barRect.top, old.right};
  const Rect below{barRect.bottom, old.left, old.bottom, old.right};
  plat::EraseRect(&above);
  plat::EraseRect(&below);
  DrawBar(true);
  // The temporary clip leaves out the knob's new place, so it must be undone before DrawKnob or
  // the new knob would be cut away.
  plat::SetClip(saved);
  plat::DisposeRgn(saved);
  plat::DisposeRgn(oldRgn);
  plat::DisposeRgn(newRgn);
  DrawKnob();
}

// The order matters: the base class settles the frame, the bar and track come from the frame, and
// the knob comes from the track.
void CSlider::ChangeSize(Rect* delta, bool redraw) {
  CPane::ChangeSize(delta, redraw);
  SetBarRect();
  SetKnobRect();
}

void CSlider::DoClick(EventRef /*event*/, Point where, short /*modifiers*/, long /*when*/) {
  if (!IsActive()) return;
  const short before = value;
  // The knob lies over the bar, so it is tested first; otherwise pressing it would count as a
  // click on the bar.
  if (InRect(where, knobRect)) {
    DragKnob();
  } else if (InRect(where, barRect)) {
    SetValue(ValueFromPosition(orientation == kVertical ? where.v : where.h));
  }
  // After a drag this comes on top of the notices DragKnob sent on the way. A drag that ends at
  // its starting value sends none here.
  if (value != before) BroadcastChange(kSliderChanged, nullptr);
}

void CSlider::DragKnob() {
  while (plat::StillDown()) {
    // Repeated each round because listeners to the broadcast below may have drawn elsewhere, and
    // GlobalToLocal depends on the current port.
    Prepare();
    Point mouse;
    plat::GetGlobalMouse(&mouse);
    plat::GlobalToLocal(&mouse);
    const short before = value;
    SetValue(ValueFromPosition(orientation == kVertical ? mouse.v : mouse.h));
    if (value != before) BroadcastChange(kSliderChanged, nullptr);
  }
}

void CSlider::Draw(Rect* /*area*/) {
  Prepare();
  DrawBar(false);
  DrawKnob();
}

void CSlider::RedrawNow() {
  if (!ReallyVisible()) return;
  Prepare();
  // The knob's old place is erased before DrawKnob works out a new one, since a change in
  // wantsClicks can send the knob to or from the track's start.
  const Rect old = knobRect;
  plat::EraseRect(&old);
  DrawBar(false);
  DrawKnob();
}

void CSlider::SetWantsClicks(bool wants) {
  const bool changed = wants != wantsClicks;
  CPane::SetWantsClicks(wants);
  if (changed) RedrawNow();
}

void CSlider::Activate() {
  // The state is read before and after the base call so that a call that changes nothing causes no
  // redraw. The groove in DrawBar is filled just while the slider is active.
  const bool was = IsActive();
  CPane::Activate();
  if (was != IsActive() && ReallyVisible()) Refresh();
}

void CSlider::Deactivate() {
  const bool was = IsActive();
  CPane::Deactivate();
  if (was != IsActive() && ReallyVisible()) Refresh();
}

void CSlider::DrawBar(bool linesOnly) {
  const bool grey = !wantsClicks;
  if (grey) plat::PenPat(&plat::kGrayPattern);
  const bool horizontal = orientation != kVertical;
  const short ovalW = horizontal ? 10 : 15;
  const short ovalH = horizontal ? 15 : 10;
  const short inset = horizontal ? 10 : 15;
  Rect r = barRect;
  if (SystemHas(kSysColorDrawing)) plat::RGBBackColor(&plat::kRGBWhite);
  if (!linesOnly) plat::EraseRoundRect(&r, ovalW, ovalH);
  // When a moved knob is being cleaned up, just the straight parts of the top and bottom edges are
  // put back; the inset keeps them off the rounded ends.
  if (linesOnly) {
    MoveLine(short(r.left + inset), r.top, short(r.right - r.left - 2 * inset), 0);
    MoveLine(short(r.left + inset), short(r.bottom - 1), short(r.right - r.left - 2 * inset), 0);
  } else {
    plat::FrameRoundRect(&r, ovalW, ovalH);
  }
  InsetR(&r, 2, 2);
  if (IsActive()) {
    plat::RGBForeColor(&kGroove);
    plat::PaintRoundRect(&r, short(ovalW - 4), short(ovalH - 4));
    plat::RGBForeColor(&kBlack);
  }
  const short w = short(r.right - r.left), h = short(r.bottom - r.top);
  // Traces the inner outline with relative strokes: down the left side, along the bottom, up the
  // right side and back along the top, with three short strokes to a corner. For a height of 8 the
  // side is h - 7 = 1, so the pen goes from 3 below the top to 7, the last row. Changing one
  // stroke shifts those after it.
  plat::MoveTo(r.left, short(r.top + 3));
  plat::Line(0, short(h - 7));
  plat::Line(1, 1);
  plat::Line(0, 1);
  plat::Line(1, 1);
  plat::Line(short(w - 5), 0);
  plat::Line(1, -1);
  plat::Line(0, -1);
  plat::Line(1, -1);
  plat::Line(0, short(-(h - 7)));
  plat::Line(-1, -1);
  plat::Line(0, -1);
  plat::Line(-1, -1);
  plat::Line(short(-(w - 5)), 0);
  plat::Line(-1, 1);
  plat::Line(0, 1);
  if (minorDivisions != 0) DrawDivisions(minorDivisions, 3, minorLabels);
  if (majorDivisions != 0) DrawDivisions(majorDivisions, 1, majorLabels);
  if (grey) plat::PenPat(&plat::kBlackPattern);
}

void CSlider::DrawDivisions(short count, short tickLength, bool labels) {
  if (count <= 0) return;
  if (labels) {
    plat::TextFont(plat::kFontGeneva);
    GUITextSize(9);
  }
  const long range = maxValue - minValue;
  const bool horizontal = orientation != kVertical;
  const long span = horizontal ? trackRect.right - trackRect.left : trackRect.bottom - trackRect.top;
  // Dividing by count - 1 puts the first and last ticks on the ends of the track. Five divisions
  // on a span of 176 with a range of 0 to 100 stand at 0, 44, 88, 132 and 176, numbered 0, 25, 50,
  // 75 and 100.
  for (short i = 0; i < count; ++i) {
    // One division has no spacing to share out: its tick stands at the start.
    const long offset = count == 1 ? 0 : span * i / (count - 1);
    const long number = count == 1 ? 0 : range * i / (count - 1);
    const std::string text = std::to_string(number);
    if (horizontal) {
      const short x = short(trackRect.left - 1 + offset);
      MoveLine(x, trackRect.bottom, 0, tickLength);
      if (labels) {
        // Relative to the end of the tick just drawn: back by half the text's width to centre the
        // number under it.
        plat::Move(short(-(plat::TextWidth(text) / 2 - 1)), 10);
        plat::DrawText(text);
      }
    } else {
      const short y = short(trackRect.top + offset);
      MoveLine(trackRect.right, y, tickLength, 0);
      if (labels) {
        plat::Move(1, -3);
        plat::DrawText(text);
      }
    }
  }
}

void CSlider::DrawKnob() {
  // Worked out again here so that a changed minimum, maximum or wantsClicks shows in the next
  // drawing.
  SetKnobRect();
  const bool grey = !wantsClicks;
  if (grey) plat::PenPat(&plat::kGrayPattern);
  const Rect k = knobRect;
  const short height = short(k.bottom - k.top);
  RGBColor fore, back;
  plat::GetForeColor(&fore);
  plat::GetBackColor(&back);
  const bool colour = SystemHas(kSysColorDrawing);
  // The corner pixels outside the rounded knob are painted in the background colour first,
  // clearing what showed there.
  plat::RGBForeColor(colour ? &back : &plat::kRGBWhite);
  MoveLine(k.left, short(k.top + 1), 0, -1);
  plat::Line(2, 0);
  MoveLine(short(k.right - 1), short(k.top + 1), 0, -1);
  plat::Line(-2, 0);
  MoveLine(k.left, short(k.bottom - 2), 0, 1);
  plat::Line(2, 0);
  MoveLine(short(k.right - 1), short(k.bottom - 2), 0, 1);
  plat::Line(-2, 0);
  Rect inner = k;
  InsetR(&inner, 2, 0);
  plat::RGBBackColor(&plat::kRGBWhite);
  plat::EraseRoundRect(&inner, 5, 5);
  plat::RGBForeColor(&plat::kRGBWhite);
  MoveLine(short(inner.left - 1), short(k.top + 2), 0, short(height - 5));
  MoveLine(inner.right, short(k.top + 2), 0, short(height - 5));
  // On a colour screen this also restores the caller's foreground; the background is put back at
  // the end.
  plat::RGBForeColor(colour ? &fore : &kBlack);
  plat::FrameRoundRect(&inner, 5, 5);
  MoveLine(short(inner.left - 1), short(k.top + 1), -1, 1);
  plat::Line(0, short(height - 5));
  plat::Line(1, 1);
  MoveLine(inner.right, short(k.top + 1), 1, 1);
  plat::Line(0, short(height - 5));
  plat::Line(-1, 1);
  plat::RGBBackColor(&back);
  if (grey) plat::PenPat(&plat::kBlackPattern);
}
