/*
 * Lays a left pane, a bar and a right pane side by side and lets the user shift the bar. A drag in
 * the bar just measures a distance, which SetLeftPaneWidth limits and applies to all three views.
 * When the whole area is resized, ChangeSize gives the difference to the right pane. The minimum
 * widths are kept on the bar, where both the drag and SetLeftPaneWidth read them.
 */
#include "ui/controls/CSplitWindowPane.h"

#include <algorithm>

#include "framework/core/GUIScale.h"
#include "platform/cursors/Cursors.h"
#include "ui/controls/CDepthBorder.h"
#include "ui/tables/CColumnHeader.h"
#include "ui/tables/CResizeColTask.h"

namespace {

constexpr long kMadeWidth = 100;
constexpr long kMadeHeight = 10;
constexpr long kAllEdges = 15;

long WidthOf(CPane* pane) {
  long w = 0, h = 0;
  pane->GetLengths(&w, &h);
  return w;
}

}  // namespace

CSplitterBar::CSplitterBar(CSplitWindowPane* split, long width, long height, long h)
    : CPane(split, split, width, height, h, 0, sizFIXEDLEFT, sizELASTIC), split(split) {
  SetBorder(new CDepthBorder(this, true, true, 1, -1, -1, kAllEdges));
  wantsClicks = true;
}

void CSplitterBar::AdjustCursor(Point, plat::RgnHandle) { plat::SetCursorID(kResizeCursorID); }

void CSplitterBar::DoClick(EventRef, Point, short, long) {
  LongRect area;
  split->GetFrame(&area);
  Rect windowArea;
  split->Prepare();
  split->FrameToWindR(&area, &windowArea);
  LongRect mine;
  GetFrame(&mine);
  Rect bar;
  Prepare();
  FrameToWindR(&mine, &bar);
  long distance = 0;
  {
    // The inner block ends the task's life before the panes are resized below.
    CResizeColTask task(this);
    task.Begin(windowArea.bottom - windowArea.top, windowArea.left + minimumLeft, windowArea.right - minimumRight,
               windowArea.top, bar.left);
    task.Do();
    distance = task.End();
  }
  split->SetLeftPaneWidth(WidthOf(split->GetLeftPane()) + distance);
}

CSplitWindowPane::CSplitWindowPane(CView* enclosure, CBureaucrat* supervisor)
    : CPane(enclosure, supervisor, kMadeWidth, kMadeHeight, 0, 0, sizELASTIC, sizELASTIC) {
  // (100 - 4) / 2 = 48, so the left pane covers 0 to 48, the bar 48 to 52 and the right pane 52 to
  // 100.
  const long side = (kMadeWidth - kSplitterWidth) / 2;
  leftPane = new CPane(this, this, side, kMadeHeight, 0, 0, sizFIXEDLEFT, sizELASTIC);
  splitter = new CSplitterBar(this, kSplitterWidth, kMadeHeight, side);
  rightPane = new CPane(this, this, side, kMadeHeight, side + kSplitterWidth, 0, sizFIXEDLEFT, sizELASTIC);
  leftPane->SetWantsClicks(true);
  rightPane->SetWantsClicks(true);
  wantsClicks = true;
  // Kept after the panes are made, because ChangeSize reads both of them.
  FitToEnclosure(true, true);
}

void CSplitWindowPane::ChangeSize(Rect* delta, bool redraw) {
  CPane::ChangeSize(delta, redraw);
  // The right pane always ends at the right edge.
  const long wanted = width - WidthOf(leftPane) - GUIScaleSize(kSplitterWidth);
  Rect grow{0, 0, 0, short(wanted - WidthOf(rightPane))};
  if (grow.right != 0) rightPane->ChangeSize(&grow, redraw);
}

void CSplitWindowPane::SetMinimumWidths(short left, short right) {
  splitter->minimumLeft = left;
  splitter->minimumRight = right;
}

void CSplitWindowPane::SetLeftPaneWidth(long newWidth) {
  const long left = WidthOf(leftPane), right = WidthOf(rightPane);
  // Past this test the two limits below cannot conflict, since the sum leaves room for both.
  if (left + right <= splitter->minimumLeft + splitter->minimumRight) return;
  long change = newWidth - left;
  if (left + change < splitter->minimumLeft) change = splitter->minimumLeft - left;
  // With panes of 48 and 148 and minimums of 10, asking for 250 gives a change of 202, cut to 138:
  // the panes end at 186 and 10.
  if (right - change < splitter->minimumRight) change = right - splitter->minimumRight;
  if (change == 0) return;
  Rect grow{0, 0, 0, short(change)};
  leftPane->ChangeSize(&grow, true);
  splitter->Offset(change, 0, true);
  rightPane->Offset(change, 0, true);
  // The right pane has moved by the change, so it loses the same width and its right edge stays
  // put.
  Rect shrink{0, 0, 0, short(-change)};
  rightPane->ChangeSize(&shrink, true);
}
