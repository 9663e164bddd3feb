/*
 * Turns clicks on a grid of page positions into page changes and keeps at most one position
 * adorned. The subclass finds the position under a click, the window translates it into a page
 * number, and GoPage makes the change.
 */
#include "ui/text/CToggleSwitcher.h"

#include "ui/text/CToggleWind.h"
#include "ui/text/PagedClassIds.h"

CToggleSwitcher::CToggleSwitcher(CView* enclosure, CToggleWind* window, long width, long height, long h, long v,
                                 SizingOption hSizing, SizingOption vSizing)
    : CTable(enclosure, window, width, height, h, v, hSizing, vSizing), toggleWind(window) {
  SetSelectionFlags(kSelOneCell);
  // Keys belong to the page's fields; Tab never stops here.
  SetCanBeGopher(false);
}

void* CToggleSwitcher::GetBasedOn(short classId) {
  return classId == kClassCToggleSwitcher ? this : CTable::GetBasedOn(classId);
}

void CToggleSwitcher::DoClick(EventRef /*event*/, Point where, short /*modifiers*/, long /*when*/) {
  LongPt inFrame;
  QDToFrame(where, &inFrame);
  Point inWindow;
  FrameToWind(&inFrame, &inWindow);
  const short page = toggleWind->OffsetToPane(short(GetMouseOverIcon(inWindow)));
  if (page != -1) toggleWind->GoPage(page);
}

void CToggleSwitcher::AdornIcon(long position) {
  if (position == adorned) return;
  const long before = adorned;
  adorned = position;
  // adorned already holds the new position here, so a redraw that consults it shows the old one
  // without its mark.
  if (before != -1) ForceDrawIcon(before);
  ForceDrawIcon(position);
}

void CToggleSwitcher::UnAdornIcon() {
  if (adorned == -1) return;
  const long before = adorned;
  adorned = -1;
  ForceDrawIcon(before);
}
