/*
 * Tracks a press that drags a row: BeginTracking notes the source cell and raises the outline,
 * KeepTracking moves the outline and the target, and EndTracking drops the outline and asks
 * GetMove whether anything moved. targetCell stays at -1, -1 until the mouse first moves, so a
 * plain press reports no move.
 */
#include "ui/tables/CDragRow.h"

#include "framework/views/CGreyFrame.h"
#include "platform/draw/Draw.h"
#include "ui/tables/CTable.h"

CDragRow::CDragRow(CTable* t) : CMouseTask(0), table(t) {}

CDragRow::~CDragRow() { delete greyFrame; }

Point CDragRow::GlobalOf(LongPt* framePt) {
  LongRect one{framePt->v, framePt->h, framePt->v, framePt->h};
  Rect r;
  table->FrameToQDR(&one, &r);
  Point p{r.top, r.left};
  plat::LocalToGlobal(&p);
  return p;
}

void CDragRow::BeginTracking(LongPt* start) {
  table->Prepare();
  table->FindHitCell(start, &sourceCell);
  LongRect cell;
  table->GetCellRect(sourceCell, &cell);
  Rect r;
  table->FrameToQDR(&cell, &r);
  --r.right;
  LongRect one{start->v, start->h, start->v, start->h};
  Rect at;
  table->FrameToQDR(&one, &at);
  // The outline is kept relative to the press: a cell of top 40, left 0, bottom 60, right 200
  // pressed at v 50, h 30 gives -10, -30, 10, 169.
  r = Rect{short(r.top - at.top), short(r.left - at.left), short(r.bottom - at.top), short(r.right - at.left)};
  greyFrame = new CGreyFrame;
  greyFrame->SetMouseOffset(GlobalOf(start));
  plat::Region shape(r);
  greyFrame->SetObjectRgn(&shape);
  greyFrame->Toggle();
  LongRect frame;
  table->GetFrame(&frame);
  Rect bounds;
  table->FrameToGlobalR(&frame, &bounds);
  greyFrame->SetBounds(&bounds);
}

void CDragRow::KeepTracking(LongPt* current, LongPt* previous, LongPt* /*start*/) {
  if (current->h == previous->h && current->v == previous->v) return;
  if (greyFrame) greyFrame->Move(GlobalOf(current));
  TableCell cell;
  table->FindHitCell(current, &cell);
  if (cell == targetCell) return;
  // The outline is taken off while the selection redraws and put back afterwards, so that the two
  // drawings don't mix.
  if (greyFrame) greyFrame->Toggle();
  if (cell.v >= 0 && cell.h >= 0) {
    table->SelectCell(cell, false, true);
    table->ScrollToSelection();
  }
  table->Prepare();
  if (greyFrame) greyFrame->Toggle();
  targetCell = cell;
}

void CDragRow::EndTracking(LongPt* /*current*/, LongPt* /*previous*/, LongPt* /*start*/) {
  delete greyFrame;
  greyFrame = nullptr;
  short from = 0, to = 0;
  if (GetMove(&from, &to)) table->DeselectAll(true);
}

bool CDragRow::GetMove(short* from, short* to) {
  if (sourceCell == targetCell) return false;
  if ((sourceCell.v == -1 && sourceCell.h == -1) || (targetCell.v == -1 && targetCell.h == -1)) return false;
  *from = sourceCell.v;
  *to = targetCell.v;
  return true;
}
