#pragma once
// Where a pane, or a cell of a table, lies on the screen, for the clicks a
// test posts as a user's.

#include "framework/views/CPane.h"
#include "framework/windows/CWindow.h"
#include "platform/events/Events.h"
#include "platform/types.h"
#include "platform/windows/Windows.h"

namespace uitest {

// A rectangle in the pane's frame, in global coordinates.
inline Rect OnScreen(CPane* pane, LongRect frame) {
  Rect r;
  pane->FrameToWindR(&frame, &r);
  Rect c;
  plat::GetWindowBounds(static_cast<CWindow*>(pane->GetWindow())->GetMacWindow(), plat::kWindowContentRgn, &c);
  return Rect{short(c.top + r.top), short(c.left + r.left), short(c.top + r.bottom), short(c.left + r.right)};
}

inline Point Centre(const Rect& r) { return Point{short((r.top + r.bottom) / 2), short((r.left + r.right) / 2)}; }

inline Point PaneCentreOnScreen(CPane* pane) {
  LongRect frame;
  pane->GetFrame(&frame);
  return Centre(OnScreen(pane, frame));
}

// A click there as the user's: scripted for a loop that tracks the mouse
// itself, and posted for one that waits on events.
inline void ClickAt(Point p) {
  plat::ScriptMouse({{p, true}, {p, false}});
  plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseDown, .where = p});
  plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseUp, .where = p});
}

// A table's (or grid's) cell, in global coordinates; a braced cell is
// taken as a Point, which converts to a table's own cell.
template <class Table, class Cell = Point>
Rect CellOnScreen(Table* table, Cell cell) {
  LongRect frame;
  table->GetCellRect(cell, &frame);
  return OnScreen(table, frame);
}

}  // namespace uitest
