/*
 * Shows what a quote or invoice earns, computed from its sell totals and the cost of its lines.
 * SetQuoteObject attaches a body and makes nine fixed rows plus one for each page and line; no
 * text is stored, so drawing asks GetCellText for it afresh. FindEntry turns a row into a page or
 * line and leaves it in currentPage or currentLine, which selection and drawing share, and
 * ObjectsRow goes the other way. The table depends on the attached body's binder: a changed quote
 * line redraws its row and the summary, and a removed binder empties the table.
 */
#include "quotes/window/CProfitTable.h"

#include "framework/core/GUIScale.h"
#include "framework/views/CPane.h"
#include "platform/draw/DrawTypes.h"
#include "platform/draw/Fonts.h"
#include "platform/draw/GrafPort.h"
#include "platform/draw/Shapes.h"
#include "prefs/CUserPrefs.h"
#include "quotes/records/CBinderQuote.h"
#include "quotes/records/CInvoice.h"
#include "quotes/records/CPageQuote.h"
#include "quotes/records/CQuoteEntry.h"
#include "quotes/records/CQuoteObject.h"
#include "quotes/window/QuoteViews.h"
#include "quotes/window/ViewText.h"
#include "util/text/NumberText.h"

namespace {

constexpr short kProfColumns = 10;
constexpr short kProfColWidths[kProfColumns] = {80, 100, 65, 80, 80, 65, 100, 100, 80, 100};
constexpr short kProfRowHeight = 13;
constexpr short kProfHeadingHeight = 16;
constexpr short kProfCellFont = 3;
constexpr short kProfCellSize = 9;
constexpr short kProfFullUserLevel = 2;

// The headings must stay the last of the kSummaryRows rows: FindEntry counts pages and lines from
// this row, while SetQuoteObject and ObjectsRow start at kSummaryRows.
constexpr short kProfHeadingsRow = 8;
constexpr short kProfRuleRow = 7;

// Labels of list 2007.
constexpr short kProfLabelGoods = 31;
constexpr short kProfLabelDiscount = 33;
constexpr short kProfLabelGoodsCost = 36;
constexpr short kProfLabelMargin = 45;
constexpr short kProfLabelMarginPcnt = 46;
constexpr short kProfLabelSellTotal = 48;
constexpr short kProfLabelHeading = 56;

// Column headings of the line rows, in the views' own list.
constexpr short kProfHeadingTexts[kProfColumns] = {kViewTextQty,  kViewTextName,     0, 0, kViewTextDiscount,
                                           kViewTextRate, kViewTextCost,     kViewTextPrice,
                                           kViewTextTax,  kViewTextListValue};

double Times(double value, double quantity) {
  return IsMoneyNA(value) ? MONEY_VALUE_NA : RoundMoney(value * quantity);
}

double Minus(double a, double b) {
  return IsMoneyNA(a) || IsMoneyNA(b) ? MONEY_VALUE_NA : RoundMoney(a - b);
}

// A whole of zero gives NA instead of a division by zero. A part of 50 in a whole of 200 gives
// 0.25.
double Ratio(double part, double whole) {
  return IsMoneyNA(part) || IsMoneyNA(whole) || whole == 0.0 ? MONEY_VALUE_NA : part / whole;
}

}  // namespace

double ProfitLineCost(CQuoteEntry* line) { return Times(line->GetCost(), line->GetQty()); }

// A line total of 30 for 4 pieces costing 5 each gives 30 - 20 = 10; NA on either side makes the
// margin NA.
double ProfitLineMargin(CQuoteEntry* line) { return Minus(line->GetLineTotal(), ProfitLineCost(line)); }

// One line with an NA cost makes the whole sum NA, since a partial sum would understate the cost
// and overstate the margin. Items that are not a CQuoteEntry are skipped, and a quote without a
// binder costs 0.
double ProfitGoodsCost(CQuoteObject* quote) {
  double sum = 0.0;
  CBinderQuote* binder = quote->GetBinder();
  if (!binder) return sum;
  for (long p = 1; p <= binder->GetNumItems(); ++p) {
    CPageQuote* page = binder->GetQuotePage(p);
    for (long l = 1; l <= page->GetNumItems(); ++l) {
      auto* line = dynamic_cast<CQuoteEntry*>(page->NthItem(l));
      if (!line) continue;
      const double cost = ProfitLineCost(line);
      if (IsMoneyNA(cost)) return MONEY_VALUE_NA;
      sum += cost;
    }
  }
  return RoundMoney(sum);
}

