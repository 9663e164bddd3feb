/*
 * Tracks a column edge being dragged by moving a grey line with the mouse: Begin fixes the limits
 * and draws the line, Do loops until the button is up, and End gives the distance.
 */
#include "ui/tables/CResizeColTask.h"

#include <algorithm>

#include "framework/views/CGreyFrame.h"
#include "framework/views/CPane.h"
#include "platform/draw/Region.h"
#include "platform/events/Events.h"

CResizeColTask::CResizeColTask(CPane* pane) : CTask(0), pane(pane) {}

CResizeColTask::~CResizeColTask() { delete greyLine; }

void CResizeColTask::Begin(long height, long minH, long maxH, long v, long h) {
  minimum = minH;
  maximum = std::max(minH, maxH);
  // Window to global: the pane's frame converts through its own window.
  LongPt framePt{};
  pane->WindToFrame(Point{short(v), short(h)}, &framePt);
  LongRect one{framePt.v, framePt.h, framePt.v + 1, framePt.h + 1};
  Rect global{};
  pane->FrameToGlobalR(&one, &global);
  start = {global.top, global.left};
  windowToGlobalH = short(global.left - h);
  current = start;
  delete greyLine;
  greyLine = nullptr;
  greyLine = new CGreyFrame;
  greyLine->SetMouseOffset(start);
  plat::Region line(Rect{0, 0, short(std::max(1L, height)), 1});
  greyLine->SetObjectRgn(&line);
  greyLine->Toggle();
}

void CResizeColTask::Do() {
  while (plat::StillDown()) {
    Point mouse{};
    plat::GetGlobalMouse(&mouse);
    // The limits are in window coordinates, so the mouse is converted before clamping and back
    // after it: with an offset of 100 and limits 50 to 200, a mouse at 350 gives 250, then 200,
    // then 300.
    const long windowH = std::clamp<long>(mouse.h - windowToGlobalH, minimum, maximum);
    current = {start.v, short(windowH + windowToGlobalH)};
    if (greyLine) greyLine->Move(current);
  }
}

long CResizeColTask::End() { return long(current.h) - long(start.h); }
