#include "quotes/window/CProfitTable.h"

#include "framework/views/CPane.h"
#include "quotes/window/QuoteViews.h"

CProfitTable::CProfitTable(CPane* enclosure, CBureaucrat* supervisor, bool interactive)
    : CArrayPane(enclosure, supervisor, 10, 10, 0, 0, sizELASTIC, sizELASTIC),
      interactive(interactive) {}

CProfitTable::~CProfitTable() = default;

void* CProfitTable::GetBasedOn(short classId) {
  return classId == kClassCProfitTable ? this : CArrayPane::GetBasedOn(classId);
}

void CProfitTable::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  CArrayPane::ProviderChanged(provider, reason, info);
}
void CProfitTable::RemoveProvider(CCollaborator* provider) { CArrayPane::RemoveProvider(provider); }
void CProfitTable::SelectRect(Rect* cells, bool extend, bool redraw) { CArrayPane::SelectRect(cells, extend, redraw); }
void CProfitTable::DrawRow(short row, short firstCol, short lastCol, bool hiliteEach) {
  CArrayPane::DrawRow(row, firstCol, lastCol, hiliteEach);
}
void CProfitTable::DrawCell(Point cell, Rect* r) { CArrayPane::DrawCell(cell, r); }
void CProfitTable::SetQuoteObject(CQuoteObject* q) { quote = q; }
long CProfitTable::ObjectsRow(CDBObject* /*object*/) { return -1; }
void CProfitTable::FindEntry(long /*row*/) {}
std::string CProfitTable::GetCellText(Point /*cell*/, short /*width*/) { return {}; }
void CProfitTable::DependOnBinder(bool /*on*/) {}
