#include "products/window/CStockPane.h"

#include "framework/views/CScrollPane.h"

CStockDisplay::CStockDisplay(CPriceObject* product, CStockEvent* event, CObjectList* list)
    : CDBObject(0), product(product), event(event), list(list) {}
CStockDisplay::~CStockDisplay() = default;
void CStockDisplay::RemoveProvider(CCollaborator* provider) { CDBObject::RemoveProvider(provider); }
void CStockDisplay::RemoveMe() {}

CStockPane::CStockPane(CScrollPane* scroll, CPriceList* list, CTEMPLFarm* header)
    : CDragTable(scroll, nullptr, 10, 10, 0, 0, sizELASTIC, sizELASTIC), list(list),
      header(header) {}
CStockPane::~CStockPane() = default;
void* CStockPane::GetBasedOn(short classId) { return CDragTable::GetBasedOn(classId); }
void CStockPane::DrawCell(Point, Rect*) {}
void CStockPane::ChangeSize(Rect* delta, bool redraw) { CDragTable::ChangeSize(delta, redraw); }
void CStockPane::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  CDragTable::ProviderChanged(provider, reason, info);
}
bool CStockPane::DoObjectClear(CDBObject*) { return false; }
bool CStockPane::DoObjectGetInfo(CDBObject*) { return false; }
void CStockPane::BuildDisplayList() {}
void CStockPane::AddProduct(CPriceObject*) {}
void CStockPane::RemoveProduct(CPriceObject*) {}
void CStockPane::DropDisplayList() {}
void CStockPane::SortDisplayList() {}
CStockDisplay* CStockPane::GetRow(long) const { return nullptr; }
bool CStockPane::StartsGroup(long) const { return false; }
bool CStockPane::EndsGroup(long) const { return false; }
CStockPane::CellText CStockPane::GetCellText(Point) { return {}; }
void CStockPane::FitColumns() {}
void CStockPane::PlaceTitles() {}
int CStockPane_CompareObjects(void*, void*, void*) { return 0; }
