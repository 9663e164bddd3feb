/*
 * Keeps a platform control in step with its pane while routing drawing, clicks and updates through
 * the pane. Methods that touch the control first prepare the port, because the platform draws in
 * and invalidates the current one. The control pointer may be null until a subclass makes it, and
 * the methods allow for that. State changes are usually made with the platform's own drawing held
 * back, so the control appears through the pane's drawing or a later update.
 */
#include "framework/views/CControl.h"

#include <algorithm>

#include "framework/app/AppGlobals.h"
#include "framework/windows/CWindow.h"
#include "platform/draw/Draw.h"

namespace {

// From this system version on the default button's ring and shadow reach
// outside the button's rectangle.
constexpr short kRingedButtonsVersion = 0x1000;
constexpr short kButtonRingOutset = 3;
constexpr unsigned short kDialogGrey = 0xEE14;

// Rectangles that do not meet would give an inside-out result, such as left 50 and right 40; that
// becomes the zero rectangle.
Rect SectOrEmpty(const Rect& a, const Rect& b) {
  Rect r{std::max(a.top, b.top), std::max(a.left, b.left), std::min(a.bottom, b.bottom),
         std::min(a.right, b.right)};
  return r.Empty() ? Rect{} : r;
}

}  // namespace

// Modal windows are grey: the platform erases behind a control with the
// port's background colour, so it is grey while the control draws and
// white again afterwards.
class CControl::ModalBackground {
 public:
  explicit ModalBackground(CControl* control) {
    auto* w = static_cast<CWindow*>(control->GetWindow());
    // Remembered so that the destructor resets the colour only if it was changed here. A control
    // without a window counts as not modal.
    modal = w && w->IsModal();
    if (!modal) return;
    const RGBColor grey{kDialogGrey, kDialogGrey, kDialogGrey};
    plat::RGBBackColor(&grey);
  }
  ~ModalBackground() {
    if (!modal) return;
    const RGBColor white{0xFFFF, 0xFFFF, 0xFFFF};
    plat::RGBBackColor(&white);
  }
  ModalBackground(const ModalBackground&) = delete;
  ModalBackground& operator=(const ModalBackground&) = delete;

 private:
  bool modal = false;
};

CControl::CControl() = default;

CControl::CControl(CView* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v,
                   SizingOption hSizing, SizingOption vSizing)
    : CPane(enclosure, supervisor, width, height, h, v, hSizing, vSizing) {}

CControl::~CControl() {
  if (macControl) plat::DisposeControl(macControl);
  macControl = nullptr;
}

void* CControl::GetBasedOn(short classId) { return classId == kClassCControl ? this : CPane::GetBasedOn(classId); }

// ---- Value, range and title

void CControl::SetValue(short value) {
  Prepare();
  if (macControl) {
    ModalBackground background(this);
    plat::SetControlValue(macControl, value);
  }
  // Read back because the platform pins the value to the control's range: setting 50 with a
  // maximum of 10 broadcasts 10. The pointer passed on is to a local, so it is good only during
  // the broadcast.
  short now = macControl ? plat::GetControlValue(macControl) : value;
  BroadcastChange(kControlValueChanged, &now);
}

short CControl::GetValue() { return macControl ? plat::GetControlValue(macControl) : 0; }

void CControl::SetMaxValue(short value) {
  Prepare();
  if (macControl) plat::SetControlMaximum(macControl, value);
}

short CControl::GetMaxValue() { return macControl ? plat::GetControlMaximum(macControl) : 0; }

void CControl::SetMinValue(short value) {
  Prepare();
  if (macControl) plat::SetControlMinimum(macControl, value);
}

short CControl::GetMinValue() { return macControl ? plat::GetControlMinimum(macControl) : 0; }

void CControl::SetTitle(ConstStringPtr title) {
  if (!macControl) return;
  const bool wasVisible = plat::IsControlVisible(macControl);
  Prepare();
  // A control that cannot be seen is hidden before the title changes, so the new title is not
  // drawn. The visibility found on entry is put back below, with drawing held.
  if (!ReallyVisible()) {
    plat::StControlDrawingHidden held;
    plat::HideControl(macControl);
  }
  plat::SetControlTitle(macControl, title);
  plat::StControlDrawingHidden held;
  if (wasVisible)
    plat::ShowControl(macControl);
  else
    plat::HideControl(macControl);
}

