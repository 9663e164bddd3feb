/*
 * Shows the totals of a quote or invoice, one label and amount to a row. The vector lines holds
 * the kind of each row and must stay in step with the table's rows, since text and drawing look
 * the kind up by row number. SetQuoteObject attaches a body and has RebuildLines lay out the fixed
 * rows, after which CheckDiscount puts in or takes out the discount row. A notice from the body
 * only causes a redraw, and its removal empties the table.
 */
#include "quotes/window/CTotalTable.h"

#include <cmath>

#include "framework/core/Failures.h"
#include "framework/core/GUIScale.h"
#include "framework/views/CPane.h"
#include "platform/draw/Fonts.h"
#include "platform/draw/GrafPort.h"
#include "platform/draw/Shapes.h"
#include "quotes/records/CInvoice.h"
#include "quotes/records/CInvoiceHeader.h"
#include "quotes/records/CQuoteObject.h"
#include "quotes/window/QuoteViews.h"
#include "quotes/window/ViewText.h"

namespace {

constexpr short kTotColumns = 4;
constexpr short kTotColWidths[kTotColumns] = {100, 100, 90, 110};
constexpr short kTotRowHeight = 13;
constexpr short kTotHeadingHeight = 16;
constexpr short kTotCellFont = 3;
constexpr short kTotCellSize = 9;

// Labels of the rows in list 2007.
constexpr short kTotLabelGoods = 31;
constexpr short kTotLabelFullTotal = 32;
constexpr short kTotLabelDiscount = 33;
constexpr short kTotLabelSubTotal = 34;
constexpr short kTotLabelTax = 35;
constexpr short kTotLabelHeading = 57;

}  // namespace

CTotalTable::CTotalTable(CPane* enclosure, CBureaucrat* supervisor, bool editable)
    : CEditCellsPane(enclosure, supervisor, 10, 10, 0, 0, sizELASTIC, sizELASTIC), editable(editable) {
  SetSelectionFlags(kSelOneCell);
  SetDefaultsScale(50, kTotRowHeight);
  // The width loop below needs all four columns to exist, so the lacking ones are added first.
  if (GetColCount() < kTotColumns) AddCol(short(kTotColumns - GetColCount()), short(GetColCount() - 1));
  for (short c = 0; c < kTotColumns; ++c) SetColWidthScale(c, kTotColWidths[c]);
  SetDrawOrder(kDrawByRow);
  SetWantsClicks(editable);
}

CTotalTable::~CTotalTable() {
  if (quote) CancelDependency(quote);
}

void* CTotalTable::GetBasedOn(short classId) {
  return classId == kClassCTotalTable ? this : CEditCellsPane::GetBasedOn(classId);
}

void CTotalTable::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  // The body's own notices reach the pane directly; passed up from here
  // they would arrive there twice.
  if (provider == quote) {
    Refresh();
    return;
  }
  CEditCellsPane::ProviderChanged(provider, reason, info);
}

void CTotalTable::RemoveProvider(CCollaborator* provider) {
  // A body that goes while shown leaves an empty table, never a dangling one.
  if (provider == quote) {
    // Cleared here so that neither the destructor nor SetQuoteObject cancels a dependency on a
    // body that is gone.
    quote = nullptr;
    lines.clear();
    if (GetRowCount() > 0) DeleteRow(GetRowCount(), 0);
  }
  CEditCellsPane::RemoveProvider(provider);
}

// An open editor is closed first, while the old body is still attached. The rows are rebuilt last
// because they depend on the new quote's discount. Null is allowed and leaves an empty table.
void CTotalTable::SetQuoteObject(CQuoteObject* newQuote) {
  if (editField) {
    BecomeGopher(true);
    // The editor refused to give up its text: a cancel, not reported.
    if (editField) Failure(1, 0);
  }
  if (quote) CancelDependency(quote);
  quote = newQuote;
  if (quote) DependUpon(quote);
  RebuildLines();
}

void CTotalTable::RebuildLines() {
  lines.clear();
  if (GetRowCount() > 0) DeleteRow(GetRowCount(), 0);
  if (!quote) return;
  // The five rows every body has; CheckDiscount below may add a sixth.
  lines = {kLineHeading, kLineGoods, kLineSubTotal, kLineTax, kLineFullTotal};
  AddRow(short(lines.size()), -1);
  SetRowHeight(0, short(GUIScaleSize(kTotHeadingHeight)));
  CheckDiscount();
}

