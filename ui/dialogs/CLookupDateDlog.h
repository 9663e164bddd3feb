#pragma once
// The date look-up dialog: a month popup, a year field, a date slider and a
// month grid, kept in step with each other, and buttons that step the month
// and the year and jump to today. A date field opens it with its date and
// takes the chosen date when the dialog ends with OK.

#include "ui/dialogs/CDLOGExtraDir.h"
#include "util/dates/DateTime.h"

class CBroadcastPop;
class CDateSlider;
class CIntegerText;
class CMonthDayChoose;

constexpr short kLookupDateDialog = 2055;
constexpr short kLookupDateTitle = 52;
constexpr short kMonthPopupMenu = 2055;

constexpr long cmdPreviousYear = 3060;
constexpr long cmdNextYear = 3061;
constexpr long cmdPreviousMonth = 3062;
constexpr long cmdNextMonth = 3063;
constexpr long cmdToday = 3070;

class CLookupDateDlog : public CDLOGExtraDir {
 public:
  static constexpr long kSliderItem = 3;
  static constexpr long kMonthPopupItem = 4;
  static constexpr long kYearFieldItem = 7;

  explicit CLookupDateDlog(LongDateTime seconds);
  ~CLookupDateDlog() override;

  void DoCommand(long command) override;
  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;

  LongDateTime GetDateValue() const;
  CMonthDayChoose* GetChooser() const { return chooser; }
  CBroadcastPop* GetMonthPopup() const { return monthPopup; }
  CIntegerText* GetYearField() const { return yearField; }
  CDateSlider* GetSlider() const { return slider; }

 private:
  // Shows another month with the updating flag set; a year outside 0 to
  // 9999 is refused.
  void StepMonths(int months);

  CBroadcastPop* monthPopup = nullptr;  // panes of the dialog's window
  CIntegerText* yearField = nullptr;
  CDateSlider* slider = nullptr;
  CMonthDayChoose* chooser = nullptr;
  bool updating = false;
};
