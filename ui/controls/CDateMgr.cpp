/*
 * Edits a date as four number parts in the locale's order, with separators drawn between them.
 * BuildPanes creates the parts and has to run before a value is read or set, since those methods
 * work through the part pointers. SetValue splits a date over the parts and GetLongValue joins
 * them again. Validate and the look-up command both announce an accepted date with
 * kDateFieldChanged.
 */
#include "ui/controls/CDateMgr.h"

#include <memory>

#include "framework/core/GUIScale.h"
#include "platform/menus/Menus.h"
#include "ui/controls/CBroadcastPop.h"
#include "ui/controls/CDateLookBtn.h"
#include "ui/controls/CPopupMenu.h"
#include "ui/controls/CTimeBasePane.h"
#include "ui/controls/CTimeMgrEnvirons.h"
#include "ui/dialogs/CDialog.h"
#include "ui/dialogs/CLookupDateDlog.h"
#include "util/dates/DateSettings.h"

namespace {

constexpr long kSeparatorGap = 6;
constexpr long kLookButtonWidth = 10;
constexpr long kLookButtonHeight = 13;
constexpr long kLookButtonH = 75;

enum Kind { kMonth, kDay, kCentury, kYear };

// One row for each date order, its parts listed from left to right. Century and year have the same
// gap count in every row, so no separator gap comes between them.
struct Layout {
  Kind kinds[4];
  // Positions as (gaps, pixels): gaps × the separator gap + pixels.
  long gaps[4];
  long pixels[4];
  long sepGaps[2];
  long sepPixels[2];
};

// The century and the year always stand together, century first.
const Layout kLayouts[6] = {
    {{kMonth, kDay, kCentury, kYear}, {0, 1, 2, 2}, {1, 16, 31, 46}, {0, 1}, {16, 31}},
    {{kDay, kMonth, kCentury, kYear}, {0, 1, 2, 2}, {1, 16, 31, 46}, {0, 1}, {16, 31}},
    {{kCentury, kYear, kMonth, kDay}, {0, 0, 1, 2}, {1, 16, 31, 46}, {0, 1}, {31, 46}},
    {{kMonth, kCentury, kYear, kDay}, {0, 1, 1, 2}, {1, 16, 31, 46}, {0, 1}, {16, 46}},
    {{kDay, kCentury, kYear, kMonth}, {0, 1, 1, 2}, {1, 16, 31, 46}, {0, 1}, {16, 46}},
    {{kCentury, kYear, kDay, kMonth}, {0, 0, 1, 2}, {1, 16, 31, 46}, {0, 1}, {31, 46}},
};

}  // namespace

CDateMgr::CDateMgr(CView* enclosure, CBureaucrat* supervisor, long h, long v)
    : CTimeBaseMgr(enclosure, supervisor, kWidth, h, v) {
  ITimeBaseMgr();
  AppendEnvirons(new CTimeMgrEnvirons(this, false, false));
  lookButton = new CDateLookBtn(this, kLookButtonWidth, kLookButtonHeight, kLookButtonH, 0);
}

CDateMgr::~CDateMgr() = default;

void CDateMgr::BuildPanes() {
  short order = 0;
  GetDateFormat(&separator, &order);
  separatorGap = separator != 0 ? kSeparatorGap : 0;
  DeleteParts();
  // Orders 0 to 4 pick their own row; any other value takes the last one.
  const Layout& layout = kLayouts[order >= 0 && order <= 4 ? order : 5];
  for (int i = 0; i < 4; ++i) {
    // With month first and a separator, the year stands at 2 * 6 + 46 = 58; without a separator
    // the gap is 0 and it stands at 46.
    auto* part = new CDatePane(this, layout.gaps[i] * separatorGap + layout.pixels[i], 0, i != 0);
    part->AppendEnvirons(new CTimeMgrEnvirons(part, false, false));
    // The parts are new panes, so a field that takes no clicks must pass that on again after every
    // rebuild.
    if (!wantsClicks) part->SetWantsClicks(false);
    parts.push_back(part);
    switch (layout.kinds[i]) {
      case kMonth: monthPart = part; break;
      case kDay: dayPart = part; break;
      case kCentury: centuryPart = part; break;
      case kYear: yearPart = part; break;
    }
  }
  // The year's digits follow the century's without a gap: "2024".
  yearPart->SetFlushLeft(true);
  // With month first and a gap of 6, the separators stand at 16 and 37, in the room before the
  // parts at 22 and 43.
  firstSeparator = layout.sepGaps[0] * separatorGap + layout.sepPixels[0];
  secondSeparator = layout.sepGaps[1] * separatorGap + layout.sepPixels[1];
  // First in the tab order.
  GetSubviews()->MoveToIndex(parts.front(), 1);
}

