#include "quotes/window/CQteInvFirstPage.h"

#include "framework/views/CPane.h"
#include "quotes/window/QuoteViews.h"

CQteInvFirstPage::CQteInvFirstPage(CCustQuoteInvBase* pane, short /*itemsID*/) : pane(pane) {}

CQteInvFirstPage::~CQteInvFirstPage() = default;

void* CQteInvFirstPage::GetBasedOn(short classId) {
  return classId == kClassCQteInvFirstPage ? this : CTEMPLFarm::GetBasedOn(classId);
}

void CQteInvFirstPage::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  CTEMPLFarm::ProviderChanged(provider, reason, info);
}

void CQteInvFirstPage::RemoveProvider(CCollaborator* provider) { CTEMPLFarm::RemoveProvider(provider); }

void CQteInvFirstPage::DisplayInfo() {}
CQuoteHeader* CQteInvFirstPage::GetCurrentHeader() { return nullptr; }
CCustInfo* CQteInvFirstPage::GetDocument() { return nullptr; }
CCustomer* CQteInvFirstPage::GetCustObject() { return nullptr; }
CCustHistory* CQteInvFirstPage::GetHistPane() { return nullptr; }
void CQteInvFirstPage::SortObjects(unsigned char /*scroll*/) {}
void CQteInvFirstPage::RefreshObjectCell(CDBResObject* /*object*/, short /*column*/) {}
void CQteInvFirstPage::CollectData() {}
void CQteInvFirstPage::BuildAfterActivate() {}
void CQteInvFirstPage::MarkChanged() {}
