/*
 * Lays out a month as a table of days and lets the user pick one. SetMonth works out the first
 * day's column and the number of days, which CellToDay and TimeToCell use to go between cells and
 * dates. The month shown and the chosen date are separate, so the chosen day may lie in a month
 * that is not on view. A click changes the chosen date and broadcasts it, while SetDateValue
 * broadcasts nothing itself. The second table draws the weekday names in columns of the same
 * width.
 */
#include "ui/dialogs/CMonthDayChoose.h"

#include <algorithm>

#include "framework/app/AppGlobals.h"
#include "framework/core/GUIScale.h"
#include "framework/views/ViewGlobals.h"
#include "framework/views/ViewServices.h"
#include "platform/draw/Draw.h"
#include "platform/draw/Icons.h"
#include "ui/controls/C3DShadie.h"
#include "ui/controls/CBroadcastPop.h"
#include "ui/controls/CPopupMenu.h"
#include "ui/controls/DrawUtils.h"
#include "ui/controls/UserPreferences.h"
#include "ui/dialogs/CDialog.h"
#include "ui/dialogs/CIntegerText.h"
#include "util/dates/DateSettings.h"

namespace {

constexpr long kGridWidth = 224;
constexpr long kGridHeight = 120;
constexpr long kGridH = 12;
constexpr long kGridV = 39;
constexpr short kCellWidth = 32;
constexpr short kCellHeight = 20;
constexpr short kColumns = 7;
// Six rows are needed when a month of 31 days starts in the last column: 6 blanks and 31 days take
// 37 of the 42 cells.
constexpr short kRows = 6;
constexpr long kLabelsV = 19;
constexpr long kFullBorder = 15;
constexpr unsigned short kChosenGrey = 30801;
constexpr unsigned short kDayGrey = 57016;
constexpr unsigned short kBlankGrey = 16384;
constexpr short kDayTextSize = 9;
constexpr short kNumberInset = 16;
constexpr short kColourDepth = 4;

LongDateTime MonthStart(int month, int year) { return LongDateToSeconds(year, month, 1); }

}  // namespace

CMonthDayChoose::CMonthDayChoose(CView* window, CBureaucrat* dialog, CBroadcastPop* monthPopup,
                                 CIntegerText* yearField)
    : CTable(window, dialog, kGridWidth, kGridHeight, kGridH, kGridV, sizELASTIC, sizELASTIC),
      shade(std::make_unique<C3DShadie>(false, 1, false)),
      monthPopup(monthPopup),
      yearField(yearField) {
  shade->SetColour(kDayGrey, kDayGrey, kDayGrey);
  shade->SetRaised(true);
  SetCanBeGopher(false);
  wantsClicks = true;
  SetDefaultsScale(kCellWidth, kCellHeight);
  AddCol(kColumns, 0);
  AddRow(kRows, 0);
  SetBorder(new CPaneBorder(kFullBorder));
  // The labels are 20 high from 19, so they end at 39, where the grid begins.
  dayLabels = new CDayLabelPane(window, dialog, kGridWidth, kLabelsV + 1, kGridH, kLabelsV, kCellWidth, kCellHeight);
  // Must be the week start that SetMonth uses, or the names stand over the wrong days.
  dayLabels->SetStartDay(gUserPreferences ? gUserPreferences->GetWeekStart() : 0);
}

CMonthDayChoose::~CMonthDayChoose() = default;

// With firstColumn 3, row 0 column 3 is day 1 and row 0 column 0 is -2, a blank cell before the
// month.
int CMonthDayChoose::CellToDay(TableCell cell) const { return cell.v * kColumns + cell.h - firstColumn + 1; }

bool CMonthDayChoose::TimeToCell(LongDateTime seconds, TableCell* cell) const {
  const LongDateRec r = MyLongSecondsToDate(seconds);
  if (r.month != month || r.year != year) {
    *cell = TableCell{-1, -1};
    return false;
  }
  // The inverse of CellToDay: day 15 with firstColumn 3 gives n = 17, so row 2, column 3.
  const int n = r.day + firstColumn - 1;
  *cell = TableCell{n / kColumns, short(n % kColumns)};
  return true;
}

