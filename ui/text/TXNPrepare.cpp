#include "ui/text/TXNPrepare.h"

#include "framework/views/CPane.h"
#include "platform/draw/GrafPort.h"

TXNPrepare::TXNPrepare(CPane* pane) {
  plat::GrafPtr port = pane->GetMacPort();
  if (!port) return;
  plat::SetPort(port);
  plat::SetOrigin(0, 0);
  LongRect aperture;
  pane->GetAperture(&aperture);
  Rect clip;
  pane->FrameToWindR(&aperture, &clip);
  plat::ClipRect(&clip);
}

TXNPrepare::~TXNPrepare() { CView::ForceNextPrepare(); }
