/*
 * Works directly on the panes it is given and keeps no state between calls. Class checks go
 * through GetBasedOn, whose null answer selects the plainer path: no holes to reset, no enclosing
 * pane to draw, no grey-border lock. Drawing at once erases first and then draws in window
 * coordinates, while locking a field settles its border before its click, edit and activation
 * settings.
 */
#include "ui/PaneServices.h"

#include "framework/views/CPane.h"
#include "framework/views/ViewClassIds.h"
#include "framework/views/CScrollPane.h"
#include "framework/windows/CWindow.h"
#include "platform/draw/Draw.h"
#include "ui/controls/CDip.h"
#include "ui/controls/ControlClassIds.h"
#include "ui/dialogs/CDialogTextFix.h"

bool GetScreenDepth(short* depth, const Rect* globalRect) {
  const short found = plat::GetScreenDepthUnder(*globalRect);
  *depth = found > 0 ? found : 1;
  // The emulated screens are colour screens; one bit deep is black and white.
  return found > 1;
}

void ResetHoles(CEnvirons* environs) {
  if (!environs) return;
  if (auto* dip = static_cast<CDip*>(environs->GetBasedOn(kClassCDip))) dip->SetHolesValid(false);
}

void ForceDrawPane(CPane* pane) {
  if (!pane || !pane->ReallyVisible() || !pane->GetMacPort()) return;
  // Straight in a window there is no enclosing pane to draw: the pane draws itself.
  auto* enclosure = pane->GetEnclosure() ? static_cast<CPane*>(pane->GetEnclosure()->GetBasedOn(kClassCPane)) : nullptr;
  CView::ForceNextPrepare();
  LongRect frame;
  pane->GetFrame(&frame);
  Rect inWindow;
  // The same frame is needed twice: in window coordinates as the area handed to DrawAll, and in
  // port coordinates for the erase.
  pane->FrameToWindR(&frame, &inWindow);
  pane->Prepare();
  Rect inPort;
  pane->FrameToQDR(&frame, &inPort);
  auto* window = dynamic_cast<CWindow*>(pane->GetWindow());
  // The back colour is saved before the modal grey replaces it and put back straight after the
  // erase, so DrawAll does not run with the grey.
  RGBColor back;
  plat::GetBackColor(&back);
  if (window && window->IsModal()) {
    constexpr unsigned short kModalGrey = 60948;
    const RGBColor grey{kModalGrey, kModalGrey, kModalGrey};
    plat::RGBBackColor(&grey);
  }
  plat::EraseRect(&inPort);
  plat::RGBBackColor(&back);
  if (enclosure)
    enclosure->DrawAll(&inWindow);
  else
    pane->DrawAll(&inWindow);
}

void LockFieldText(CDialogText* field, bool lock) {
  if (!field || !field->Validate()) return;
  field->SetAsTitle(lock);
  auto* fix = static_cast<CDialogTextFix*>(field->GetBasedOn(kClassCDialogTextFix));
  if (fix && fix->GetGreyBordLock()) {
    CPane* owner = field;
    CView* encl = field->GetEnclosure();
    if (!field->IsSingleLine() && encl && encl->GetBasedOn(kClassCScrollPane))
      owner = static_cast<CPane*>(encl->GetBasedOn(kClassCPane));
    if (CPaneBorder* border = owner->GetBorder()) {
      constexpr unsigned short kLockedGrey = 0xA000;
      if (lock)
        border->SetBorderColour(kLockedGrey, kLockedGrey, kLockedGrey);
      else
        border->SetBorderColour(0, 0, 0);
      owner->RefreshBorder();
    }
  } else if (lock) {
    // Refreshed while the border is still attached; after SetBorder(nullptr) the field has no
    // border to refresh.
    field->RefreshBorder();
    field->SetBorder(nullptr);
  } else {
    auto* frame = new CPaneBorder(kBorderBox);
    Rect m{-1, -1, 1, 1};
    frame->SetMargin(&m);
    field->SetBorder(frame);
  }
  field->SetWantsClicks(!lock);
  field->Specify(!lock, !lock, !lock);
  // Unlocking activates the field only inside an active enclosure, so a field in an inactive one
  // stays inactive.
  if (lock)
    field->Deactivate();
  else if (CView* encl = field->GetEnclosure(); encl && encl->IsActive())
    field->Activate();
}