void CMonthDayChoose::SetMonth(short newMonth, short newYear) {
  if (newMonth == month && newYear == year) return;
  // Stored before the popup and the year field are set, so that a change coming back from them
  // meets the early return above.
  month = newMonth;
  year = newYear;
  monthStart = MonthStart(month, year);
  const short weekStart = gUserPreferences ? gUserPreferences->GetWeekStart() : 0;
  const LongDateRec first = MyLongSecondsToDate(monthStart);
  // dayOfWeek counts from 1 for Sunday, weekStart from 0. A month that begins on a Sunday in a
  // week that begins on Monday gives 1 - 1 - 1 = -1, which wraps to column 6.
  firstColumn = short(first.dayOfWeek - weekStart - 1);
  if (firstColumn < 0) firstColumn = short(firstColumn + kColumns);
  // The month's length is the distance to the start of the next one, so leap years need no case of
  // their own; December looks to January of the next year.
  const LongDateTime next = month == 12 ? MonthStart(1, year + 1) : MonthStart(month + 1, year);
  daysInMonth = short((next - monthStart) / kSecondsPerDay);
  if (monthPopup && monthPopup->GetMenu()) monthPopup->GetMenu()->SelectItem(month, kPMCheck);
  if (monthPopup) monthPopup->Refresh();
  if (yearField) yearField->SetIntValue(year);
  Refresh();
}

void CMonthDayChoose::SetDateValue(LongDateTime seconds) {
  const LongDateRec r = MyLongSecondsToDate(seconds);
  chosenDate = LongDateToSeconds(r.year, r.month, r.day);
  // Needed here because SetMonth returns without redrawing when the month stays the same.
  Refresh();
  SetMonth(r.month, r.year);
}

void CMonthDayChoose::DoClick(EventRef /*event*/, Point where, short modifiers, long when) {
  LongPt pt;
  QDToFrame(where, &pt);
  if (pt.v < bounds.top || pt.v >= bounds.bottom || pt.h < bounds.left || pt.h >= bounds.right) {
    ClickOutsideBounds(where, modifiers, when);
    return;
  }
  TableCell cell;
  FindHitCell(&pt, &cell);
  const int day = CellToDay(cell);
  if (day < 1 || day > daysInMonth) return;
  // Ends the dialog without choosing again; the chosen date stays as the earlier click left it.
  if (gClicks == 2) {
    DoCommand(cmdOK);
    return;
  }
  // Day 15 lies 14 days after the month's start. Half a day more lands near noon, where an hour
  // gained or lost still falls on the same date.
  const LongDateTime picked = monthStart + LongDateTime(day - 1) * kSecondsPerDay;
  // Midnight of that day, whatever a change of clocks did to the count.
  const LongDateRec r = MyLongSecondsToDate(picked + kSecondsPerDay / 2);
  const LongDateTime date = LongDateToSeconds(r.year, r.month, r.day);
  if (date == chosenDate) return;
  TableCell old;
  // Has to come before chosenDate changes, since the old cell is found from it. A date in another
  // month has no cell to redraw.
  if (TimeToCell(chosenDate, &old)) RefreshCell(old);
  chosenDate = date;
  RefreshCell(cell);
  BroadcastChange(kTableSelectionChanged, nullptr);
}

