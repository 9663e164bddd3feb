/*
 * Moves a frame over a larger surface and keeps position, frame, aperture and origin in step.
 * Positions and bounds are in units, the frame in pixels, and the scales convert between them.
 * ScrollTo, AutoScroll and PrintPage all end in Scroll, which does not inform the scroll pane;
 * ScrollTo and AutoScroll do that afterwards. Wheel and page keys go the other way, to the scroll
 * pane. Printing runs AboutToPrint, PrintPage for a page, then DonePrinting, which returns to the
 * position saved at the start.
 */
#include "framework/views/CPanorama.h"

#include <algorithm>
#include <cstdlib>

#include "framework/documents/CPrinter.h"
#include "framework/views/CScrollPane.h"
#include "framework/views/ViewClassIds.h"
#include "framework/windows/CWindow.h"
#include "platform/controls/Controls.h"
#include "platform/draw/Draw.h"

CPanorama::CPanorama() { SetDefaults(); }

CPanorama::CPanorama(CView* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v,
                     SizingOption hSizing, SizingOption vSizing)
    : CPane(enclosure, supervisor, width, height, h, v, hSizing, vSizing) {
  SetDefaults();
  // The surface starts out equal to the frame, so there is nothing to scroll until SetBounds. With
  // both scales at 1, the frame's pixel corner is also the position in units.
  bounds = frame;
  position = LongPt{frame.top, frame.left};
}

CPanorama::~CPanorama() {
  // The scroll pane may hold another panorama by now, and that link must be left alone.
  if (scrollPane && scrollPane->GetPanorama() == this) scrollPane->InstallPanorama(nullptr);
  scrollPane = nullptr;
}

void CPanorama::IPanorama(CView* anEnclosure, CBureaucrat* aSupervisor, long aWidth, long aHeight, long h, long v,
                          SizingOption aHSizing, SizingOption aVSizing) {
  IPane(anEnclosure, aSupervisor, aWidth, aHeight, h, v, aHSizing, aVSizing);
  SetDefaults();
  bounds = frame;
  position = LongPt{frame.top, frame.left};
}

// Also run by IPanorama, so a scroll pane has to be attached after initialisation, not before.
void CPanorama::SetDefaults() {
  printClip = clipPAGE;
  hScale = vScale = 1;
  scrollPane = nullptr;
}

void* CPanorama::GetBasedOn(short classId) { return classId == kClassCPanorama ? this : CPane::GetBasedOn(classId); }

void CPanorama::TellScrollPane() {
  if (!scrollPane) return;
  scrollPane->AdjustScrollMax();
  scrollPane->Calibrate();
}

// ---- Measures

void CPanorama::GetExtent(long* h, long* v) {
  *h = long(bounds.right) - bounds.left;
  *v = long(bounds.bottom) - bounds.top;
}

void CPanorama::GetPixelExtent(long* h, long* v) {
  GetExtent(h, v);
  *h *= hScale;
  *v *= vScale;
}

void CPanorama::GetFramePosition(long* h, long* v) {
  *h = long(position.h) - bounds.left;
  *v = long(position.v) - bounds.top;
}

// Division drops a partly shown unit: a height of 100 with a vScale of 16 gives 6.
void CPanorama::GetFrameSpan(long* h, long* v) {
  *h = width / hScale;
  *v = height / vScale;
}

void CPanorama::GetHomePosition(LongPt* pt) { *pt = LongPt{bounds.top, bounds.left}; }

void CPanorama::GetSteps(short* h, short* v) {
  if (scrollPane) {
    scrollPane->GetSteps(h, v);
    return;
  }
  *h = *v = 1;
}

// ---- Setters

void CPanorama::SetBounds(LongRect* r) {
  // The position is not pulled inside the new bounds; only the scroll pane's limits are refreshed.
  bounds = *r;
  if (scrollPane) scrollPane->AdjustScrollMax();
}

void CPanorama::GetBounds(LongRect* r) { *r = bounds; }

void CPanorama::SetPosition(LongPt* pt) {
  position = *pt;
  if (scrollPane) scrollPane->Calibrate();
}

void CPanorama::GetPosition(LongPt* pt) { *pt = position; }

void CPanorama::SetScales(short h, short v) {
  // Every division by a scale relies on this floor.
  hScale = std::max<short>(h, 1);
  vScale = std::max<short>(v, 1);
  if (scrollPane) scrollPane->AdjustScrollMax();
}

void CPanorama::GetScales(short* h, short* v) {
  *h = hScale;
  *v = vScale;
}

void CPanorama::SetScrollPane(CScrollPane* pane) { scrollPane = pane; }

