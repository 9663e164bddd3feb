#include "ui/PaneServices.h"

#include "framework/views/CPane.h"
#include "framework/views/ViewClassIds.h"
#include "platform/draw/Draw.h"
#include "ui/controls/CDip.h"
#include "ui/controls/ControlClassIds.h"

void GetScreenDepth(short* depth, const Rect* globalRect) {
  const short found = plat::GetScreenDepthUnder(*globalRect);
  *depth = found > 0 ? found : 1;
}

void ResetHoles(CEnvirons* environs) {
  if (!environs) return;
  if (auto* dip = static_cast<CDip*>(environs->GetBasedOn(kClassCDip))) dip->SetHolesValid(false);
}

void ForceDrawPane(CPane* pane) {
  if (!pane || !pane->ReallyVisible() || !pane->GetMacPort()) return;
  LongRect frame;
  pane->GetFrame(&frame);
  Rect inWindow;
  pane->FrameToWindR(&frame, &inWindow);
  pane->Prepare();
  Rect inPort;
  pane->FrameToQDR(&frame, &inPort);
  plat::EraseRect(&inPort);
  pane->DrawAll(&inWindow);
}
