#include "contacts/window/CCustQuoteDisplay.h"

#include "contacts/records/CCustInfo.h"
#include "contacts/window/CCustHistory.h"
#include "contacts/window/CTemplQuote.h"
#include "framework/core/Failures.h"

CCustQuoteDisplay::CCustQuoteDisplay(CPane* page, CCustHistory* history)
    : CCustQuoteInvBase(page, history, new CTemplQuote(history ? history->GetDocument() : nullptr, nullptr),
                        kQuotePaneMenu, kQuotePaneIcon) {}

CCustQuoteDisplay::~CCustQuoteDisplay() = default;

void* CCustQuoteDisplay::GetBasedOn(short classId) {
  return classId == kClassCCustQuoteDisplay ? this : CCustQuoteInvBase::GetBasedOn(classId);
}

CQuoteFirstPage* CCustQuoteDisplay::GetQuoteFirstPage() const { return nullptr; }

bool CCustQuoteDisplay::MayChangeQuote() {
  CCustInfo* doc = GetDocument();
  return !doc || doc->CanChangeFile(kQuotePrivilege, 1);
}

void CCustQuoteDisplay::DisplayInfo(CDBResObject* shown) { CCustQuoteInvBase::DisplayInfo(shown); }
CQuoteObject* CCustQuoteDisplay::FindQuoteObject() { return CCustQuoteInvBase::FindQuoteObject(); }
void CCustQuoteDisplay::SetPagePos(long /*front*/, long /*back*/) {}
void CCustQuoteDisplay::Show() { CCustQuoteInvBase::Show(); }
void CCustQuoteDisplay::Hide() { CCustQuoteInvBase::Hide(); }
void CCustQuoteDisplay::ChangeSize(Rect* delta, bool redraw) { CCustQuoteInvBase::ChangeSize(delta, redraw); }
void CCustQuoteDisplay::SetChanged(bool changed) { CCustQuoteInvBase::SetChanged(changed); }
void CCustQuoteDisplay::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  CCustQuoteInvBase::ProviderChanged(provider, reason, info);
}
void CCustQuoteDisplay::RemoveProvider(CCollaborator* provider) { CCustQuoteInvBase::RemoveProvider(provider); }
void CCustQuoteDisplay::UpdateMenus() { CCustQuoteInvBase::UpdateMenus(); }
void CCustQuoteDisplay::DoCommand(long command) { CCustQuoteInvBase::DoCommand(command); }
void CCustQuoteDisplay::UpdatePaneMenus() {}
bool CCustQuoteDisplay::DoPaneCommand(long /*command*/) { return false; }
void CCustQuoteDisplay::DoKeyDown(char charCode, unsigned char keyCode, EventRef event) {
  CCustQuoteInvBase::DoKeyDown(charCode, keyCode, event);
}
void CCustQuoteDisplay::SwitchSuggFoundView(unsigned char /*suggestions*/) {}
void CCustQuoteDisplay::AddSuggestion(CQuoteEntry* /*line*/) {}
bool CCustQuoteDisplay::DragIsValid(Point /*where*/, CDragCats* /*drag*/) { return false; }
void CCustQuoteDisplay::DragNotValid(CDragCats* /*drag*/) {}
void CCustQuoteDisplay::PreInstallClones() {}
CDBObject* CCustQuoteDisplay::Install1Clone(unsigned short /*classTag*/, Point* /*where*/, long* /*count*/,
                                            CDBStream* /*stream*/) {
  return nullptr;
}
void CCustQuoteDisplay::PostInstallClones() {}
CDBObject* CCustQuoteDisplay::AddEntryByGroupName(unsigned short /*classTag*/, CDBStream* /*stream*/) {
  return nullptr;
}
void CCustQuoteDisplay::AddStickyQuote(CStickyQuote* /*sticky*/) {}
void CCustQuoteDisplay::ResetToolHoles() {}
void CCustQuoteDisplay::ResetPageHoles() {}
void CCustQuoteDisplay::TakeTarget(CView* /*view*/) {}
void CCustQuoteDisplay::MakeViewTarget(CView* /*view*/) {}
CView* CCustQuoteDisplay::GetShownView() { return nullptr; }
bool CCustQuoteDisplay::BinderShowsOutline() { return false; }

CCustQuoteDisplay* InstallQuotePane(CCustHistory* /*page*/) { return nullptr; }