void CPanorama::ResizeFrame(Rect* delta) {
  // Each edge moves by its own amount: the frame stays where the surface
  // puts it instead of going back to (0, 0).
  width += delta->right - delta->left;
  height += delta->bottom - delta->top;
  frame.top += delta->top;
  frame.left += delta->left;
  frame.bottom += delta->bottom;
  frame.right += delta->right;
  // A moved left or top edge uncovers a different part of the surface, so the position follows,
  // converted from pixels to units.
  position.h += delta->left / hScale;
  position.v += delta->top / vScale;
  ForceNextPrepare();
}

// ---- Scrolling

void CPanorama::Scroll(long dh, long dv, bool redraw) {
  // With a vScale of 16, scrolling by 2 units moves 32 pixels.
  const long dhPix = dh * hScale, dvPix = dv * vScale;
  if (redraw && !printing && ReallyVisible()) {
    // A move of a full frame or more leaves no pixels worth keeping, so everything is drawn again.
    if (std::labs(dhPix) < width && std::labs(dvPix) < height) {
      // What is on screen moves; only the strip it leaves is drawn again.
      Prepare();
      // The pixels go the opposite way to the frame, hence the minus signs. This must come before
      // the aperture is offset below, because the rectangle to shift is the one now on screen.
      Rect r;
      FrameToPort(aperture, &r);
      plat::ScrollRect(&r, short(-dhPix), short(-dvPix), gUtilRgn);
      plat::InvalRgn(gUtilRgn);
    } else {
      Refresh();
    }
  }
  OffsetLongRect(&frame, dhPix, dvPix);
  OffsetLongRect(&aperture, dhPix, dvPix);
  position.h += dh;
  position.v += dv;
  hOrigin += dhPix;
  vOrigin += dvPix;
  ForceNextPrepare();
  ForEachSubpane([dhPix, dvPix](CPane* sub) { sub->EnclosureScrolled(dhPix, dvPix); });
  if (redraw && ReallyVisible()) {
    if (auto* w = static_cast<CWindow*>(GetWindow())) w->Update();
  }
}

void CPanorama::ScrollTo(LongPt* pt, bool redraw) {
  // Turns the target into a distance. The target is not limited to the bounds, so callers must do
  // that themselves, as the End key does.
  Scroll(long(pt->h) - position.h, long(pt->v) - position.v, redraw);
  TellScrollPane();
}

bool CPanorama::AutoScroll(LongPt* pt) {
  short hStep = 1, vStep = 1;
  GetSteps(&hStep, &vStep);
  long hSpan = 0, vSpan = 0;
  GetFrameSpan(&hSpan, &vSpan);
  long dh = 0, dv = 0;
  if (pt->h < frame.left) {
    // The step is cut to the distance left: at position 1 with bounds.left 0 and a step of 5, dh
    // is -1. Already past the edge, the difference turns positive and is set to 0, so a drag to
    // the left never scrolls right.
    dh = std::max<long>(-hStep, long(bounds.left) - position.h);
    if (dh > 0) dh = 0;
  } else if (pt->h > frame.right) {
    // The same towards the far edge, less the span already in view: bounds.right 100, position 88
    // and a span of 10 leave 2 units, even with a step of 5.
    dh = std::min<long>(hStep, long(bounds.right) - position.h - hSpan);
    if (dh < 0) dh = 0;
  }
  if (pt->v < frame.top) {
    dv = std::max<long>(-vStep, long(bounds.top) - position.v);
    if (dv > 0) dv = 0;
  } else if (pt->v > frame.bottom) {
    dv = std::min<long>(vStep, long(bounds.bottom) - position.v - vSpan);
    if (dv < 0) dv = 0;
  }
  if (dh == 0 && dv == 0) return false;
  Scroll(dh, dv, true);
  // Only the position changed, not the extent, so the scroll maximum needs no update.
  if (scrollPane) scrollPane->Calibrate();
  Prepare();
  return true;
}

// ---- Wheel and keys

void CPanorama::DoMouseWheel(EventRef event, long delta, bool vertical) {
  if (!scrollPane) {
    CPane::DoMouseWheel(event, delta, vertical);
    return;
  }
  // One step a wheel event, however far the wheel turned.
  const short part = delta <= 0 ? plat::inUpButton : plat::inDownButton;
  if (vertical) {
    // With a scroll pane but no bar in this direction the event is dropped, not passed to CPane.
    if (scrollPane->GetVertBar()) scrollPane->DoVertScroll(part);
  } else {
    if (scrollPane->GetHorizBar()) scrollPane->DoHorizScroll(part);
  }
}

