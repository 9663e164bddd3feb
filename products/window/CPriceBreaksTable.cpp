#include "products/window/CPriceBreaksTable.h"

#include "framework/views/CScrollPane.h"
#include "products/records/CPriceBreaks.h"

CPriceBreaksTable::CPriceBreaksTable(CScrollPane* pane, CPane* /*enclosure*/, CPriceObject* product,
                                     unsigned char /*buttons*/)
    : CEditCellsPane(pane, pane, 10, 10, 0, 0, sizELASTIC, sizELASTIC), product(product) {
  pane->InstallPanorama(this);
  SetPriceBreaksCopy(nullptr);
}

CPriceBreaksTable::~CPriceBreaksTable() { SetObjectList(nullptr); }

bool CPriceBreaksTable::CanEditCell(Point cell) { return cell.h == 0 || cell.h == 1; }
void CPriceBreaksTable::MakeEditDude(Point, long, long, long, long) {}
void CPriceBreaksTable::DrawCell(Point, Rect*) {}
void CPriceBreaksTable::DoCommand(long command) { CEditCellsPane::DoCommand(command); }
void CPriceBreaksTable::UpdateMenus() { CEditCellsPane::UpdateMenus(); }

void CPriceBreaksTable::SetPriceBreaksCopy(CPriceBreaks* given) {
  SetObjectList(nullptr);
  breaks.reset(given ? given->Copy() : new CPriceBreaks);
  SetObjectList(breaks->GetPriceBreaksList());
}

CPriceBreaks* CPriceBreaksTable::GetPriceBreaksCopy() {
  if (!breaks || breaks->GetPriceBreaksList()->GetNumItems() == 0) return nullptr;
  return breaks->Copy();
}

void CPriceBreaksTable::AddNewBreak() {}
void CPriceBreaksTable::DeleteBreak() {}
void CPriceBreaksTable::SortBreaks() {}
void SortPriceBreaks(CPriceBreaks& /*breaks*/) {}
