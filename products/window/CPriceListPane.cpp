#include "products/window/CPriceListPane.h"

#include "framework/views/CScrollPane.h"
#include "products/records/CPriceList.h"
#include "store/objects/CObjectList.h"

namespace {
long FrameWidth(CPane* pane) {
  LongRect r{};
  pane->GetFrame(&r);
  return r.right - r.left;
}
long FrameHeight(CPane* pane) {
  LongRect r{};
  pane->GetFrame(&r);
  return r.bottom - r.top;
}
CPriceListPane::StockAdjustAsker gStockAdjustAsker = nullptr;
}  // namespace

int CPriceListPane_CompareObjects(void* /*a*/, void* /*b*/, void* /*context*/) { return 0; }

CPriceListPane::CPriceListPane(CView* headerEnclosure, CScrollPane* scroll, CPriceList* list)
    : CPopTable(kPriceTableHeaderMenu, headerEnclosure, 0, scroll, list, FrameWidth(scroll),
                FrameHeight(scroll), 0, 0, sizELASTIC, sizELASTIC, kPriceTableBarItems, kPriceTableBarHeight),
      priceList(list),
      displayList(new CObjectList(false, true, false, false)) {}

CPriceListPane::~CPriceListPane() {
  displayList->DeleteItems();
  delete displayList;
}

void CPriceListPane::RemoveProduct(CPriceObject* /*product*/) {}
void CPriceListPane::BuildDisplayList() {}
void CPriceListPane::GetIncludeParams(bool* all, long* groupID) {
  *all = true;
  *groupID = 0;
}
bool CPriceListPane::ShouldInclude(CPriceObject* /*product*/, bool /*all*/, long /*groupID*/) { return false; }
void CPriceListPane::BuildGroupPop() {}
void CPriceListPane::BuildPop() {}
std::vector<CPriceObject*> CPriceListPane::GetSelectedProducts() { return {}; }
CString CPriceListPane::GetRowsColText(long /*row*/, short /*column*/) { return {}; }
CString CPriceListPane::FieldText(CPriceObject* /*product*/, long /*field*/) { return {}; }
bool CPriceListPane::FieldShown(long /*field*/) { return true; }
bool CPriceListPane::FieldRightAligned(long /*field*/) { return false; }
void CPriceListPane::DrawCell(Point cell, Rect* r) { CPopTable::DrawCell(cell, r); }
void CPriceListPane::SortListByCol(short /*column*/, bool /*ascending*/) {}
void CPriceListPane::SetItemCountField() { CPopTable::SetItemCountField(); }
void CPriceListPane::SetViewRestrictions() {}
void CPriceListPane::Activate() { CPopTable::Activate(); }
void CPriceListPane::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  CPopTable::ProviderChanged(provider, reason, info);
}
void CPriceListPane::DoCommand(long command) { CPopTable::DoCommand(command); }
void CPriceListPane::UpdateMenus() { CPopTable::UpdateMenus(); }
bool CPriceListPane::GetDragClipGuff(CString& /*name*/, short* /*iconID*/) { return false; }
PlottableIcon* CPriceListPane::GetDragPicture() { return nullptr; }
CDragAllOver* CPriceListPane::MakeDragTask(Point where, long when) { return CPopTable::MakeDragTask(where, when); }
void CPriceListPane::CloneProduct(CPriceObject* /*product*/, CDBStream* /*stream*/, Point /*where*/) {}
CDBStream* CPriceListPane::GetCloners(Point /*where*/) { return nullptr; }
void CPriceListPane::Get1Clone(long /*index*/, Point /*where*/, CDBStream* /*stream*/) {}
bool CPriceListPane::DragIsValid(Point /*where*/, CDragCats* /*task*/) { return false; }
bool CPriceListPane::CanPaste() { return false; }
bool CPriceListPane::DoObjectClear(CDBObject* /*obj*/) { return false; }
bool CPriceListPane::DoObjectGetInfo(CDBObject* /*obj*/) { return false; }
void CPriceListPane::CloneSelected() {}
void CPriceListPane::StockAdjust() {}
void CPriceListPane::FollowGroupPrice() {}
void CPriceListPane::MoveGroupPop(bool /*up*/) {}
void CPriceListPane::SetStockAdjustAsker(StockAdjustAsker asker) { gStockAdjustAsker = asker; }
long CPriceListPane::ProductRowIndex(CPriceObject* /*product*/) { return 0; }
void CPriceListPane::ApplyTypePop(short /*item*/) {}
