#include "contacts/window/CCustQuoteInvBase.h"

CCustQuoteInvBase::CCustQuoteInvBase(CPane* page, CCustHistory* history, CTemplQuote* manager, long menuID,
                                     short /*iconID*/)
    : CCustInfoPane(page, history, 0), manager(manager) {
  this->menuID = short(menuID);
}

CCustQuoteInvBase::~CCustQuoteInvBase() = default;

void* CCustQuoteInvBase::GetBasedOn(short classId) {
  return classId == kClassCCustQuoteInvBase ? this : CCustInfoPane::GetBasedOn(classId);
}

CQuoteHeader* CCustQuoteInvBase::GetCurrentHeader() { return header; }
CQuoteObject* CCustQuoteInvBase::GetQuoteObjFail() { return body; }
CQuoteObject* CCustQuoteInvBase::FindQuoteObject() { return body; }
void CCustQuoteInvBase::MakeOtherTables(CView* /*area*/, unsigned char /*isQuote*/) {}
void CCustQuoteInvBase::DoExport() {}
long CCustQuoteInvBase::GetPageNum() { return 1; }
void CCustQuoteInvBase::SetPageNum(long /*n*/) {}
CBinderQuote* CCustQuoteInvBase::GetBinder() { return nullptr; }
void CCustQuoteInvBase::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  CCustInfoPane::ProviderChanged(provider, reason, info);
}
void CCustQuoteInvBase::SetChanged(bool changed) { CCustInfoPane::SetChanged(changed); }
void CCustQuoteInvBase::Show() { CCustInfoPane::Show(); }
void CCustQuoteInvBase::Hide() { CCustInfoPane::Hide(); }
void CCustQuoteInvBase::Activate() { CCustInfoPane::Activate(); }
void CCustQuoteInvBase::Deactivate() { CCustInfoPane::Deactivate(); }
void CCustQuoteInvBase::CollectData() {}
void CCustQuoteInvBase::BuildAfterActivate() {}
void CCustQuoteInvBase::RemoveMenus() { CCustInfoPane::RemoveMenus(); }
void CCustQuoteInvBase::AddMenus() { CCustInfoPane::AddMenus(); }
void CCustQuoteInvBase::DoPageSwitchCommand(long /*command*/) {}
void CCustQuoteInvBase::DisplayInfo(CDBResObject* /*header*/) {}
void CCustQuoteInvBase::RemoveProvider(CCollaborator* provider) { CCustInfoPane::RemoveProvider(provider); }
bool CCustQuoteInvBase::CanExportLines() { return false; }
