#pragma once
// The month grid of the date look-up dialog (six weeks of seven days, the
// chosen day sunken, today marked) and the row of weekday names above it,
// starting at the user's first day of the week.

#include <memory>
#include <string>

#include "ui/tables/CTable.h"
#include "util/dates/DateTime.h"

class C3DShadie;
class CBroadcastPop;
class CDayLabelPane;
class CIntegerText;

constexpr short kTodayIcon = 2080;

class CMonthDayChoose : public CTable {
 public:
  // A grid in `window`, supervised by `dialog`.
  CMonthDayChoose(CView* window, CBureaucrat* dialog, CBroadcastPop* monthPopup, CIntegerText* yearField);
  ~CMonthDayChoose() override;

  // Outside the cells: the table's own; a blank cell: nothing; a double
  // click on a day: OK (100); a click on another day chooses it and
  // broadcasts "TAB0".
  void DoClick(EventRef event, Point where, short modifiers, long when) override;
  void DrawCell(TableCell cell, Rect* r) override;

  LongDateTime GetDateValue() const { return chosenDate; }
  // Chooses the date and shows its month.
  void SetDateValue(LongDateTime seconds);
  // Nothing when both are what is shown.
  void SetMonth(short month, short year);
  // The day of the month a cell stands for; below 1 or above the month's
  // days for blank cells.
  int CellToDay(TableCell cell) const;
  // The cell of a date of the shown month; (-1, -1) and false for another.
  bool TimeToCell(LongDateTime seconds, TableCell* cell) const;

  short GetMonth() const { return month; }
  short GetYear() const { return year; }
  short GetDaysInMonth() const { return daysInMonth; }
  short GetFirstColumn() const { return firstColumn; }
  CDayLabelPane* GetDayLabels() const { return dayLabels; }

 private:
  std::unique_ptr<C3DShadie> shade;
  CBroadcastPop* monthPopup = nullptr;  // not owned
  CIntegerText* yearField = nullptr;    // not owned
  short month = 0;
  short year = 0;
  short daysInMonth = 0;
  short firstColumn = 0;
  LongDateTime chosenDate = 0;
  LongDateTime monthStart = 0;
  CDayLabelPane* dayLabels = nullptr;  // a pane of the window
};

class CDayLabelPane : public CTable {
 public:
  CDayLabelPane(CView* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v, short cellWidth,
                short cellHeight);

  // The weekday name of a column, Sunday as 0 for the start day.
  virtual std::string GetDayText(short column);
  virtual void SetStartDay(short day);
  void DrawCell(TableCell cell, Rect* r) override;

  short GetStartDay() const { return startDay; }

 private:
  short startDay = 0;
};
