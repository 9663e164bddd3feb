/*
 * Builds the look-up dialog's panes and keeps them on one date. The month grid holds the chosen
 * date, and GetDateValue reads it from there. Changes arrive in ProviderChanged, or as step and
 * today commands in DoCommand, and are passed on to the other panes. The updating flag is set
 * meanwhile, so that the popup, slider and grid do not answer each other's broadcasts in a circle.
 */
#include "ui/dialogs/CLookupDateDlog.h"

#include "framework/core/Failures.h"
#include "framework/windows/CWindow.h"
#include "ui/controls/CBroadcastPop.h"
#include "ui/controls/CDateMgr.h"
#include "ui/controls/CDateSlider.h"
#include "ui/controls/CPopupMenu.h"
#include "ui/dialogs/CIntegerText.h"
#include "ui/dialogs/CMonthDayChoose.h"
#include "ui/text/CAbstractText.h"

namespace {

constexpr short kLastYear = 9999;
// Both the longest text the year field takes and the length at which a typed year takes effect.
constexpr long kYearDigits = 4;
// Where the dialog's own panes stand (its resource leaves their items empty).
constexpr long kPopupH = 248, kPopupV = 19, kPopupWidth = 84, kPopupHeight = 20;
constexpr long kYearH = 270, kYearV = 49, kYearWidth = 40, kYearHeight = 16;
constexpr long kSliderH = 12, kSliderV = 170, kSliderWidth = 224;

// Holds the flag for the length of a change, failures included.
class Updating {
 public:
  explicit Updating(bool* flag) : flag(flag), was(*flag) { *flag = true; }
  // Puts back the earlier value, not false, so that a nested scope leaves the flag set for the
  // outer one.
  ~Updating() { *flag = was; }
  Updating(const Updating&) = delete;
  Updating& operator=(const Updating&) = delete;

 private:
  bool* flag;
  bool was;
};

}  // namespace

CLookupDateDlog::CLookupDateDlog(LongDateTime seconds) : CDLOGExtraDir(kLookupDateDialog, kLookupDateTitle) {
  CWindow* window = GetWindow();
  FailNIL(window);
  CView* items = window;
  // The new panes join the enclosure of view 1, or the window itself when there is no such view.
  if (CView* ok = window->FindViewByID(1)) items = ok->GetEnclosure();
  monthPopup = new CBroadcastPop(kMonthPopupMenu, items, this, kPopupWidth, kPopupHeight, kPopupH, kPopupV, true,
                                 false);
  monthPopup->SetID(kMonthPopupItem);
  yearField = new CIntegerText(items, this, kYearWidth, kYearHeight, kYearH, kYearV, sizFIXEDLEFT, sizFIXEDTOP, -1,
                               false, true, kYearDigits, 0, kLastYear, 0, true);
  yearField->SetID(kYearFieldItem);
  slider = new CDateSlider(items, this, kSliderWidth, kSliderH, kSliderV);
  slider->SetID(kSliderItem);
  slider->SetWantsClicks(true);
  BuildMonthPop(monthPopup);
  chooser = new CMonthDayChoose(window, this, monthPopup, yearField);
  for (CPane* pane : {static_cast<CPane*>(monthPopup), static_cast<CPane*>(yearField), static_cast<CPane*>(slider),
                      static_cast<CPane*>(chooser), static_cast<CPane*>(chooser->GetDayLabels())})
    pane->Show();
  // The chooser exists by now, but the slider's change must not run back into it while both
  // receive the same date.
  Updating scope(&updating);
  slider->SetDateValue(seconds);
  chooser->SetDateValue(seconds);
}

CLookupDateDlog::~CLookupDateDlog() = default;

LongDateTime CLookupDateDlog::GetDateValue() const { return chooser->GetDateValue(); }

// Moves only the month shown; the chosen date and the slider stay. From January, -1 gives month 0,
// which becomes December of the year before. From December 9999, +1 gives year 10000, and nothing
// changes.
void CLookupDateDlog::StepMonths(int months) {
  int month = chooser->GetMonth() + months;
  int year = chooser->GetYear();
  while (month > 12) {
    month -= 12;
    ++year;
  }
  while (month < 1) {
    month += 12;
    --year;
  }
  if (year > kLastYear || year < 0) return;
  Updating scope(&updating);
  chooser->SetMonth(short(month), short(year));
}

void CLookupDateDlog::DoCommand(long command) {
  switch (command) {
    case cmdPreviousYear: StepMonths(-12); break;
    case cmdNextYear: StepMonths(12); break;
    case cmdPreviousMonth: StepMonths(-1); break;
    case cmdNextMonth: StepMonths(1); break;
    case cmdToday: {
      Updating scope(&updating);
      const LongDateTime now = GetLongDateTime();
      chooser->SetDateValue(now);
      slider->SetDateValue(now);
      break;
    }
    default: CDLOGExtraDir::DoCommand(command); break;
  }
}

void CLookupDateDlog::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  const bool fromPopup = provider == monthPopup || (monthPopup && provider == monthPopup->GetMenu());
  // Text changes are taken even while updating. When the grid itself set the year, SetMonth finds
  // that month already shown and returns. Typing 1999 acts at the fourth digit, not at 199.
  if ((reason == kPopupChanged && fromPopup && !updating) ||
      (reason == kTextChanged && provider == yearField && yearField->GetLength() == kYearDigits)) {
    long year = 0;
    bool ok = false;
    yearField->ConvertToInteger(&year, &ok);
    // Without a menu the month is 0, which the test below turns away.
    const short month = monthPopup->GetMenu() ? monthPopup->GetMenu()->GetCheckedItem() : 0;
    if (ok && year <= kLastYear && year >= 0 && month >= 1) {
      Updating scope(&updating);
      chooser->SetMonth(month, short(year));
    }
    return;
  }
  if (reason == kSliderChanged && provider == slider) {
    if (!updating) {
      Updating scope(&updating);
      chooser->SetDateValue(slider->GetDateValue());
    }
    return;
  }
  if (reason == kTableSelectionChanged && provider == chooser) {
    if (!updating) {
      Updating scope(&updating);
      slider->SetDateValue(chooser->GetDateValue());
    }
    return;
  }
  CDLOGExtraDir::ProviderChanged(provider, reason, info);
}
