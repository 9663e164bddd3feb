/*
 * Shows an invoice as table rows and lets the shown stage's quantity of a line be edited in place.
 * SetInvoice flattens the binder's pages and lines into `rows`; drawing, clicks and editing all
 * index that vector by table row, so it and the table's row count must stay equal. A click on an
 * already selected quantity cell lays a CQtyEdit over it. When the editor gives up the target, it
 * passes its value to QtyEdited and goes away, and RemoveSubview clears the table's pointer to it.
 */
#include "quotes/window/CInvTable.h"

#include <algorithm>

#include "contacts/window/CCustInvoiceDisplay.h"
#include "framework/core/CBureaucrat.h"
#include "framework/core/Failures.h"
#include "framework/core/GUIScale.h"
#include "framework/core/LongGeometry.h"
#include "framework/views/CPane.h"
#include "framework/views/ViewGlobals.h"
#include "platform/draw/DrawTypes.h"
#include "platform/draw/Fonts.h"
#include "platform/draw/GrafPort.h"
#include "platform/draw/Shapes.h"
#include "quotes/records/CBinderQuote.h"
#include "quotes/records/CInvoice.h"
#include "quotes/records/CInvoiceEntry.h"
#include "quotes/records/CInvoiceHeader.h"
#include "quotes/records/CPageQuote.h"
#include "quotes/window/QuoteViews.h"
#include "quotes/window/ViewText.h"
#include "ui/KeyChars.h"
#include "ui/dialogs/DialogFields.h"
#include "ui/tables/CTable.h"

namespace {

// Unscaled widths in the column order of GetCellText. Entries 0 and 2 equal kInvPartStockWidth
// because showPartStock starts out true: a first ShowPartStock(true) returns early and leaves
// these widths in force.
constexpr short kInvColWidths[CInvTable::kColumns] = {35, 40, 35, 70, 150, 40, 80, 80, 50};
constexpr short kInvRowHeight = 14;
constexpr short kInvFirstRowExtra = 16;
constexpr short kInvPartStockWidth = 35;
constexpr short kInvCellFont = 3;
constexpr short kInvCellSize = 9;
constexpr long kInvGetInfoCommand = 2002;

// Whether some line still has something to deliver after the shown stage.
bool StockLeft(CInvoice* invoice) {
  // Pages and lines count from 1. The test is for anything but zero, so an over-delivered line,
  // whose remainder is negative, counts as well as one still short.
  CBinderQuote* binder = invoice ? invoice->GetBinder() : nullptr;
  if (!binder) return false;
  for (long p = 1; p <= binder->GetNumItems(); ++p) {
    CPageQuote* page = binder->GetQuotePage(p);
    for (long l = 1; l <= page->GetNumItems(); ++l)
      if (auto* line = dynamic_cast<CInvoiceEntry*>(page->NthItem(l)); line && line->GetLeftQuantity() != 0.0)
        return true;
  }
  return false;
}

}  // namespace

CQtyEdit::CQtyEdit(CInvTable* table, CInvoiceEntry* line, short row, long width, long height, long h, long v)
    : CDecimalText(table, table, width, height, h, v, sizFIXEDLEFT, sizFIXEDTOP, CDecimalText::kAutomaticDecimals),
      table(table),
      line(line),
      row(row) {
  // A stage takes at most what is still to send; a negative quantity only
  // takes back as much as was over-delivered.
  const double open = line->GetLeftQuantity() + line->GetStageQuantity(-1);
  // With 3 left and 2 in this stage, open is 5 and the editor takes 0 to 5. With -3 left and 0 in
  // this stage, open is -3 and it takes -3 to 0. Zero is within the range in both cases.
  minimum = std::min(0.0, open);
  maximum = std::max(0.0, open);
  SpecifyRange(minimum, maximum);
  SetDecValue(line->GetStageQuantity(-1));
}

CQtyEdit::~CQtyEdit() = default;

// The three closing keys only move the target to the table; the value is stored by
// BecomeGopher(false) on the way out. The editor may be gone after that call, so the method
// returns without touching a member.
void CQtyEdit::DoKeyDown(char charCode, unsigned char keyCode, EventRef event) {
  if (charCode == kEnterChar || charCode == kTabChar || charCode == kReturnChar) {
    if (table) table->BecomeGopher(true);
    return;
  }
  CDecimalText::DoKeyDown(charCode, keyCode, event);
}

