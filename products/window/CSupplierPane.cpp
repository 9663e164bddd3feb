#include "products/window/CSupplierPane.h"

#include "framework/views/CScrollPane.h"

CSupplierPane::CSupplierPane(CPriceInfoDoc* doc, CPriceList* list, CToggleWind* window, CPriceObject* copy)
    : CTogglePane(window, kSupplierPageTemplate), doc(doc), list(list), copy(copy) {}
CSupplierPane::~CSupplierPane() = default;
void* CSupplierPane::GetBasedOn(short classId) { return CTogglePane::GetBasedOn(classId); }
void CSupplierPane::DisplayData() {}
void CSupplierPane::CollectData() {}
void CSupplierPane::DoCommand(long command) { CTogglePane::DoCommand(command); }
void CSupplierPane::CheckSupplierMode(bool) {}
CDBObject* CSupplierPane::Install1Clone(unsigned short, Point*, long*, CDBStream*) { return nullptr; }
bool CSupplierPane::DragIsValid(Point, CDragCats*) { return false; }
void CSupplierPane::DragNotValid(CDragCats*) {}
bool CSupplierPane::IsListMode() const { return false; }

CSupplierTable::CSupplierTable(CScrollPane* scroll, CSupplierPane* page, CObjectList*)
    : CDragTable(scroll, page, 10, 10, 0, 0, sizELASTIC, sizELASTIC), page(page) {}
CSupplierTable::~CSupplierTable() = default;
void CSupplierTable::DrawCell(Point, Rect*) {}
void CSupplierTable::ChangeSize(Rect* delta, bool redraw) { CDragTable::ChangeSize(delta, redraw); }
bool CSupplierTable::GetDragClipGuff(CString&, short*) { return false; }
bool CSupplierTable::DoObjectGetInfo(CDBObject*) { return false; }
bool CSupplierTable::DoObjectClear(CDBObject*) { return false; }
CString CSupplierTable::RowText(CDBObject*) { return CString(); }
