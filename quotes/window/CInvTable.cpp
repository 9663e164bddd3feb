#include "quotes/window/CInvTable.h"

#include "framework/views/CPane.h"
#include "quotes/window/QuoteViews.h"

CQtyEdit::CQtyEdit(CInvTable* table, CInvoiceEntry* line, short row, long width, long height, long h, long v)
    : CDecimalText(table, table, width, height, h, v, sizFIXEDLEFT, sizFIXEDTOP, CDecimalText::kAutomaticDecimals),
      table(table), line(line), row(row) {}

CQtyEdit::~CQtyEdit() = default;

void CQtyEdit::DoKeyDown(char charCode, unsigned char keyCode, EventRef event) {
  CDecimalText::DoKeyDown(charCode, keyCode, event);
}

bool CQtyEdit::BecomeGopher(bool entering) { return CDecimalText::BecomeGopher(entering); }

CInvTable::CInvTable(CPane* enclosure, CCustInvoiceDisplay* display)
    : CArrayPane(enclosure, nullptr, 10, 10, 0, 0, sizELASTIC, sizELASTIC),
      display(display) {}

CInvTable::~CInvTable() = default;

void* CInvTable::GetBasedOn(short classId) {
  return classId == kClassCInvTable ? this : CArrayPane::GetBasedOn(classId);
}

void CInvTable::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  CArrayPane::ProviderChanged(provider, reason, info);
}
void CInvTable::DoClick(EventRef event, Point where, short modifiers, long when) {
  CArrayPane::DoClick(event, where, modifiers, when);
}
void CInvTable::RemoveSubview(CView* view) {
  if (view == editor) editor = nullptr;
  CArrayPane::RemoveSubview(view);
}
void CInvTable::DrawRow(short row, short firstCol, short lastCol, bool hiliteEach) {
  CArrayPane::DrawRow(row, firstCol, lastCol, hiliteEach);
}
void CInvTable::DrawCell(Point cell, Rect* r) { CArrayPane::DrawCell(cell, r); }
void CInvTable::SetInvoice(CInvoice* inv) { invoice = inv; }
void CInvTable::CanChangeQty(CInvoiceHeader* /*header*/) {}
void CInvTable::ShowPartStock(bool show) { showPartStock = show; }
CQtyEdit* CInvTable::OpenQtyEditor(short /*row*/) { return nullptr; }
void CInvTable::QtyEdited(CQtyEdit* /*edit*/, double /*value*/) {}
std::string CInvTable::GetCellText(Point /*cell*/, short /*width*/) { return {}; }
