#include "contacts/window/CCustHistory.h"

#include "ui/text/CToggleWind.h"

HistSortKey GetSortData(CDBResObject* /*object*/) { return {}; }
long CompareHistSortKeys(const HistSortKey& /*a*/, const HistSortKey& /*b*/) { return 0; }

CCustHistory::CCustHistory(CToggleWind* window)
    : CCustPane(window, kCustHistoryItems, kCustHistoryWidth, kCustHistoryHeight) {}
CCustHistory::CCustHistory(CPane* templatePane) : CCustPane(templatePane, kCustHistoryItems) {}
CCustHistory::~CCustHistory() = default;

void* CCustHistory::GetBasedOn(short classId) {
  return classId == kClassCCustHistory ? this : CCustPane::GetBasedOn(classId);
}
void CCustHistory::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  CCustPane::ProviderChanged(provider, reason, info);
}
void CCustHistory::SetChanged(bool changed) { CCustPane::SetChanged(changed); }
void CCustHistory::DoCommand(long command) { CCustPane::DoCommand(command); }
void CCustHistory::UpdateMenus() { CCustPane::UpdateMenus(); }
bool CCustHistory::BecomeGopher(bool become) { return CCustPane::BecomeGopher(become); }
void CCustHistory::Show() { CCustPane::Show(); }
void CCustHistory::Hide() { CCustPane::Hide(); }
void CCustHistory::Activate() { CCustPane::Activate(); }
void CCustHistory::Deactivate() { CCustPane::Deactivate(); }
void CCustHistory::ChangeSize(Rect* delta, bool redraw) { CCustPane::ChangeSize(delta, redraw); }
void CCustHistory::DisplayData() {}
void CCustHistory::CollectData() {}
void CCustHistory::DependUponCustomer(CCustomer* /*customer*/) {}
void CCustHistory::CancelCustomerDependency() {}
void CCustHistory::BuildDisplayList() {}
bool CCustHistory::ShouldAdd(CDBResObject* /*object*/) { return false; }
CHistObject* CCustHistory::CheckToAddDisplay(CDBResObject* /*object*/) { return nullptr; }
void CCustHistory::CheckToRemoveDisplay(CDBObject* /*object*/) {}
void CCustHistory::DeleteLine(CHistObject* /*row*/) {}
void CCustHistory::SortObjects(unsigned char /*scroll*/) {}
CHistObject* CCustHistory::FindLineForObject(CDBObject* /*object*/) { return nullptr; }
long CCustHistory::CustObjectOffset(CDBResObject* /*object*/) { return -1; }
CDBResObject* CCustHistory::NthCustObject(long /*n*/) { return nullptr; }
long CCustHistory::NumCustObjects() { return 0; }
void CCustHistory::RefreshObjectCell(CDBResObject* /*object*/, short /*column*/) {}
void CCustHistory::ResizeLine(CHistObject* /*row*/, unsigned char /*refresh*/) {}
void CCustHistory::CheckSummaryButtonState() {}
bool CCustHistory::UsingQuoteOrInvoice(CDBResObject* /*body*/) { return false; }
void CCustHistory::SetObject(CDBResObject* /*object*/, unsigned char /*force*/, unsigned char /*select*/) {}
bool CCustHistory::IsLinkPaneCurrent() const { return linkPaneCurrent; }
void CCustHistory::ResizeListField(unsigned char /*full*/, unsigned char /*setHeight*/) {}
bool CCustHistory::PaneValidate() { return true; }
short CCustHistory::GetDisplayedMenuID() { return 0; }
void CCustHistory::RemoveObjectFromCust(CDBResObject* /*object*/, unsigned char /*remove*/) {}
bool CCustHistory::DoObjectClear(CDBObject* /*row*/) { return false; }
void CCustHistory::AddObjectMenu() {}
void CCustHistory::AddMenus() {}
void CCustHistory::RemoveMenus() {}
bool CCustHistory::DragIsValid(Point /*where*/, CDragCats* /*task*/) { return true; }
void CCustHistory::DragNotValid(CDragCats* /*task*/) {}
void CCustHistory::SetKindShown(unsigned short /*kind*/, bool /*shown*/) {}
bool CCustHistory::GetKindShown(unsigned short /*kind*/) const { return false; }
C7IconButton* CCustHistory::GetSummaryButton() const { return nullptr; }
CScrollPane* CCustHistory::GetListScrollPane() const { return nullptr; }
