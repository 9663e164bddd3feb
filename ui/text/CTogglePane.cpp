/*
 * Builds the template-made pane for one page, either sized to fit a paged window's view pane or at
 * a given size in any enclosure. Clicks are switched on in both cases.
 */
#include "ui/text/CTogglePane.h"

#include "framework/core/GUIScale.h"
#include "ui/text/CToggleWind.h"
#include "ui/text/PagedClassIds.h"

namespace {

// One pixel less than the pane both ways, unscaled again for the constructor.
long InnerSize(CPane* pane, bool horizontal) {
  long w = 0, h = 0;
  // A null pane leaves both lengths at 0; otherwise a width of 401 pixels becomes 400 before it is
  // scaled down.
  if (pane) pane->GetLengths(&w, &h);
  return GUIScaleDownSize((horizontal ? w : h) - 1);
}

}  // namespace

CTogglePane::CTogglePane(CToggleWind* window, short ditlID)
    : CTEMPLFarm(ditlID, window->GetViewPane(), window, InnerSize(window->GetViewPane(), true),
                 InnerSize(window->GetViewPane(), false), 0, 0, sizELASTIC, sizELASTIC) {
  SetWantsClicks(true);
}

CTogglePane::CTogglePane(short ditlID, CView* enclosure, CBureaucrat* supervisor, long width, long height)
    : CTEMPLFarm(ditlID, enclosure, supervisor, width, height, 0, 0, sizELASTIC, sizELASTIC) {
  SetWantsClicks(true);
}

void* CTogglePane::GetBasedOn(short classId) {
  return classId == kClassCTogglePane ? this : CTEMPLFarm::GetBasedOn(classId);
}
