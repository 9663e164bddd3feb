#include "products/window/CStockInfoPane.h"

#include "framework/views/CScrollPane.h"
#include "products/window/CPriceInfoDoc.h"
#include "ui/text/CToggleWind.h"

CStockEventTable::CStockEventTable(CScrollPane* scroll, CStockInfoPane* aPage, CPriceInfoDoc* aDoc,
                                   CPriceObject* aProduct)
    : CDragTable(scroll, aPage, 10, 10, 0, 0, sizELASTIC, sizELASTIC), doc(aDoc), page(aPage), product(aProduct) {}
CStockEventTable::~CStockEventTable() = default;
void CStockEventTable::DrawCell(Point, Rect*) {}
void CStockEventTable::DoCommand(long command) { CDragTable::DoCommand(command); }
void CStockEventTable::UpdateMenus() { CDragTable::UpdateMenus(); }
void CStockEventTable::SelectRect(Rect* cells, bool extend, bool redraw) { CDragTable::SelectRect(cells, extend, redraw); }
void CStockEventTable::DeselectRect(Rect* cells, bool redraw) { CDragTable::DeselectRect(cells, redraw); }
void CStockEventTable::ChangeSize(Rect* delta, bool redraw) { CDragTable::ChangeSize(delta, redraw); }
bool CStockEventTable::DoObjectClear(CDBObject*) { return false; }
void CStockEventTable::SelectEvent(short, bool) {}
void CStockEventTable::CollectData() {}
void CStockEventTable::SortEvents() {}
CObjectList* CStockEventTable::GetEvents() { return nullptr; }
short CStockEventTable::RowOfEvent(CStockEvent*) { return 0; }
CStockEvent* CStockEventTable::GetEditedEvent() { return nullptr; }
std::string CStockEventTable::CellText(Point) { return {}; }
void CStockEventTable::LayOutColumns() {}
void CStockEventTable::ShowFields(bool) {}

CStockInfoPane::CStockInfoPane(CPriceInfoDoc* aDoc, CPriceList* aList, CToggleWind* aWindow, CPriceObject* aCopy,
                               long width, long height)
    : CTogglePane(kStockPageTemplate, aWindow->GetViewPane(), aWindow, width, height),
      doc(aDoc),
      list(aList),
      window(aWindow),
      copy(aCopy) {}
CStockInfoPane::~CStockInfoPane() = default;
void CStockInfoPane::DisplayData() {}
void CStockInfoPane::CollectData() {}
void CStockInfoPane::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  CTogglePane::ProviderChanged(provider, reason, info);
}
void CStockInfoPane::SelectEvent(CStockEvent*) {}
void CStockInfoPane::RemovingEvent(CStockEvent*) {}
void CStockInfoPane::EventAdded(CStockEvent*) {}
