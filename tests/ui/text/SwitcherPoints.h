#pragma once
// Where a user clicks to choose a page of a paged window: the middle of its
// tab, or of its icon in the column, on the screen.

#include <cstdint>

#include "platform/types.h"
#include "ui/text/CTabbedPanel.h"
#include "ui/text/CToggleSwitcher.h"
#include "ui/text/CToggleWind.h"
#include "ui/text/PagedClassIds.h"

namespace uitest {

// The global point in the middle of switcher position `position`; (0, 0)
// without a switcher. An icon out of the column's view is not scrolled to.
inline Point SwitcherPoint(CToggleWind* w, long position) {
  CToggleSwitcher* s = w ? w->GetSwitcher() : nullptr;
  if (!s) return {};
  LongRect r{};
  if (auto* tabs = static_cast<CTabbedPanel*>(s->GetBasedOn(kClassCTabbedPanel))) {
    const auto& rows = tabs->GetRows();
    for (std::size_t row = 0; row < rows.size(); ++row) {
      long left = 0;
      for (const TabInfo& tab : rows[row]) {
        if (tab.position == position) {
          LongRect cell;
          s->GetCellRect(TableCell{long(row), 0}, &cell);
          r = {cell.top + 10, std::int32_t(left + tab.width / 2), cell.top + 11, std::int32_t(left + tab.width / 2 + 1)};
        }
        left += tab.width;
      }
    }
  } else {
    s->GetCellRect(TableCell{position, 0}, &r);
    r = {(r.top + r.bottom) / 2, (r.left + r.right) / 2, (r.top + r.bottom) / 2 + 1, (r.left + r.right) / 2 + 1};
  }
  Rect g;
  s->FrameToGlobalR(&r, &g);
  return {g.top, g.left};
}

}  // namespace uitest