void CControl::GetTitle(Str255 title) {
  if (macControl)
    plat::GetControlTitle(macControl, title);
  else
    title[0] = 0;
}

void CControl::SetActionProc(plat::ControlActionProc action) {
  if (macControl) plat::SetControlAction(macControl, std::move(action));
}

// ---- Showing, hiding and activation

namespace {

// Shows or hides the platform control without drawing, and leaves its place
// to the next update, so the change draws in order with the panes around it.
void ShowQuietly(plat::ControlRef control, bool show) {
  {
    // The inner block ends the hold on drawing before the control's area is invalidated.
    plat::StControlDrawingHidden held;
    if (show)
      plat::ShowControl(control);
    else
      plat::HideControl(control);
  }
  const Rect bounds = plat::GetControlPaintedBounds(control);
  plat::InvalRect(&bounds);
}

}  // namespace

void CControl::Show() {
  if (visible) return;
  Prepare();
  if (macControl) ShowQuietly(macControl, true);
  CView::Show();
}

void CControl::Hide() {
  if (!visible) return;
  Prepare();
  if (macControl) ShowQuietly(macControl, false);
  CView::Hide();
}

void CControl::Activate() {
  if (active) return;
  active = true;
  // The active state has just changed, so Prepare must not rely on an earlier preparation.
  ForceNextPrepare();
  Prepare();
  if (macControl) {
    plat::StControlDrawingHidden held;
    plat::ActivateControl(macControl);
  }
  RedrawNow();
}

void CControl::Deactivate() {
  if (!active) return;
  CView::Deactivate();
  Prepare();
  if (macControl) {
    plat::StControlDrawingHidden held;
    plat::DeactivateControl(macControl);
  }
  RedrawNow();
}

void CControl::RedrawNow() {
  if (!ReallyVisible()) return;
  // Drawn now and validated, so no update draws it a second time.
  Rect r;
  FrameToWindR(&aperture, &r);
  DrawAllByDevice(&r);
  // Drawing may have left another port or origin in place, and ValidRect works on the current port
  // in its own coordinates.
  Prepare();
  plat::ValidRect(&r);
}

// ---- Clicks

void CControl::DoClick(EventRef /*event*/, Point where, short /*modifiers*/, long /*when*/) {
  if (!macControl) return;
  // `where` arrives in frame coordinates, while the platform tests and tracks in window
  // coordinates.
  LongPt inFrame;
  QDToLongPt(where, &inFrame);
  Point inWindow;
  FrameToWind(&inFrame, &inWindow);
  Prepare();
  const plat::ControlPartCode part = plat::TestControl(macControl, inWindow);
  plat::PenNormal();
  // Part codes above 128 are indicators, such as a scroll bar's thumb. Dragging from 20 to 35
  // reports 15, and a drag that ends where it began reports nothing. The platform sets the value
  // itself here, so SetValue's broadcast does not happen.
  if (part > 128) {
    const short before = GetValue();
    plat::TrackControl(macControl, inWindow, nullptr);
    const short after = GetValue();
    if (after != before) DoThumbDragged(short(after - before));
  } else if (part > 0) {
    // Letting go outside the part returns kControlNoPart, and the click is dropped.
    if (plat::TrackControl(macControl, inWindow, nullptr) != plat::kControlNoPart) DoGoodClick(part);
  }
}

// ---- Preparing

void CControl::SetOriginAndClip() {
  plat::SetOrigin(0, 0);
  Rect clip;
  // For a pane that cannot be seen the clip stays empty, so nothing drawn through this port shows.
  if (ReallyVisible()) FrameToWindR(&aperture, &clip);
  plat::ClipRect(&clip);
}

void CControl::PrepareToPrint() {
  plat::SetOrigin(0, 0);
  Rect clip;
  switch (printClip) {
    case clipAPERTURE:
      FrameToWindR(&aperture, &clip);
      break;
    case clipPAGE:
      // The page area is used as it stands; the aperture and frame are first converted to window
      // coordinates.
      clip = cPageArea;
      break;
    default:
      FrameToWindR(&frame, &clip);
      break;
  }
  plat::ClipRect(&clip);
}

