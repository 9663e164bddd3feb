#include "ui/text/TXNPrepare.h"

#include "framework/views/CPane.h"
#include "platform/draw/GrafPort.h"
#include "platform/draw/Region.h"
#include "platform/text/TextEngine.h"
#include "ui/text/CEditText.h"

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
  // The engine draws by itself as its text or caret changes, within the
  // clip the pane's last Prepare gave it. While the pane or an enclosure is
  // hidden it must draw nothing, or a hidden field paints over what shows
  // in its place; showing the pane redraws it, which prepares it again.
  auto* text = dynamic_cast<CEditText*>(pane);
  if (text && text->GetTextObject() && !pane->IsPrinting() && !pane->ReallyVisible()) {
    const plat::Region none(Rect{0, 0, 0, 0});
    text->GetTextObject()->SetDrawClip(&none);
  }
}

TXNPrepare::~TXNPrepare() { CView::ForceNextPrepare(); }
