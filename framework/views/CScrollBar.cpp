/*
 * Ties a platform scroll bar control to a view. IScrollBar creates the control hidden, works out
 * the view's geometry, moves and sizes the control to match, and joins the enclosure last. While
 * the bar is inactive the control is hidden and Draw paints an empty box in its place. Clicks are
 * tracked by CControl, after which an enclosing scroll pane refreshes its limits.
 */
#include "framework/views/CScrollBar.h"

#include "framework/core/Failures.h"
#include "framework/core/GUIScale.h"
#include "framework/views/CScrollPane.h"
#include "platform/draw/Draw.h"

CScrollBar::CScrollBar() = default;

CScrollBar::CScrollBar(CView* enclosure, CBureaucrat* supervisor, Orientation orientation, long length, long h,
                       long v) {
  IScrollBar(enclosure, supervisor, orientation, length, h, v);
}

void CScrollBar::IScrollBar(CView* anEnclosure, CBureaucrat* aSupervisor, Orientation anOrientation, long length,
                            long h, long v) {
  IView(anEnclosure, aSupervisor);
  hEncl = GUIScaleSize(h);
  vEncl = GUIScaleSize(v);
  orientation = anOrientation;
  border.reset();
  window = enclosure ? enclosure->GetMacPort() : nullptr;
  PrepareWindowPort();
  ForceNextPrepare();

  plat::ControlTemplate tmpl;
  FailOSErr(plat::GetControlTemplate(kScrollBarResID, &tmpl));
  // Made hidden: the bar shows its control the first time it is drawn.
  const bool shown = tmpl.visible;
  tmpl.visible = false;
  macControl = plat::NewControlFromTemplate(window, tmpl);
  // Raised before AddSubview, so the enclosure never lists a bar that has no control.
  if (!macControl) Failure(kFailMemFull, 0);

  visible = false;
  active = true;
  wantsClicks = true;
  redrawAllOnResize = true;
  thumbFunc = nullptr;
  printClip = clipFRAME;
  if (orientation == kHorizontal) {
    width = GUIScaleSize(length);
    height = GUIScaleSize(kScrollBarThickness);
    // The bar stretches along its length only; its thickness stays fixed.
    hSizing = sizELASTIC;
    vSizing = sizFIXEDBOTTOM;
  } else {
    width = GUIScaleSize(kScrollBarThickness);
    height = GUIScaleSize(length);
    hSizing = sizFIXEDRIGHT;
    vSizing = sizELASTIC;
  }
  CalcFrame();
  CalcAperture();
  // Lets code that is handed only the control find its way back to this view.
  plat::SetControlReference(macControl, reinterpret_cast<plat::SRefCon>(this));
  const Point place = ControlPlace();
  plat::MoveControl(macControl, place.h, place.v);
  // The template's wish goes to the view, while the control itself waits for the first draw.
  if (shown) visible = true;

  Prepare();
  plat::SizeControl(macControl, short(width), short(height));
  Refresh();
  if (enclosure) enclosure->AddSubview(this);
}

void* CScrollBar::GetBasedOn(short classId) {
  return classId == kClassCScrollBar ? this : CControl::GetBasedOn(classId);
}

void CScrollBar::Draw(Rect* area) {
  if (!active) {
    Rect box;
    FrameToWindR(&frame, &box);
    plat::PenNormal();
    plat::FrameRect(&box);
    // Inset by one pixel so erasing spares the outline: a box of 0, 0, 15, 100 gives 1, 1, 14, 99.
    const Rect inside{short(box.top + 1), short(box.left + 1), short(box.bottom - 1), short(box.right - 1)};
    plat::EraseRect(&inside);
    return;
  }
  CControl::Draw(area);
}

void CScrollBar::Activate() { CControl::Activate(); }

void CScrollBar::Deactivate() {
  if (!active) return;
  // Hidden, the control cannot paint its dimmed look over the empty box
  // when its value changes; Draw shows it again once the bar is active.
  if (macControl) {
    plat::StControlDrawingHidden held;
    plat::HideControl(macControl);
  }
  CControl::Deactivate();
}

void CScrollBar::DoClick(EventRef event, Point where, short modifiers, long when) {
  CControl::DoClick(event, where, modifiers, when);
  if (!enclosure) return;
  // GetBasedOn answers null for a different kind of enclosure, so a bar outside a scroll pane
  // skips this.
  if (auto* pane = static_cast<CScrollPane*>(enclosure->GetBasedOn(kClassCScrollPane))) pane->AdjustScrollMax();
}

void CScrollBar::DoThumbDragged(short delta) {
  // Without a thumb function a drag has no effect here.
  if (thumbFunc) thumbFunc(this, delta);
}

void CScrollBar::Offset(long dh, long dv, bool redraw) {
  // Nothing may draw while the control moves.
  Prepare();
  plat::GrafPtr port = plat::GetPort();
  plat::Region clip;
  plat::GetClip(&clip);
  const Rect none{};
  plat::ClipRect(&none);
  CControl::Offset(dh, dv, redraw);
  // The clip belongs to the current port, so the saved port is made current again before its clip
  // is restored.
  if (port) {
    plat::SetPort(port);
    plat::SetClip(&clip);
  }
  ForceNextPrepare();
}
