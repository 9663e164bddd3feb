/*
 * Listens to one pane and, when that pane gains or gives up the target, invalidates a band round a
 * second pane, then resets the holes in the environment of the second pane's enclosure when that
 * enclosure is a pane too.
 */
#include "ui/controls/CPaneSpy.h"

#include "framework/core/CBureaucrat.h"
#include "framework/views/CPane.h"
#include "framework/views/ViewClassIds.h"
#include "platform/draw/Draw.h"
#include "ui/PaneServices.h"

CPaneSpy::CPaneSpy(CPane* watched, CPane* bordered) : watched(watched), bordered(bordered) { DependUpon(watched); }

void CPaneSpy::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  CCollaborator::ProviderChanged(provider, reason, info);
  if (provider != watched || (reason != kBurGainedTarget && reason != kBurGaveUpTarget)) return;
  CView* window = bordered->GetWindow();
  if (window && bordered->GetMacPort()) {
    LongRect frame;
    bordered->GetFrame(&frame);
    Rect inner;
    bordered->FrameToWindR(&frame, &inner);
    Rect outer{short(inner.top - kRingWidth), short(inner.left - kRingWidth), short(inner.bottom + kRingWidth),
               short(inner.right + kRingWidth)};
    // Regions are values here, so nothing leaks when a failure passes.
    plat::Region ring(outer), hole(inner);
    // Cutting the frame out of the larger rectangle leaves only the band: a frame from 10 to 50 is
    // redrawn from 6 to 10 and from 50 to 54, and its inside is not invalidated.
    plat::DiffRgn(&ring, &hole, &ring);
    window->Prepare();
    plat::InvalRgn(&ring);
  }
  if (CView* encl = bordered->GetEnclosure())
    if (auto* pane = static_cast<CPane*>(encl->GetBasedOn(kClassCPane))) ResetHoles(pane->GetEnvironment());
}
