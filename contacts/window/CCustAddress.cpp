#include "contacts/window/CCustAddress.h"

#include "contacts/records/CCustomer.h"
#include "ui/controls/CSplitWindowPane.h"
#include "ui/text/CToggleWind.h"

namespace {
constexpr long kPageWidth = 290;
constexpr long kPageHeight = 405;
}  // namespace

CCustAddress::CCustAddress(CToggleWind* window, unsigned char mergeProfile)
    : CCustPane(window, kAddressPageItems, kPageWidth, kPageHeight) {
  CCustAddressX(mergeProfile, nullptr);
}

CCustAddress::CCustAddress(CSplitWindowPane* split, unsigned char mergeProfile)
    : CCustPane(split->GetLeftPane(), kAddressPageItems) {
  CCustAddressX(mergeProfile, split);
}

CCustAddress::~CCustAddress() = default;

void* CCustAddress::GetBasedOn(short classId) {
  return classId == kClassCCustAddress ? this : CCustPane::GetBasedOn(classId);
}

void CCustAddress::CCustAddressX(unsigned char, CSplitWindowPane* split) { splitPane = split; }

void CCustAddress::DisplayData() {}
void CCustAddress::CollectData() {}
void CCustAddress::DisplayCustomer() {}
bool CCustAddress::PaneValidate() { return true; }
bool CCustAddress::AddressValidate() { return true; }
void CCustAddress::SuspendValidation(unsigned char suspend) { validationSuspended = suspend; }
void CCustAddress::DependUponCustomer(CCustomer*) { depending = true; }
void CCustAddress::CancelCustomerDependency() { depending = false; }
void CCustAddress::HoldRebuilding(bool) {}
void CCustAddress::ChangeAddressID(long id) { shownAddressID = id; }
long CCustAddress::GetShownAddressIndex() { return 0; }
bool CCustAddress::SelectAddressIndex(long) { return false; }
void CCustAddress::AddressIDChanged(long, long) {}
void CCustAddress::SelectPhoneFax(long, unsigned char) {}
void CCustAddress::BuildContactMenu() {}
void CCustAddress::SetViewRestrictions() {}
void CCustAddress::AddMenus() {}
void CCustAddress::RemoveMenus() {}
CString CCustAddress::GetCompanyField() { return CString(); }
CString CCustAddress::GetFirstNameField() { return CString(); }
CString CCustAddress::GetLastNameField() { return CString(); }
void CCustAddress::CreateNewEMail(CPhoneLine*) {}
void CCustAddress::OwnDomainChanged(C7IconButton*) {}
void CCustAddress::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  CCustPane::ProviderChanged(provider, reason, info);
}
void CCustAddress::SetChanged(bool changed) { CCustPane::SetChanged(changed); }
void CCustAddress::DoCommand(long command) { CCustPane::DoCommand(command); }
void CCustAddress::UpdateMenus() { CCustPane::UpdateMenus(); }
bool CCustAddress::BecomeGopher(bool become) { return CCustPane::BecomeGopher(become); }
void CCustAddress::Show() { CCustPane::Show(); }
void CCustAddress::Hide() { CCustPane::Hide(); }
void CCustAddress::Activate() { CCustPane::Activate(); }
void CCustAddress::ChangeSize(Rect* delta, bool redraw) { CCustPane::ChangeSize(delta, redraw); }
void CCustAddress::DrawAll(Rect* area) { CCustPane::DrawAll(area); }
void CCustAddress::DoTab(bool forward) { CCustPane::DoTab(forward); }
CCustomer* CCustAddress::ShownCustomer() { return GetCustObject(); }
void CCustAddress::DisplayAddress() {}
void CCustAddress::CollectAddress() {}
void CCustAddress::CollectAddressFields(long) {}
void CCustAddress::CheckEmptyAddresses() {}
void CCustAddress::CheckToChangeOtherAddresses() {}
void CCustAddress::DeleteAddress(CAddress*) {}
void CCustAddress::SetHotLink() {}

void CheckFieldContent(unsigned char, CView*, short, const char*) {}
void PreBuildAddrPopup(long, CCustomer*, short) {}
void PreBuildAddrPopup(CBroadcastPop*, CCustomer*, short) {}
void SortCustomerAddresses(CCustomer*) {}