CProfitTable::CProfitTable(CPane* enclosure, CBureaucrat* supervisor, bool interactive)
    : CArrayPane(enclosure, supervisor, 10, 10, 0, 0, sizELASTIC, sizELASTIC), interactive(interactive) {
  SetSelectionFlags(kSelOneCell);
  SetDefaultsScale(100, kProfRowHeight);
  if (GetColCount() < kProfColumns) AddCol(short(kProfColumns - GetColCount()), short(GetColCount() - 1));
  for (short c = 0; c < kProfColumns; ++c) SetColWidthScale(c, kProfColWidths[c]);
  SetDrawOrder(kDrawByRow);
  SetWantsClicks(interactive);
  if (interactive) SetDblClickCmd(2002);
}

CProfitTable::~CProfitTable() { DependOnBinder(false); }

void* CProfitTable::GetBasedOn(short classId) {
  return classId == kClassCProfitTable ? this : CArrayPane::GetBasedOn(classId);
}

// The binder is remembered apart from the quote, so the cancel reaches the object that was
// depended upon even if the quote has another binder by then.
void CProfitTable::DependOnBinder(bool on) {
  if (binder) CancelDependency(binder);
  binder = nullptr;
  if (on && quote && quote->GetBinder()) {
    binder = quote->GetBinder();
    DependUpon(binder);
  }
}

void CProfitTable::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  // A line of the binder changed: its row and the summary follow. An
  // invoice's lines do not change their prices.
  constexpr long kLineChanged = 2025;
  if (provider == binder && reason == kLineChanged && quote && !dynamic_cast<CInvoice*>(quote)) {
    // For this reason info must be a CDBObject pointer, as the cast is unchecked. An object not
    // found gives -1, and then only the summary is redrawn.
    const long row = ObjectsRow(static_cast<CDBObject*>(info));
    if (row >= 0) {
      TableRange cells{row, 0, row + 1, kProfColumns};
      RefreshCellRect(&cells);
    }
    // Top, left, bottom, right with the ends excluded: rows 1 to 6 of columns 1 and 2, where the
    // amounts and percentages stand.
    TableRange summary{1, 1, 7, 3};
    RefreshCellRect(&summary);
    return;
  }
  // The binder's other notices are the pane's, which hears them itself.
  if (provider == binder) return;
  CArrayPane::ProviderChanged(provider, reason, info);
}

void CProfitTable::RemoveProvider(CCollaborator* provider) {
  if (provider == binder) {
    // Cleared without a cancel, because the provider itself ends the link. The quote, line and
    // page go too, or later draws would read through them into a removed body.
    binder = nullptr;
    quote = nullptr;
    currentLine = nullptr;
    currentPage = nullptr;
    if (GetRowCount() > 0) DeleteRow(GetRowCount(), 0);
  }
  CArrayPane::RemoveProvider(provider);
}

// The old binder is let go and the cached line and page are dropped before the rows change. Pages
// of 3 and 2 lines make (3 + 1) + (2 + 1) + 9 = 16 rows. A body without a binder gets the nine
// summary rows alone, and null leaves the table empty.
void CProfitTable::SetQuoteObject(CQuoteObject* newQuote) {
  DependOnBinder(false);
  quote = newQuote;
  currentLine = nullptr;
  currentPage = nullptr;
  if (GetRowCount() > 0) {
    LongPt origin{0, 0};
    ScrollTo(&origin, false);
    DeleteRow(GetRowCount(), 0);
  }
  if (!quote) return;
  long count = 0;
  if (CBinderQuote* b = quote->GetBinder()) {
    for (long p = 1; p <= b->GetNumItems(); ++p) count += b->GetQuotePage(p)->GetNumItems() + 1;
  }
  AddRow(short(count + kSummaryRows), -1);
  DependOnBinder(true);
  SetRowHeight(0, short(GUIScaleSize(kProfHeadingHeight)));
}