void CPanorama::DoKeyDown(char charCode, unsigned char keyCode, EventRef event) {
  switch (keyCode) {
    case kHomeKey:
      // Without a scroll pane the page keys do nothing, yet they still count as handled and do not
      // reach CPane.
      if (scrollPane) {
        LongPt home;
        GetHomePosition(&home);
        ScrollTo(&home, true);
      }
      return;
    case kEndKey:
      if (scrollPane) {
        // End brings the last span into view: bounds.top 10, an extent of 100 and a span of 30
        // give 80. A surface smaller than the span stays at home.
        long hExtent = 0, vExtent = 0, hSpan = 0, vSpan = 0;
        GetExtent(&hExtent, &vExtent);
        scrollPane->GetSpans(&hSpan, &vSpan);
        // Counted from the home position, which need not be (0, 0).
        LongPt end{std::int32_t(bounds.top + std::max(0L, vExtent - vSpan)),
                   std::int32_t(bounds.left + std::max(0L, hExtent - hSpan))};
        ScrollTo(&end, true);
      }
      return;
    case kPageUpKey:
    case kPageDownKey:
      if (scrollPane) {
        scrollPane->DoVertScroll(keyCode == kPageUpKey ? plat::inPageUp : plat::inPageDown);
        scrollPane->AdjustScrollMax();
      }
      return;
    default:
      CPane::DoKeyDown(charCode, keyCode, event);
  }
}

// ---- Printing

void CPanorama::Paginate(CPrinter* printer, short pageWidth, short pageHeight) {
  if (!printer) return;
  // Without a page there is nothing to cut; the printer then prints nothing.
  if (pageWidth <= 0 || pageHeight <= 0) return;
  long h = 0, v = 0;
  GetPixelExtent(&h, &v);
  // Rounds up to whole pages: at a page height of 300, 900 pixels give 3 strips and 1000 give 4.
  // An empty surface still gets 1.
  printer->SetStrips(short((v - 1) / pageHeight + 1), short((h - 1) / pageWidth + 1));
  printer->SetAllStripWidths(pageWidth);
  printer->SetAllStripHeights(pageHeight);
}

void CPanorama::AboutToPrint(short* first, short* last) {
  savedPosition = position;
  CPane::AboutToPrint(first, last);
}

void CPanorama::PrintPage(short page, short /*pageWidth*/, short /*pageHeight*/, CPrinter* printer) {
  // Clears cPageArea however the method is left, even by an exception while drawing.
  struct PageScope {
    ~PageScope() { cPageArea = Rect{}; }
  } scope;
  LongRect area;
  if (printer) printer->GetPageArea(page, &area);
  {
    // The page's port stays current: moving the subpanes may prepare the window.
    plat::GrafPtr printPort = plat::GetPort();
    // The page area is in pixels and Scroll takes units, so it is divided by the scales first.
    Scroll(area.left / hScale - long(position.h), area.top / vScale - long(position.v), false);
    plat::SetPort(printPort);
  }
  // Converted only after the scroll, since the origin it depends on has just moved.
  FrameToWindR(&area, &cPageArea);
  ForceNextPrepare();
  Prepare();
  Rect inWindow = cPageArea;
  DrawAll(&inWindow);
}

void CPanorama::DonePrinting() {
  CPane::DonePrinting();
  // PrintPage scrolled without telling the scroll pane; ScrollTo restores the position and informs
  // it.
  if (!(position == savedPosition)) ScrollTo(&savedPosition, false);
}

// ---- Stretching

void CPanorama::Stretch(long v, long dv) {
  long lowest = frame.top;
  ForEachSubpane([&](CPane* sub) {
    long h = 0, top = 0;
    sub->GetEnclPosition(&h, &top);
    if (top >= v) {
      sub->Place(h, top + dv, true);
      // Read again so that lowest uses where the subpane really ended up.
      sub->GetEnclPosition(&h, &top);
    }
    long w = 0, ht = 0;
    sub->GetLengths(&w, &ht);
    lowest = std::max(lowest, top + ht);
  });
  LongRect r = bounds;
  // Rounds up so the last subpane fits: a lowest edge of 100 pixels with a vScale of 16 gives 7
  // units.
  r.bottom = std::int32_t((lowest + vScale - 1) / vScale);
  SetBounds(&r);
  // Nothing above v moved, so only the part from v down to the frame's bottom is refreshed.
  LongRect strip{std::int32_t(v), frame.left, frame.bottom, frame.right};
  RefreshLongRect(&strip);
  ForceNextPrepare();
}
