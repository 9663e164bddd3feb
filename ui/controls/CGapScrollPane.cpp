/*
 * Sets up a scroll pane of fixed size that takes clicks, and narrows its interior.
 */
#include "ui/controls/CGapScrollPane.h"

#include "ui/controls/ControlClassIds.h"

CGapScrollPane::CGapScrollPane(CView* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v,
                               bool hasHorizontal)
    : CScrollPane(enclosure, supervisor, width, height, h, v, sizFIXEDSTICKY, sizFIXEDSTICKY, hasHorizontal, true,
                  false) {
  SetWantsClicks(true);
}

void* CGapScrollPane::GetBasedOn(short classId) {
  return classId == kClassCGapScrollPane ? this : CScrollPane::GetBasedOn(classId);
}

// The base class fills r first, then each side moves in by one: 0 to 100 becomes 1 to 99.
void CGapScrollPane::GetInterior(LongRect* r) {
  CScrollPane::GetInterior(r);
  r->left += 1;
  r->top += 1;
  r->right -= 1;
  r->bottom -= 1;
}