void CTotalTable::CheckDiscount() {
  if (!quote || lines.size() < 3) return;
  const double discount = quote->GetDiscount();
  // A discount that is not a number counts as one.
  const bool wanted = discount != 0.0 || std::isnan(discount);
  // The discount's place is index 2, right after the goods, so this one entry tells whether the
  // row is there; the size test above keeps the index valid. A repeated call with the same
  // discount changes no rows.
  const bool present = lines[2] == kLineDiscount;
  if (wanted && !present) {
    lines.insert(lines.begin() + 2, kLineDiscount);
    // AddRow inserts after the given row, so 1 here matches index 2 of the vector, while DeleteRow
    // below names the row itself.
    AddRow(1, 1);
  } else if (!wanted && present) {
    lines.erase(lines.begin() + 2);
    DeleteRow(1, 2);
  }
  Refresh();
}

// The heading stands in column 0, labels in column 1 and amounts in column 2; other cells are
// empty. Amounts are asked of the quote at each call, so a redraw is enough to show new ones.
std::string CTotalTable::GetCellText(TableCell cell, short /*width*/) {
  if (!quote || cell.v < 0 || size_t(cell.v) >= lines.size()) return {};
  ViewWholeOrder wholeOrder(quote);
  const unsigned short type = lines[size_t(cell.v)];
  if (type == kLineHeading) return cell.h == 0 ? ViewListText(kTotalsTextsList, kTotLabelHeading) : std::string();
  if (cell.h == 1) {
    switch (type) {
      case kLineGoods: return ViewListText(kTotalsTextsList, kTotLabelGoods);
      case kLineDiscount:
        return ViewListText(kTotalsTextsList, kTotLabelDiscount) + " " + ViewPercentText(quote->GetDiscount());
      case kLineSubTotal: return ViewListText(kTotalsTextsList, kTotLabelSubTotal);
      case kLineTax: return ViewListText(kTotalsTextsList, kTotLabelTax);
      case kLineFullTotal: return ViewListText(kTotalsTextsList, kTotLabelFullTotal);
      default: return {};
    }
  }
  if (cell.h == 2) {
    switch (type) {
      case kLineGoods: return ViewMoneyText(quote->GetGoodsTotal());
      case kLineDiscount: return ViewMoneyText(quote->GetQuoteDiscountTTL());
      case kLineSubTotal: return ViewMoneyText(quote->GetSubTotal());
      case kLineTax: return ViewMoneyText(quote->GetGSTTotal(nullptr, true, true));
      case kLineFullTotal: return ViewMoneyText(quote->GetFullTotal());
      default: return {};
    }
  }
  return {};
}

// The heading is written once for the whole of row 0 and underlined from column 0 to the right
// edge of column 2; DrawCell leaves that row out.
void CTotalTable::DrawRow(long row, short firstCol, short lastCol, bool hiliteEach) {
  if (!quote) return;
  if (row != 0) {
    CEditCellsPane::DrawRow(row, firstCol, lastCol, hiliteEach);
    return;
  }
  LongRect first;
  GetCellRect(TableCell{0, 0}, &first);
  LongRect third;
  GetCellRect(TableCell{0, 2}, &third);
  Rect r;
  LongToQDRect(&first, &r);
  plat::TextFont(0);
  plat::TextSize(short(GUIScaleSize(12)));
  plat::TextFace(plat::bold);
  ViewDrawLeft(GetCellText(TableCell{0, 0}, 0), short(r.left + 2), short(r.bottom - GUIScaleSize(4)));
  plat::TextFace(0);
  Rect last;
  LongToQDRect(&third, &last);
  plat::MoveTo(r.left, short(r.bottom - 1));
  plat::LineTo(last.right, short(r.bottom - 1));
}

void CTotalTable::DrawCell(TableCell cell, Rect* r) {
  if (!quote || cell.v <= 0) return;
  plat::TextFont(kTotCellFont);
  plat::TextSize(short(GUIScaleSize(kTotCellSize)));
  // Indexed without a bounds test: this relies on the table having no more rows than lines has
  // entries.
  plat::TextFace(lines[size_t(cell.v)] == kLineFullTotal ? plat::bold : 0);
  const std::string text = ViewCutToWidth(GetCellText(cell, short(r->right - r->left)), short(r->right - r->left - 2));
  ViewDrawRight(text, short(r->right - 1), short(r->bottom - GUIScaleSize(3)));
  plat::TextFace(0);
  // The sub-total and full total stand under a rule, as on a paper bill.
  const unsigned short type = lines[size_t(cell.v)];
  if (cell.h == 2 && (type == kLineGoods || type == kLineTax)) {
    plat::MoveTo(r->left, short(r->bottom - 1));
    plat::LineTo(short(r->right - 2), short(r->bottom - 1));
  }
}