void CDateMgr::Draw(Rect* /*area*/) {
  if (separator == 0) return;
  LongRect f;
  GetFrame(&f);
  Rect r;
  FrameToQDR(&f, &r);
  DrawSeparatorAt(r.left + GUIScaleSize(firstSeparator));
  DrawSeparatorAt(r.left + GUIScaleSize(secondSeparator));
}

LongDateTime CDateMgr::GetLongValue() {
  return LongDateToSeconds(centuryPart->GetValue() * 100 + yearPart->GetValue(), monthPart->GetValue(),
                           dayPart->GetValue());
}

void CDateMgr::SetValue(LongDateTime value) {
  const LongDateRec r = MyLongSecondsToDate(value);
  dayPart->SetValue(r.day);
  monthPart->SetValue(r.month);
  // 2024 is split into year 24 and century 20, which GetLongValue joins as 20 * 100 + 24.
  yearPart->SetValue(short(r.year % 100));
  centuryPart->SetValue(short(r.year / 100));
}

bool CDateMgr::Validate() {
  short year = yearPart->GetValue();
  short century = centuryPart->GetValue();
  // One carry in either direction: century 19 with year 100 becomes 20 and 0, and century 20 with
  // year -1 becomes 19 and 99.
  if (year >= 100) {
    year = short(year - 100);
    ++century;
  } else if (year < 0) {
    year = short(year + 100);
    --century;
  }
  // The century changes only together with the year, so comparing the year is enough to see
  // whether a carry took place.
  if (year != yearPart->GetValue()) {
    yearPart->SetValue(year);
    centuryPart->SetValue(century);
  }
  // A date is valid only if it survives the trip to seconds and back. 30 February is no real date,
  // so it cannot come back as day 30 of month 2.
  const LongDateRec r = MyLongSecondsToDate(GetLongValue());
  const bool valid = r.day == dayPart->GetValue() && r.month == monthPart->GetValue() &&
                     r.year == century * 100 + year;
  if (valid) BroadcastChange(kDateFieldChanged, nullptr);
  return valid;
}

void CDateMgr::DoCommand(long command) {
  if (command != cmdDateLookUp) {
    CTimeBaseMgr::DoCommand(command);
    return;
  }
  const std::unique_ptr<CLookupDateDlog> dialog = std::make_unique<CLookupDateDlog>(GetLongValue());
  // Any answer but OK leaves the parts as they were and sends no notice.
  if (dialog->DoModalDialog(cmdOK) != cmdOK) return;
  SetValue(dialog->GetDateValue());
  // The chosen date is announced here because this path does not go through Validate.
  BroadcastChange(kDateFieldChanged, nullptr);
}

// Empties the menu before filling it, so a second call leaves no month twice. A null popup, or one
// without a menu, is left alone.
void BuildMonthPop(CBroadcastPop* popup) {
  CPopupMenu* menu = popup ? popup->GetMenu() : nullptr;
  if (!menu) return;
  plat::MenuRef m = menu->GetMacMenu();
  while (plat::CountMenuItems(m) > 0) plat::DeleteMenuItem(m, 1);
  for (const std::string& name : GetDateSettings().months) plat::AppendMenuItemText(m, name);
  menu->MenuItemsChanged();
}