// The order matters on leaving: the base class may refuse first, then the value is read and handed
// over while the editor still exists, and ForgetEditDude comes last.
bool CQtyEdit::BecomeGopher(bool entering) {
  if (entering) return CDecimalText::BecomeGopher(true);
  // An invalid quantity keeps the target, so the value is never lost.
  if (!CDecimalText::BecomeGopher(false)) return false;
  if (table) table->QtyEdited(this, GetDecValue());
  // The editor goes with the target; nothing of it is touched afterwards.
  ForgetEditDude(this);
  return true;
}

CInvTable::CInvTable(CPane* enclosure, CCustInvoiceDisplay* display)
    : CArrayPane(enclosure, display, 10, 10, 0, 0, sizELASTIC, sizELASTIC) {
  FitToEnclosure(true, true);
  SetWantsClicks(true);
  SetSelectionFlags(kSelOneCell);
  SetDefaultsScale(50, kInvRowHeight);
  // Adds just the columns the base table lacks, after its last one: starting from one column,
  // eight are added behind column 0. The widths can be set only once all nine exist.
  if (GetColCount() < kColumns) AddCol(short(kColumns - GetColCount()), short(GetColCount() - 1));
  for (short c = 0; c < kColumns; ++c) SetColWidthScale(c, kInvColWidths[c]);
}

CInvTable::~CInvTable() = default;

void* CInvTable::GetBasedOn(short classId) {
  return classId == kClassCInvTable ? this : CArrayPane::GetBasedOn(classId);
}

void CInvTable::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  CArrayPane::ProviderChanged(provider, reason, info);
}

// An open editor holds a line of the old invoice, so it is settled before anything changes; if it
// refuses, the failure leaves the invoice and the rows as they were. One page with two lines gives
// four rows: page, line, line, total.
void CInvTable::SetInvoice(CInvoice* newInvoice) {
  if (editor) {
    BecomeGopher(true);
    // The editor keeps invalid text: a cancel, not reported.
    if (editor) Failure(1, 0);
  }
  invoice = newInvoice;
  rows.clear();
  if (GetRowCount() > 0) DeleteRow(GetRowCount(), 0);
  if (!invoice) {
    Refresh();
    return;
  }
  if (CBinderQuote* binder = invoice->GetBinder()) {
    for (long p = 1; p <= binder->GetNumItems(); ++p) {
      CPageQuote* page = binder->GetQuotePage(p);
      rows.push_back({kRowPage, page});
      for (long l = 1; l <= page->GetNumItems(); ++l) rows.push_back({kRowLine, page->NthItem(l)});
    }
  }
  // Added even without a binder or pages, so row 0 exists for the height set below. That height is
  // 14 * 2 + 16 = 44 units before scaling, room for the title and headings above the row's own
  // text.
  rows.push_back({kRowTotal, invoice});
  AddRow(short(rows.size()), -1);
  SetRowHeight(0, short(GUIScaleSize(kInvRowHeight * 2 + kInvFirstRowExtra)));
  CInvoiceHeader* header = invoice->GetInvoiceHeader();
  CanChangeQty(header);
  ShowPartStock(StockLeft(invoice) || (header && header->GetNumStages() >= 2));
  Refresh();
}

// With three stages, showing stage 3 while it is not completed allows changes; showing stage 2
// clears both flags. The stage record is read only for the last stage, whose number is at least 1
// here.
void CInvTable::CanChangeQty(CInvoiceHeader* header) {
  if (!header || header->GetNumStages() < 1) {
    lastStage = false;
    qtyChangeable = false;
    return;
  }
  const short stage = header->GetStage();
  lastStage = stage == header->GetNumStages();
  qtyChangeable = lastStage && !header->GetStageRec(stage).completed;
}

void CInvTable::ShowPartStock(bool show) {
  if (show == showPartStock) return;
  showPartStock = show;
  const short width = show ? kInvPartStockWidth : 0;
  SetColWidthScale(0, width);
  SetColWidthScale(2, width);
  Refresh();
}

