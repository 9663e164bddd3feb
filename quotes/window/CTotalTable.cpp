#include "quotes/window/CTotalTable.h"

#include "framework/views/CPane.h"
#include "quotes/window/QuoteViews.h"

CTotalTable::CTotalTable(CPane* enclosure, CBureaucrat* supervisor, bool editable)
    : CEditCellsPane(enclosure, supervisor, 10, 10, 0, 0, sizELASTIC, sizELASTIC),
      editable(editable) {}

CTotalTable::~CTotalTable() = default;

void* CTotalTable::GetBasedOn(short classId) {
  return classId == kClassCTotalTable ? this : CEditCellsPane::GetBasedOn(classId);
}

void CTotalTable::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  CEditCellsPane::ProviderChanged(provider, reason, info);
}
void CTotalTable::RemoveProvider(CCollaborator* provider) { CEditCellsPane::RemoveProvider(provider); }
void CTotalTable::DrawCell(Point cell, Rect* r) { CEditCellsPane::DrawCell(cell, r); }
void CTotalTable::DrawRow(short row, short firstCol, short lastCol, bool hiliteEach) {
  CEditCellsPane::DrawRow(row, firstCol, lastCol, hiliteEach);
}
void CTotalTable::SetQuoteObject(CQuoteObject* q) { quote = q; }
void CTotalTable::CheckDiscount() {}
std::string CTotalTable::GetCellText(Point /*cell*/, short /*width*/) { return {}; }
void CTotalTable::RebuildLines() {}
