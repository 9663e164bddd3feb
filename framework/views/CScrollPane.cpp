/*
 * Keeps a panorama and up to two scroll bars at the same position. Input enters through BarAction
 * or BarThumb, which find the pane through the bar's supervisor; the pane turns the part or the
 * thumb's movement into surface units and hands them to the panorama through DoScroll. In the
 * other direction AdjustScrollMax caches the extent and span and derives the divisors, and
 * Calibrate divides the panorama's position by them. AdjustScrollMax therefore has to run before
 * Calibrate, and again when the extent or span changes, because the arrow, page and thumb
 * arithmetic reads the cached numbers.
 */
#include "framework/views/CScrollPane.h"

#include <algorithm>
#include <climits>

#include "framework/core/GUIScale.h"
#include "framework/views/CPanorama.h"
#include "framework/views/CScrollBar.h"
#include "framework/views/CSizeBox.h"
#include "platform/clock/Ticks.h"

namespace {

// The largest bar value; a longer surface shows in coarser bar units.
constexpr long kBarRange = 32767;

// The pane is looked up as the supervisor, not as the enclosure, so a bar that a subclass hooks
// needs the scroll pane as its supervisor; without a supervisor its callbacks do nothing.
CScrollPane* ScrollPaneOf(CScrollBar* bar) {
  CBureaucrat* boss = bar ? bar->GetSupervisor() : nullptr;
  return boss ? static_cast<CScrollPane*>(boss->GetBasedOn(kClassCScrollPane)) : nullptr;
}

// Called by the platform while an arrow or page area is held.
void BarAction(plat::ControlRef control, plat::ControlPartCode part) {
  if (part == plat::kControlNoPart) return;
  auto* bar = reinterpret_cast<CScrollBar*>(plat::GetControlReference(control));
  CScrollPane* pane = ScrollPaneOf(bar);
  if (!pane) return;
  if (bar->GetOrientation() == kVertical)
    pane->DoVertScroll(part);
  else
    pane->DoHorizScroll(part);
}

void BarThumb(CScrollBar* bar, short delta) {
  CScrollPane* pane = ScrollPaneOf(bar);
  if (!pane) return;
  if (bar->GetOrientation() == kVertical)
    pane->DoThumbDrag(0, delta);
  else
    pane->DoThumbDrag(delta, 0);
}

// An extent of 100000 gives 100000 / 32767 + 1 = 4, so its bar ends near 25000 and fits 16 bits. A
// zero or negative extent gives 1, so BarValue never divides by zero.
short Divisor(long extent) { return short(std::clamp(extent / kBarRange + 1, 1L, long(SHRT_MAX))); }

short BarValue(long units, short divisor) { return short(std::clamp(units / divisor, long(SHRT_MIN), kBarRange)); }

}  // namespace

CScrollPane::CScrollPane() = default;

CScrollPane::CScrollPane(CView* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v,
                         SizingOption hSizing, SizingOption vSizing, bool hasHoriz, bool hasVert, bool hasSizeBox) {
  IScrollPane(enclosure, supervisor, width, height, h, v, hSizing, vSizing, hasHoriz, hasVert, hasSizeBox);
}

CScrollPane::~CScrollPane() {
  // ~CView deletes the subviews only after this body has run, so a panorama that is a subpane
  // would otherwise still point at a half-destroyed pane while it is being deleted.
  if (panorama) panorama->SetScrollPane(nullptr);
  panorama = nullptr;
}

