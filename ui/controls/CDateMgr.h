#pragma once
// A date field: month, day, century and year-in-century as four parts in
// the locale's order, and a calendar button that opens the date look-up
// dialog. The value is the date at midnight.

#include "ui/controls/CTimeBaseMgr.h"

class CBroadcastPop;
class CDatePane;
class CDateLookBtn;

class CDateMgr : public CTimeBaseMgr {
 public:
  static constexpr long kWidth = 85;

  CDateMgr(CView* enclosure, CBureaucrat* supervisor, long h, long v);
  ~CDateMgr() override;

  void Draw(Rect* area) override;
  // 3067 runs the look-up dialog with the field's date.
  void DoCommand(long command) override;
  void BuildPanes() override;
  // A year-in-century outside 0 to 99 carries into the century first.
  bool Validate() override;
  void SetValue(LongDateTime value) override;
  LongDateTime GetLongValue() override;

  CDatePane* MonthPart() const { return monthPart; }
  CDatePane* DayPart() const { return dayPart; }
  CDatePane* YearPart() const { return yearPart; }
  CDatePane* CenturyPart() const { return centuryPart; }
  // Unscaled, from the field's left edge.
  long FirstSeparator() const { return firstSeparator; }
  long SecondSeparator() const { return secondSeparator; }

 private:
  CDatePane* monthPart = nullptr;
  CDatePane* dayPart = nullptr;
  CDatePane* yearPart = nullptr;
  CDatePane* centuryPart = nullptr;
  long firstSeparator = 0;
  long secondSeparator = 0;
  CDateLookBtn* lookButton = nullptr;  // a subview
};

// The twelve month names of the date settings, as the popup's items.
void BuildMonthPop(CBroadcastPop* popup);