// ---- Moving and resizing

Point CControl::ControlPlace() {
  LongRect interior;
  GetInterior(&interior);
  LongPt topLeft{interior.top, interior.left};
  Point p;
  FrameToWind(&topLeft, &p);
  return p;
}

void CControl::FollowPane(bool redraw, bool resize) {
  PrepareWindowPort();
  plat::GrafPtr port = plat::GetPort();
  plat::Region pending;
  // Taken before the control moves, since the move may add to the update region and the whole port
  // is validated afterwards.
  if (!redraw && port) plat::GetPortUpdateRgn(port, &pending);
  if (macControl) {
    plat::StControlDrawingHidden held;
    // Hidden, the control is shown again at its new place by the next Draw.
    if (redraw) plat::HideControl(macControl);
    const Point place = ControlPlace();
    plat::MoveControl(macControl, place.h, place.v);
    if (resize) {
      LongRect interior;
      GetInterior(&interior);
      plat::SizeControl(macControl, short(interior.right - interior.left), short(interior.bottom - interior.top));
    }
  }
  if (!redraw && port && ReallyVisible()) {
    // The move itself must not cause drawing: what waited before still waits, no more.
    plat::ValidRect(&port->portRect);
    plat::InvalRgn(&pending);
  }
  // The port was set up for the window, and the pane's geometry has changed, so the next Prepare
  // must start afresh.
  ForceNextPrepare();
}

void CControl::Offset(long dh, long dv, bool redraw) {
  // The pane moves first because ControlPlace reads the new interior.
  CPane::Offset(dh, dv, redraw);
  FollowPane(redraw, false);
}

void CControl::ChangeSize(Rect* delta, bool redraw) {
  CPane::ChangeSize(delta, redraw);
  FollowPane(redraw, true);
}

// ---- Drawing and invalidating

void CControl::Draw(Rect* /*area*/) {
  if (!macControl) return;
  ModalBackground background(this);
  if (printing) {
    plat::Draw1Control(macControl);
    return;
  }
  // A control hidden by FollowPane is moved unseen to its current place; ShowControl then draws it
  // there, so no separate draw call is needed.
  if (!plat::IsControlVisible(macControl)) {
    const Point place = ControlPlace();
    {
      plat::StControlDrawingHidden held;
      plat::MoveControl(macControl, place.h, place.v);
    }
    plat::ShowControl(macControl);
  } else {
    plat::Draw1Control(macControl);
  }
}

void CControl::DrawAll(Rect* area) {
  Prepare();
  Rect r = *area;
  if (!printing) {
    Rect apertureInWindow;
    FrameToWindR(&aperture, &apertureInWindow);
    Rect clip = SectOrEmpty(*area, apertureInWindow);
    // Only a clip with some area is widened: {10, 10, 30, 80} becomes {7, 7, 33, 83}. Widening an
    // empty one would open a 6 by 6 patch around the window's origin.
    if (!clip.Empty() && GetBasedOn(kClassCButton) && gSystem.version >= kRingedButtonsVersion) {
      clip = Rect{short(clip.top - kButtonRingOutset), short(clip.left - kButtonRingOutset),
                  short(clip.bottom + kButtonRingOutset), short(clip.right + kButtonRingOutset)};
    }
    plat::ClipRect(&clip);
  }
  // The platform has no control hierarchy to move the control into while
  // printing: Draw1Control draws it into whatever port is current.
  if (environment) environment->Background(this, &r);
  Draw(&r);
  if (environment) environment->Foreground(this, &r);
}

void CControl::RefreshLongRect(LongRect* r) {
  // Paper has no later update, and an unseen pane has nothing to redraw, so neither invalidates.
  if (printing || !ReallyVisible()) return;
  LongRect both;
  if (!SectLongRect(r, &aperture, &both)) return;
  Rect inWindow;
  FrameToWindR(&both, &inWindow);
  Prepare();
  plat::InvalRect(&inWindow);
}