void CScrollPane::IScrollPane(CView* anEnclosure, CBureaucrat* aSupervisor, long aWidth, long aHeight, long h,
                              long v, SizingOption aHSizing, SizingOption aVSizing, bool hasHoriz, bool hasVert,
                              bool hasSizeBox) {
  IPane(anEnclosure, aSupervisor, aWidth, aHeight, h, v, aHSizing, aVSizing);
  panorama = nullptr;
  hStep = vStep = hOverlap = vOverlap = hDivisor = vDivisor = 1;
  wantsClicks = true;

  // The corner is taken by a size box or by two bars meeting there: a pane 200 wide then gets a
  // horizontal bar 185 long.
  const long shorten = hasSizeBox || (hasHoriz && hasVert) ? kScrollBarShortening : 0;
  // The parts scale what they are given, so they get unscaled numbers.
  const long w = GUIScaleDownSize(width), ht = GUIScaleDownSize(height);
  const long left = GUIScaleDownSize(frame.left), top = GUIScaleDownSize(frame.top);
  const long right = GUIScaleDownSize(frame.right), bottom = GUIScaleDownSize(frame.bottom);
  if (hasHoriz) {
    hBar = new CScrollBar(this, this, kHorizontal, w - shorten, left, bottom - kScrollBarThickness);
    HookBar(hBar);
  }
  if (hasVert) {
    vBar = new CScrollBar(this, this, kVertical, ht - shorten, right - kScrollBarThickness, top);
    HookBar(vBar);
  }
  if (hasSizeBox) sizeBox = new CSizeBox(this, this);
}

void CScrollPane::HookBar(CScrollBar* bar) {
  bar->SetActionProc(BarAction);
  bar->SetThumbFunc(BarThumb);
}

void* CScrollPane::GetBasedOn(short classId) {
  return classId == kClassCScrollPane ? this : CPane::GetBasedOn(classId);
}

void CScrollPane::InstallPanorama(CPanorama* aPanorama) {
  if (panorama && panorama != aPanorama) panorama->SetScrollPane(nullptr);
  panorama = aPanorama;
  if (!panorama) return;
  panorama->SetScrollPane(this);
  AdjustScrollMax();
  Calibrate();
}

// These values hold until the next AdjustScrollMax, which raises a step that is below its axis's
// divisor and never lowers one.
void CScrollPane::SetSteps(short h, short v) {
  hStep = h;
  vStep = v;
}

void CScrollPane::GetSteps(short* h, short* v) {
  *h = hStep;
  *v = vStep;
}

void CScrollPane::SetOverlaps(short h, short v) {
  hOverlap = h;
  vOverlap = v;
}

// ---- Keeping the bars in step

void CScrollPane::AdjustScrollMax() {
  if (!panorama) return;
  panorama->GetExtent(&hExtent, &vExtent);
  panorama->GetFrameSpan(&hSpan, &vSpan);
  hDivisor = Divisor(hExtent);
  vDivisor = Divisor(vExtent);
  // A step is never smaller than one bar unit.
  hStep = std::max(hStep, hDivisor);
  vStep = std::max(vStep, vDivisor);
  long hPos = 0, vPos = 0;
  panorama->GetFramePosition(&hPos, &vPos);
  // A panorama scrolled past its end keeps a bar that shows it there.
  if (hBar) hBar->SetMaxValue(BarValue(std::max(hPos, hExtent - hSpan), hDivisor));
  // With an extent of 1000 and a span of 300 the maximum is 700; at position 800 it becomes 800,
  // or the bar could not show that position.
  if (vBar) vBar->SetMaxValue(BarValue(std::max(vPos, vExtent - vSpan), vDivisor));
}

void CScrollPane::Calibrate() {
  if (!panorama) return;
  long hPos = 0, vPos = 0;
  panorama->GetFramePosition(&hPos, &vPos);
  if (hBar) hBar->SetValue(BarValue(hPos, hDivisor));
  if (vBar) vBar->SetValue(BarValue(vPos, vDivisor));
}

// ---- Arrows, page areas and the thumb