// One editor is open at a time: an earlier one is asked to finish, and if it keeps the target the
// new one is not opened. The caller gets an editor that holds the target, or null.
CQtyEdit* CInvTable::OpenQtyEditor(short row) {
  if (row < 0 || size_t(row) >= rows.size() || rows[size_t(row)].kind != kRowLine || !qtyChangeable) return nullptr;
  // The row keeps a bare void pointer, so it goes back to CDBObject before dynamic_cast can test
  // it. A line of another kind gives null and opens nothing.
  auto* line = dynamic_cast<CInvoiceEntry*>(static_cast<CDBObject*>(rows[size_t(row)].object));
  if (!line) return nullptr;
  if (editor) {
    BecomeGopher(true);
    if (editor) return nullptr;
  }
  LongRect cell;
  GetCellRect(TableCell{row, kQtyColumn}, &cell);
  plat::TextFont(kInvCellFont);
  plat::TextSize(short(GUIScaleSize(kInvCellSize)));
  editor = new CQtyEdit(this, line, row, GUIScaleDownSize(cell.right - cell.left),
                        GUIScaleDownSize(cell.bottom - cell.top), GUIScaleDownSize(cell.left),
                        GUIScaleDownSize(cell.top));
  if (!editor->BecomeGopher(true)) {
    delete editor;
    editor = nullptr;
  }
  return editor;
}

// An unchanged value leaves the document unmarked. After a real change the part delivery columns
// are turned on, whatever SetInvoice decided, since the ordered and left quantities now matter to
// the user.
void CInvTable::QtyEdited(CQtyEdit* edit, double value) {
  CInvoiceEntry* line = edit->GetLine();
  const double old = line->GetStageQuantity(-1);
  if (value != old) {
    line->SetStageQuantity(value, -1);
    ShowPartStock(true);
    SetChanged(true);
    Refresh();
  }
}

// The double-click test comes before the editor test; otherwise the second click of a pair,
// finding the row selected by the first, would open the editor instead of sending the command. The
// cell starts at -1, so a click that hits no cell is no line.
void CInvTable::DoClick(EventRef event, Point where, short modifiers, long when) {
  LongPt pt;
  QDToFrame(where, &pt);
  TableCell cell{-1, -1};
  FindHitCell(&pt, &cell);
  const bool onLine = cell.v >= 0 && size_t(cell.v) < rows.size() && rows[size_t(cell.v)].kind == kRowLine;
  if (onLine && gClicks == 2) {
    DoCommand(kInvGetInfoCommand);
    return;
  }
  if (onLine && cell.h == kQtyColumn && IsSelected(cell)) {
    if (CQtyEdit* opened = OpenQtyEditor(cell.v)) opened->DoClick(event, where, modifiers, when);
    return;
  }
  if (onLine) {
    // The end bounds lie one past the last cell: a click in row 4 selects rows 4 to 5 and columns
    // 0 to 9, which is row 4 alone. This makes the next click on its quantity cell open the
    // editor.
    TableRange whole{cell.v, 0, cell.v + 1, kColumns};
    SelectRect(&whole, false, true);
    return;
  }
  CArrayPane::DoClick(event, where, modifiers, when);
}

// SetInvoice and OpenQtyEditor test `editor` again after taking the target, and a null there tells
// them that the editor really closed.
void CInvTable::RemoveSubview(CView* view) {
  if (view == editor) editor = nullptr;
  CArrayPane::RemoveSubview(view);
}

std::string CInvTable::GetCellText(TableCell cell, short /*width*/) {
  if (cell.v < 0 || size_t(cell.v) >= rows.size()) return {};
  const Row& row = rows[size_t(cell.v)];
  if (row.kind == kRowPage)
    return cell.h == 0 ? std::string(static_cast<const char*>(static_cast<CPageQuote*>(row.object)->GetName()))
                       : std::string();
  if (row.kind == kRowTotal) {
    if (cell.h == 6) return ViewListText(kQuoteViewTexts, kViewTextGoodsTotal);
    if (cell.h == 7) return ViewMoneyText(static_cast<CInvoice*>(row.object)->GetGoodsTotal());
    return {};
  }
  auto* line = dynamic_cast<CInvoiceEntry*>(static_cast<CDBObject*>(row.object));
  if (!line) return {};
  switch (cell.h) {
    case 0: return showPartStock ? ViewNumberText(line->GetOrderedQuantity()) : std::string();
    case 1: return ViewNumberText(line->GetQty());
    case 2: return showPartStock ? ViewNumberText(line->GetLeftQuantity()) : std::string();
    case 3: return std::string(static_cast<const char*>(line->GetDrawProdCode()));
    case 4: return std::string(static_cast<const char*>(line->GetName()));
    case 5: return line->GetDiscountRate() != 0.0 ? ViewPercentText(line->GetDiscountRate()) : std::string();
    case 6: return ViewMoneyText(line->GetRetail(line->GetPriceTypeID()));
    case 7: return ViewMoneyText(line->GetLineTotal());
    default: return {};
  }
}

