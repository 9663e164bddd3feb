/*
 * Passes activation, printing, layout choice, menu updates and commands straight to
 * CTemplateManager, so a subclass such as CTemplInvoice that overrides them builds on the base
 * behaviour. It supplies no binder, reports a page layout whatever the mode, and does nothing
 * after a successful print.
 */
#include "contacts/window/CTemplQuote.h"

#include "contacts/records/CCustInfo.h"

CTemplQuote::CTemplQuote(CCustInfo* doc, CCustQuoteInvBase* pane) : CTemplateManager(doc), pane(pane) {
  // The block starts out naming no plug-in, matching a plug-in command of 0.
  plugBlock.ClearName();
}

CTemplQuote::~CTemplQuote() = default;

long CTemplQuote::GetPrintType() { return kPrintTypePageLayout; }
CBinder* CTemplQuote::GetBinder() { return nullptr; }
void CTemplQuote::Activate() { CTemplateManager::Activate(); }
void CTemplQuote::Deactivate() { CTemplateManager::Deactivate(); }
long CTemplQuote::ShowPrintWindow() { return CTemplateManager::ShowPrintWindow(); }
void CTemplQuote::MakePrintDoc() { CTemplateManager::MakePrintDoc(); }
void CTemplQuote::PrintedHappily() {}
void CTemplQuote::UserChoseLayout() { CTemplateManager::UserChoseLayout(); }
void CTemplQuote::UpdateMenus() { CTemplateManager::UpdateMenus(); }
bool CTemplQuote::DoCommand(long command) { return CTemplateManager::DoCommand(command); }