void CProfitTable::FindEntry(long row) {
  currentLine = nullptr;
  currentPage = nullptr;
  if (!quote || row < kSummaryRows) return;
  CBinderQuote* b = quote->GetBinder();
  if (!b) return;
  long k = row - kProfHeadingsRow;
  for (long p = 1; p <= b->GetNumItems(); ++p) {
    CPageQuote* page = b->GetQuotePage(p);
    if (k == 1) {
      currentPage = page;
      return;
    }
    const long lines = page->GetNumItems();
    if (k <= lines + 1) {
      currentLine = dynamic_cast<CQuoteEntry*>(page->NthItem(k - 1));
      return;
    }
    k -= lines + 1;
  }
}

// Finds lines only, not pages. The step before each inner loop passes the page's own row: with 3
// lines on page 1, its first line is row 10 and the first line of page 2 is row 14.
long CProfitTable::ObjectsRow(CDBObject* object) {
  if (!quote || !object) return -1;
  CBinderQuote* b = quote->GetBinder();
  if (!b) return -1;
  long row = kSummaryRows;
  for (long p = 1; p <= b->GetNumItems(); ++p) {
    CPageQuote* page = b->GetQuotePage(p);
    ++row;
    for (long l = 1; l <= page->GetNumItems(); ++l, ++row)
      if (page->NthItem(l) == object) return row;
  }
  return -1;
}

void CProfitTable::SelectRect(TableRange* cells, bool extend, bool redraw) {
  // Only the discount row and line rows are picked, always whole.
  const short row = cells->top;
  // This also leaves the picked line in currentLine for GetCurrentLine. Row 2 sets none, so it is
  // tested by number.
  FindEntry(row);
  if (row != 2 && !currentLine) {
    DeselectAll(redraw);
    return;
  }
  TableRange whole{row, 0, row + 1, kProfColumns};
  CArrayPane::SelectRect(&whole, extend, redraw);
}

// For rows below the headings this calls FindEntry and so overwrites currentLine and currentPage.
// Code that needs the selected line must look it up again once text has been fetched for another
// row.
std::string CProfitTable::GetCellText(TableCell cell, short /*width*/) {
  if (!quote || !gUserPrefs || gUserPrefs->GetUserLevel() != kProfFullUserLevel) return {};
  ViewWholeOrder wholeOrder(quote);
  const short row = cell.v;
  const short col = cell.h;
  if (row == 0) return col == 0 ? ViewListText(kTotalsTextsList, kProfLabelHeading) : std::string();
  if (row < kProfRuleRow) {
    // With a sell total of 200 and a cost of 150, row 5 shows 50 and passes 0.25 to
    // ViewPercentText; an NA cost makes both NA. The cost is summed over the binder again for each
    // summary cell asked for.
    const double sell = quote->GetSellTotal();
    const double cost = ProfitGoodsCost(quote);
    switch (row) {
      case 1:
        if (col == 0) return ViewListText(kTotalsTextsList, kProfLabelGoods);
        if (col == 1) return ViewMoneyText(quote->GetGoodsTotal());
        return {};
      case 2:
        if (col == 0) return ViewListText(kTotalsTextsList, kProfLabelDiscount);
        if (col == 1) return ViewMoneyText(quote->GetQuoteDiscountTTL());
        if (col == 2) return ViewPercentText(quote->GetDiscount());
        return {};
      case 3:
        if (col == 0) return ViewListText(kTotalsTextsList, kProfLabelSellTotal);
        if (col == 1) return ViewMoneyText(sell);
        return {};
      case 4:
        if (col == 0) return ViewListText(kTotalsTextsList, kProfLabelGoodsCost);
        if (col == 1) return ViewMoneyText(cost);
        return {};
      case 5:
        if (col == 0) return ViewListText(kTotalsTextsList, kProfLabelMargin);
        if (col == 1) return ViewMoneyText(Minus(sell, cost));
        if (col == 2) return ViewPercentText(Ratio(Minus(sell, cost), sell));
        return {};
      default: return {};
    }
  }
  if (row == kProfRuleRow) return {};
  if (row == kProfHeadingsRow) {
    // These two headings come from the totals list, hence the zeros in their places in
    // kProfHeadingTexts.
    if (col == 2) return ViewListText(kTotalsTextsList, kProfLabelMarginPcnt);
    if (col == 3) return ViewListText(kTotalsTextsList, kProfLabelMargin);
    return kProfHeadingTexts[col] ? ViewListText(kQuoteViewTexts, kProfHeadingTexts[col]) : std::string();
  }
  FindEntry(row);
  if (currentPage) return col == 1 ? std::string(static_cast<const char*>(currentPage->GetName())) : std::string();
  CQuoteEntry* line = currentLine;
  if (!line) return {};
  const double q = line->GetQty();
  switch (col) {
    case 0: return ViewNumberText(q);
    case 1: return std::string(static_cast<const char*>(line->GetName()));
    case 2: return ViewPercentText(Ratio(ProfitLineMargin(line), line->GetLineTotal()));
    case 3: return ViewMoneyText(ProfitLineMargin(line));
    case 5: return ViewPercentText(line->GetDiscountRate());
    case 6: return ViewMoneyText(ProfitLineCost(line));
    case 7: return ViewMoneyText(line->GetLineTotal());
    case 8: return ViewMoneyText(RoundMoney(line->GetGSTValue(nullptr)));
    default: return {};
  }
}