void CInvTable::DrawRow(long row, short firstCol, short lastCol, bool hiliteEach) {
  CArrayPane::DrawRow(row, firstCol, lastCol, hiliteEach);
}

void CInvTable::DrawCell(TableCell cell, Rect* r) {
  if (cell.v < 0 || size_t(cell.v) >= rows.size()) return;
  const Row& row = rows[size_t(cell.v)];
  plat::TextFont(kInvCellFont);
  plat::TextSize(short(GUIScaleSize(kInvCellSize)));
  const short baseline = short(r->bottom - GUIScaleSize(3));
  // At scale 1 the row's text sits 3 above the bottom, the headings 17 above and the title 31
  // above, all within the 44 units SetInvoice gives this row.
  if (cell.v == 0) {
    // The first row carries the title and the column headings above it.
    const short headings = short(baseline - GUIScaleSize(kInvRowHeight));
    if (cell.h == 0) {
      plat::TextSize(short(GUIScaleSize(12)));
      plat::TextFace(plat::bold);
      ViewDrawLeft(ViewListText(kInvViewTitlesList, kInvViewLinesTitle), short(r->left + 2),
                   short(headings - GUIScaleSize(kInvRowHeight)));
      plat::TextSize(short(GUIScaleSize(kInvCellSize)));
    }
    // Zero means no fixed heading. Columns 0 to 2 get theirs from the tests below, because they
    // depend on whether part deliveries show.
    static constexpr short kHeads[kColumns] = {0, 0, 0, 0, 0, 0, kViewTextUnitPrice, kViewTextLineTotal,
                                              kViewTextNotes};
    std::string head;
    if (cell.h == 0 && showPartStock) head = ViewListText(kInvoiceTextsList, kInvTextOrderedHead);
    if (cell.h == 1)
      head = showPartStock ? ViewListText(kInvoiceTextsList, kInvTextThisStageHead)
                           : ViewListText(kQuoteViewTexts, kViewTextQuantity);
    if (cell.h == 2 && showPartStock) head = ViewListText(kInvoiceTextsList, kInvTextLeftHead);
    if (kHeads[cell.h]) head = ViewListText(kQuoteViewTexts, kHeads[cell.h]);
    plat::TextFace(plat::underline);
    if (cell.h == 6 || cell.h == 7)
      ViewDrawRight(head, short(r->right - 2), headings);
    else
      ViewDrawLeft(ViewCutToWidth(head, short(r->right - r->left - 2)), short(r->left + 2), headings);
    plat::TextFace(plat::normal);
  }
  // Handled before the width test: column 0 has no width while part deliveries are hidden, and the
  // page name must still be drawn from its left edge.
  if (row.kind == kRowPage) {
    if (cell.h == 0) ViewDrawLeft(GetCellText(cell, 0), short(r->left + 2), baseline);
    return;
  }
  const short width = short(r->right - r->left);
  if (width <= 0) return;
  const std::string text = ViewCutToWidth(GetCellText(cell, width), short(width - 3));
  const bool bold = row.kind == kRowTotal || (cell.h == kQtyColumn && qtyChangeable);
  plat::TextFace(bold ? plat::bold : plat::normal);
  if (cell.h >= 5 && cell.h <= 7)
    ViewDrawRight(text, short(r->right - 2), baseline);
  else
    ViewDrawLeft(text, short(r->left + 2), baseline);
  plat::TextFace(plat::normal);
  if (row.kind == kRowTotal && (cell.h == 6 || cell.h == 7)) {
    plat::MoveTo(r->left, r->top);
    plat::LineTo(short(r->right - 2), r->top);
  }
}
