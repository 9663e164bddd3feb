#include "quotes/window/CPickingTable.h"

#include "framework/views/CPane.h"
#include "quotes/window/QuoteViews.h"

CPickingTable::CPickingTable(CPane* enclosure, CCustInvoiceDisplay* display)
    : CDragTable(enclosure, nullptr, 10, 10, 0, 0, sizELASTIC, sizELASTIC),
      display(display), rowList(nullptr) {}

CPickingTable::~CPickingTable() = default;

void* CPickingTable::GetBasedOn(short classId) {
  return classId == kClassCPickingTable ? this : CDragTable::GetBasedOn(classId);
}

void CPickingTable::DrawCell(Point cell, Rect* r) { CDragTable::DrawCell(cell, r); }
void CPickingTable::ShowSupplier(long n) { shownSupplier = n; }
void CPickingTable::CatchUpLines() {}
void CPickingTable::RemoveInvoice() {}
void CPickingTable::DeselectAll(bool redraw) { CDragTable::DeselectAll(redraw); }
CInvoice* CPickingTable::GetInvoice() { return nullptr; }
std::string CPickingTable::GetCellText(Point /*cell*/, short /*width*/) { return {}; }