// Row 0 is not drawn cell by cell: its heading is written once from column 0, uncut, and
// underlined as far as the right edge of column 3.
void CProfitTable::DrawRow(long row, short firstCol, short lastCol, bool hiliteEach) {
  if (!quote || !gUserPrefs || gUserPrefs->GetUserLevel() != kProfFullUserLevel) return;
  if (row != 0) {
    CArrayPane::DrawRow(row, firstCol, lastCol, hiliteEach);
    return;
  }
  LongRect first;
  GetCellRect(TableCell{0, 0}, &first);
  LongRect fourth;
  GetCellRect(TableCell{0, 3}, &fourth);
  Rect r;
  LongToQDRect(&first, &r);
  Rect last;
  LongToQDRect(&fourth, &last);
  plat::TextFont(0);
  plat::TextSize(short(GUIScaleSize(12)));
  plat::TextFace(plat::bold);
  ViewDrawLeft(GetCellText(TableCell{0, 0}, 0), short(r.left + 2), short(r.bottom - GUIScaleSize(4)));
  plat::TextFace(plat::normal);
  plat::MoveTo(r.left, short(r.bottom - 1));
  plat::LineTo(last.right, short(r.bottom - 1));
}

void CProfitTable::DrawCell(TableCell cell, Rect* r) {
  if (!quote) return;
  plat::TextFont(kProfCellFont);
  plat::TextSize(short(GUIScaleSize(kProfCellSize)));
  const bool bold = cell.v == kProfHeadingsRow || cell.v == 5 || (currentPage && cell.v > kProfHeadingsRow);
  plat::TextFace(bold ? plat::bold : plat::normal);
  const short width = short(r->right - r->left);
  const std::string text = ViewCutToWidth(GetCellText(cell, width), short(width - 4));
  const short baseline = short(r->bottom - GUIScaleSize(3));
  // Names read from the left; numbers line up at the right.
  if (cell.h == 1 || (cell.v < kProfRuleRow && cell.h == 0))
    ViewDrawLeft(text, short(r->left + 2), baseline);
  else
    ViewDrawRight(text, short(r->right - 2), baseline);
  plat::TextFace(plat::normal);
  // Rules under the discount and the goods cost set off the sell total and the margin that follow
  // them; the other two frame the column headings.
  if (cell.v == 2 || cell.v == 4 || cell.v == kProfRuleRow || cell.v == kProfHeadingsRow) {
    plat::MoveTo(r->left, short(r->bottom - 1));
    plat::LineTo(short(r->right - 2), short(r->bottom - 1));
  }
}
