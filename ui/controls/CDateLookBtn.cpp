/*
 * Makes the date field both enclosure and supervisor of its button, so the click command goes to
 * the field, and lets the field's own click state decide the cursor.
 */
#include "ui/controls/CDateLookBtn.h"

#include "platform/cursors/Cursors.h"

short gOpenLink = 0;

CDateLookBtn::CDateLookBtn(CView* dateField, long width, long height, long h, long v)
    : C7IconButton(dateField, dateField, width, height, h, v, kDateLookIcon, kPush, 0, sizFIXEDSTICKY,
                   sizFIXEDSTICKY) {
  SetClickCmd(cmdDateLookUp);
}

void CDateLookBtn::AdjustCursor(Point where, plat::RgnHandle mouseRgn) {
  CView* field = GetEnclosure();
  if (field && field->GetWantsClicks() && gOpenLink != 0) {
    plat::SetCursorID(gOpenLink);
    return;
  }
  C7IconButton::AdjustCursor(where, mouseRgn);
}