long CScrollPane::ArrowOrPageDelta(short part, short step, long span, short overlap, long extent, long pos) {
  long delta = 0;
  switch (part) {
    case plat::inUpButton:
      delta = -step;
      break;
    case plat::inDownButton:
      delta = step;
      break;
    case plat::inPageUp:
      // The wait comes before the page is scrolled, so the first page of a press is delayed as
      // well.
      plat::Delay(kPageScrollDelay);
      // The bound of -1 keeps the page moving backwards even when the overlap is as large as the
      // span.
      delta = std::min(-(span - overlap), -1L);
      break;
    case plat::inPageDown:
      plat::Delay(kPageScrollDelay);
      delta = std::max(span - overlap, 1L);
      break;
    default:
      return 0;
  }
  // Cuts the movement at the ends of the surface. With extent 1000, span 300 and position 600, a
  // page of 280 shrinks to the 100 units left. A panorama already beyond the end it is heading for
  // gets 0, not a jump back.
  if (delta > 0) {
    const long room = extent - pos - span;
    delta = room < 0 ? 0 : std::min(delta, room);
  } else {
    delta = pos < 0 ? 0 : std::max(delta, -pos);
  }
  return delta;
}

void CScrollPane::ScrollByPart(bool horiz, short part) {
  if (!panorama) return;
  short hs = 1, vs = 1;
  // Arrow steps are asked of the panorama; this pane's own hStep and vStep are not read here.
  panorama->GetSteps(&hs, &vs);
  long hPos = 0, vPos = 0;
  panorama->GetFramePosition(&hPos, &vPos);
  const long delta = horiz ? ArrowOrPageDelta(part, hs, hSpan, hOverlap, hExtent, hPos)
                           : ArrowOrPageDelta(part, vs, vSpan, vOverlap, vExtent, vPos);
  if (delta == 0) return;
  if (horiz)
    DoScroll(delta, 0);
  else
    DoScroll(0, delta);
  // The maximum depends on the position as well as the extent, so it is taken again after the
  // scroll and before the value is set.
  AdjustScrollMax();
  Calibrate();
  // The platform goes on drawing the bar while the mouse is held.
  if (CScrollBar* bar = horiz ? hBar : vBar) bar->Prepare();
}

void CScrollPane::DoHorizScroll(short part) { ScrollByPart(true, part); }

void CScrollPane::DoVertScroll(short part) { ScrollByPart(false, part); }

void CScrollPane::DoThumbDrag(short h, short v) {
  if (!panorama) return;
  long hPos = 0, vPos = 0;
  panorama->GetFramePosition(&hPos, &vPos);
  // The ends snap exactly to the home position and to the end, whatever the
  // divisor rounded; hPos and vPos count from the home position.
  auto along = [](short moved, CScrollBar* bar, long pos, long extent, long span, short divisor) -> long {
    // The bar already holds the value the thumb was dropped at, while pos is still the panorama's
    // position before the drag.
    if (moved == 0 || !bar) return 0;
    const short value = bar->GetValue();
    if (value == bar->GetMinValue()) return -pos;
    // With extent 100000, span 501 and divisor 4 the bar's maximum is 99499 / 4 = 24874, which
    // multiplied back gives only 99496; the subtraction reaches 99499.
    if (value == bar->GetMaxValue()) return std::max(0L, extent - span - pos);
    return long(moved) * divisor;
  };
  const long dh = along(h, hBar, hPos, hExtent, hSpan, hDivisor);
  const long dv = along(v, vBar, vPos, vExtent, vSpan, vDivisor);
  if (dh != 0 || dv != 0) DoScroll(dh, dv);
}

// Arrows, pages and the thumb all come through here, so an override sees each of these scrolls.
void CScrollPane::DoScroll(long dh, long dv) {
  if (panorama) panorama->Scroll(dh, dv, true);
}

// ---- Geometry

void CScrollPane::GetInterior(LongRect* r) {
  *r = frame;
  InsetLongRect(r, 1, 1);
  long w = 0, h = 0;
  if (hBar) {
    hBar->GetLengths(&w, &h);
    // One unit less than the bar, because the inset has already taken one: a bar 16 high moves the
    // bottom edge up by 16 in total.
    r->bottom -= std::int32_t(h - 1);
  }
  if (vBar) {
    vBar->GetLengths(&w, &h);
    r->right -= std::int32_t(w - 1);
  }
}

void CScrollPane::ChangeSize(Rect* delta, bool redraw) {
  CPane::ChangeSize(delta, redraw);
  // The resize comes first because it can change the span, on which both the maxima and the values
  // depend.
  AdjustScrollMax();
  Calibrate();
}
