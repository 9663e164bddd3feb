/*
 * Sets the arrow cursor and reads the screen depth under a pane.
 */
#include "framework/views/ViewServices.h"

#include "framework/core/EventHelpers.h"
#include "framework/core/GUIScale.h"
#include "framework/views/CView.h"
#include "platform/cursors/Cursors.h"
#include "platform/draw/GrafPort.h"

void SetDefaultCursor() { plat::SetCursorID(plat::kArrowCursor); }

bool GetPaneScreenDepth(short* depth, CView* pane) {
  *depth = 1;
  if (!ColorQDIsPresent() || !pane) return false;
  LongRect frame;
  Rect global;
  pane->GetFrame(&frame);
  pane->FrameToGlobalR(&frame, &global);
  const short found = plat::GetScreenDepthUnder(global);
  // The 1 stored at entry stays in place, as on the earlier return, so the depth is readable even
  // after false.
  if (found == 0) return false;
  *depth = found;
  return found > 1;
}