void CMonthDayChoose::DrawCell(TableCell cell, Rect* r) {
  short depth = 1;
  // Below 4 bits a pixel the cells are drawn with patterns and frames instead of greys.
  const bool colour = GetPaneScreenDepth(&depth, this) && depth >= kColourDepth;
  const int day = CellToDay(cell);
  Rect box = *r;
  if (day < 1 || day > daysInMonth) {
    if (colour) {
      const RGBColor blank{kBlankGrey, kBlankGrey, kBlankGrey};
      plat::RGBForeColor(&blank);
      plat::PaintRect(&box);
    } else {
      plat::FillRect(&box, &plat::kGrayPattern);
    }
    // Puts the pen colour back to black, so that the blank cell's grey does not carry over to what
    // is drawn next.
    const RGBColor black{0, 0, 0};
    plat::RGBForeColor(&black);
    return;
  }
  TableCell chosenCell;
  const bool chosen = TimeToCell(chosenDate, &chosenCell) && chosenCell.v == cell.v && chosenCell.h == cell.h;
  if (colour) {
    Rect inner = box;
    inner.left = short(inner.left + 1);
    inner.top = short(inner.top + 1);
    inner.right = short(inner.right - 1);
    inner.bottom = short(inner.bottom - 1);
    const unsigned short grey = chosen ? kChosenGrey : kDayGrey;
    shade->SetColour(grey, grey, grey);
    // The shade object is shared by the cells, so its colour and relief are set anew for each day.
    shade->SetRaised(!chosen);
    shade->DrawShade(&inner, true);
  } else {
    plat::EraseRect(&box);
    Rect frame = box;
    frame.right = short(frame.right - 1);
    frame.bottom = short(frame.bottom - 1);
    if (chosen) {
      plat::PenSize(2, 2);
      plat::FrameRect(&frame);
      // The pen's size, like its pattern below, is restored for later drawing.
      plat::PenSize(1, 1);
    } else {
      plat::PenPat(&plat::kGrayPattern);
      plat::FrameRect(&frame);
      plat::PenPat(&plat::kBlackPattern);
    }
  }
  const LongDateTime today = StartOfToday();
  const LongDateRec t = MyLongSecondsToDate(today);
  if (t.month == month && t.year == year && t.day == day) {
    const short right = short(box.right - 1);
    // The icon takes the top right corner of the cell, scaled with the interface.
    Rect icon{box.top, short(right - GUIScaleSize(16)), short(box.top + GUIScaleSize(16)), right};
    plat::PlotIconID(&icon, plat::kAlignAbsoluteCenter, plat::kTransformNone, kTodayIcon);
  }
  plat::TextFont(plat::kFontGeneva);
  GUITextSize(kDayTextSize);
  plat::TextFace(plat::normal);
  const std::string text = std::to_string(day);
  // The numbers are right-aligned: in a cell with its right edge at 64 each ends at 48, whether it
  // has one digit or two. The font must be set before the width is measured.
  plat::MoveTo(short(box.right - kNumberInset - plat::TextWidth(text)), short(box.bottom - GUIScaleSize(3)));
  plat::DrawText(text);
}

CDayLabelPane::CDayLabelPane(CView* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v,
                             short cellWidth, short cellHeight)
    : CTable(enclosure, supervisor, width, height, h, v, sizELASTIC, sizFIXEDTOP) {
  SetDefaultsScale(cellWidth, cellHeight);
  AddCol(kColumns, 0);
  AddRow(1, 0);
  wantsClicks = false;
}

std::string CDayLabelPane::GetDayText(short column) {
  int day = startDay + column;
  // With a start day of 1, column 6 gives 7, which wraps to 0, Sunday.
  if (day > 6) day -= 7;
  // The short names: a cell is 32 pixels wide.
  return GetDateSettings().shortWeekdays[std::size_t(std::clamp(day, 0, 6))];
}

void CDayLabelPane::SetStartDay(short day) {
  if (day == startDay) return;
  startDay = day;
  Refresh();
}

void CDayLabelPane::DrawCell(TableCell cell, Rect* r) {
  plat::TextFont(plat::kFontGeneva);
  GUITextSize(kDayTextSize);
  plat::TextFace(plat::normal);
  const std::string name = GetDayText(cell.h);
  unsigned char text[256];
  // The text becomes a Pascal string, whose length byte holds at most 255.
  const std::size_t n = std::min<std::size_t>(name.size(), 255);
  text[0] = static_cast<unsigned char>(n);
  std::copy_n(name.data(), n, text + 1);
  TruncStringWidth(text, short(r->right - r->left - 5));
  // Measured after the cut, so that a shortened name is centred too.
  const short width = plat::StringWidth(text);
  plat::MoveTo(short((r->left + r->right - width) / 2), short(r->bottom - GUIScaleSize(3)));
  plat::DrawString(text);
}
