/*
 * Wraps a platform control in a pane, built by IButton from a template or by INewButton from given
 * measures. Either way the control carries a reference back to its object, and a control that
 * cannot be made raises the memory failure. SimulateClick ends in the virtual DoGoodClick, which
 * sends clickCmd to the supervisor unless it is 0.
 */
#include "ui/controls/CButton.h"

#include "framework/core/Failures.h"
#include "framework/core/GUIScale.h"
#include "platform/clock/Ticks.h"
#include "platform/draw/Draw.h"

CButton::CButton() { wantsClicks = true; }

CButton::CButton(short resID, CView* enclosure, CBureaucrat* supervisor) { IButton(resID, enclosure, supervisor); }

CButton::CButton(long width, long height, long h, long v, ConstStringPtr title, bool visible, short kind,
                 CView* enclosure, CBureaucrat* supervisor) {
  INewButton(width, height, h, v, title, visible, kind, enclosure, supervisor);
}

void CButton::IButton(short resID, CView* enclosure, CBureaucrat* supervisor) {
  IView(enclosure, supervisor);
  wantsClicks = true;
  window = enclosure ? enclosure->GetMacPort() : nullptr;
  plat::ControlTemplate tmpl;
  const plat::OSErr err = plat::GetControlTemplate(resID, &tmpl);
  // A missing resource gets its own failure code; other errors go to FailOSErr as they came.
  if (err == plat::resNotFound) Failure(kFailResNotFound, 0);
  FailOSErr(err);
  // Made invisible, so the pane shows it once it is in place.
  const bool shown = tmpl.visible;
  tmpl.visible = false;
  controlKind = tmpl.procID;
  macControl = plat::NewControlFromTemplate(window, tmpl);
  if (!macControl) Failure(kFailMemFull, 0);
  plat::SetControlReference(macControl, reinterpret_cast<plat::SRefCon>(this));

  long eh = 0, ev = 0;
  if (enclosure) enclosure->GetOrigin(&eh, &ev);
  width = tmpl.bounds.right - tmpl.bounds.left;
  height = tmpl.bounds.bottom - tmpl.bounds.top;
  // Template bounds count from the enclosure's origin: a left of 20 with an origin of 100 gives an
  // hEncl of 120.
  hEncl = tmpl.bounds.left + eh;
  vEncl = tmpl.bounds.top + ev;
  hSizing = sizFIXEDLEFT;
  vSizing = sizFIXEDTOP;
  visible = false;
  active = true;
  printClip = clipFRAME;
  environment.reset();
  CalcFrame();
  CalcAperture();
  if (enclosure) enclosure->AddSubview(this);
  PrepareWindowPort();
  {
    // The control moves to the spot ControlPlace works out, with its drawing held back until the
    // block ends.
    plat::StControlDrawingHidden held;
    const Point place = ControlPlace();
    plat::MoveControl(macControl, place.h, place.v);
  }
  ForceNextPrepare();
  if (shown) Show();
}

void CButton::INewButton(long aWidth, long aHeight, long h, long v, ConstStringPtr title, bool shown, short kind,
                         CView* enclosure, CBureaucrat* supervisor) {
  IPane(enclosure, supervisor, aWidth, aHeight, h, v, sizFIXEDLEFT, sizFIXEDTOP);
  wantsClicks = true;
  controlKind = kind;
  Rect bounds;
  // IPane has to come first, since the frame converted here and the port used below belong to the
  // pane it sets up.
  FrameToWindR(&frame, &bounds);
  macControl = plat::NewControl(GetMacPort(), &bounds, title, shown, 0, 0, 1, kind, 0);
  if (!macControl) Failure(kFailMemFull, 0);
  plat::SetControlReference(macControl, reinterpret_cast<plat::SRefCon>(this));
  visible = shown;
}

void* CButton::GetBasedOn(short classId) { return classId == kClassCButton ? this : CControl::GetBasedOn(classId); }

void CButton::DoGoodClick(short /*part*/) {
  if (clickCmd != 0 && supervisor) supervisor->DoCommand(clickCmd);
}

void CButton::SetDefault(bool on) {
  if (!on || !macControl) return;
  // The platform erases the old ring and draws the new one in the port's
  // present coordinates; a scrolled pane's origin would move both away.
  Prepare();
  plat::SetWindowDefaultButton(plat::GetControlOwner(macControl), macControl);
}

void CButton::SimulateClick() {
  if (!IsActive()) return;
  Prepare();
  // An inactive button has already returned without sending anything; an active one with no
  // control shows no press but still sends its command.
  if (macControl) {
    plat::HiliteControl(macControl, 1);
    plat::Delay(kSimulatedPressTicks);
    plat::HiliteControl(macControl, 0);
  }
  // Virtual, so a CCheckBox toggles here as well as sending its command.
  DoGoodClick(0);
}

void CButton::SetActiveQuietly(bool activate) {
  active = activate;
  if (!macControl) return;
  // Has to stay in scope for the calls below, which could otherwise draw the change at once.
  plat::StControlDrawingHidden held;
  if (activate)
    plat::ActivateControl(macControl);
  else
    plat::DeactivateControl(macControl);
}
