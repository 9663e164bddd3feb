#include "contacts/window/CCustInvoiceDisplay.h"

#include "contacts/window/CCustHistory.h"
#include "contacts/window/CTemplInvoice.h"

CCustInvoiceDisplay::CCustInvoiceDisplay(CPane* page, CCustHistory* history)
    : CCustQuoteInvBase(page, history, new CTemplInvoice(history ? history->GetDocument() : nullptr, nullptr),
                        kInvoicePaneMenu, kInvoicePaneIcon) {
  GetInvoiceManager()->AttachPane(this);
}

CCustInvoiceDisplay::~CCustInvoiceDisplay() = default;

void* CCustInvoiceDisplay::GetBasedOn(short classId) {
  return classId == kClassCCustInvoiceDisplay ? this : CCustQuoteInvBase::GetBasedOn(classId);
}

CTemplInvoice* CCustInvoiceDisplay::GetInvoiceManager() const { return static_cast<CTemplInvoice*>(manager); }
CInvoiceHeader* CCustInvoiceDisplay::GetInvoiceHeader() { return nullptr; }
CInvoice* CCustInvoiceDisplay::GetLoadedInvoice() const { return nullptr; }
CInvoiceFirstPage* CCustInvoiceDisplay::GetInvoiceFirstPage() const { return nullptr; }
bool CCustInvoiceDisplay::MayChangeInvoice() { return true; }
CBinderQuote* CCustInvoiceDisplay::PreparePrintBinder() { return printBinder; }
void CCustInvoiceDisplay::ShowPanes() {}
void CCustInvoiceDisplay::BuildSupplierPop() {}
void CCustInvoiceDisplay::DisplayInfo(CDBResObject* header) { CCustQuoteInvBase::DisplayInfo(header); }
CQuoteObject* CCustInvoiceDisplay::FindQuoteObject() { return CCustQuoteInvBase::FindQuoteObject(); }
void CCustInvoiceDisplay::SetPagePos(long /*front*/, long /*back*/) {}
void CCustInvoiceDisplay::DoPageSwitchCommand(long command) { CCustQuoteInvBase::DoPageSwitchCommand(command); }
void CCustInvoiceDisplay::Show() { CCustQuoteInvBase::Show(); }
void CCustInvoiceDisplay::Hide() { CCustQuoteInvBase::Hide(); }
void CCustInvoiceDisplay::Activate() { CCustQuoteInvBase::Activate(); }
void CCustInvoiceDisplay::SetChanged(bool changed) { CCustQuoteInvBase::SetChanged(changed); }
void CCustInvoiceDisplay::CollectData() { CCustQuoteInvBase::CollectData(); }
void CCustInvoiceDisplay::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  CCustQuoteInvBase::ProviderChanged(provider, reason, info);
}
void CCustInvoiceDisplay::RemoveProvider(CCollaborator* provider) { CCustQuoteInvBase::RemoveProvider(provider); }
void CCustInvoiceDisplay::UpdateMenus() { CCustQuoteInvBase::UpdateMenus(); }
void CCustInvoiceDisplay::DoCommand(long command) { CCustQuoteInvBase::DoCommand(command); }
void CCustInvoiceDisplay::ShowStagePanel(bool /*show*/) {}
bool CCustInvoiceDisplay::StagePanelVisible() { return false; }
void CCustInvoiceDisplay::ResetPageHoles() {}
void CCustInvoiceDisplay::TakeTarget(CView* /*view*/) {}
void CCustInvoiceDisplay::StopDependingOnPickingList() {}
