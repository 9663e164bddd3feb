#include "contacts/window/CTemplQuote.h"

#include <cctype>
#include <memory>
#include <string>

#include "app/PrintPlugins.h"
#include "contacts/records/CCustInfo.h"
#include "contacts/window/CCustQuoteInvBase.h"
#include "framework/core/CBureaucrat.h"
#include "framework/menus/CBartender.h"
#include "layout/print/CQuotePrintPaper.h"
#include "prefs/CUserPrefs.h"
#include "quotes/records/CBinderQuote.h"
#include "quotes/records/CInvoiceHeader.h"
#include "quotes/records/CQuoteHeader.h"
#include "quotes/records/CQuoteObject.h"
#include "quotes/window/CInvoiceFirstPage.h"
#include "store/objects/CObjectList.h"

namespace templ_quote {

bool EndsWithTagTemplate(const FileRef& file) {
  const std::string name(reinterpret_cast<const char*>(file.name + 1), file.name[0]);
  static constexpr char kExt[] = ".vqt";
  constexpr std::size_t n = sizeof(kExt) - 1;
  if (name.size() < n) return false;
  for (std::size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(name[name.size() - n + i])) != kExt[i]) return false;
  return true;
}

}  // namespace templ_quote

using namespace templ_quote;

CTemplQuote::CTemplQuote(CCustInfo* doc, CCustQuoteInvBase* pane)
    : CTemplateManager(doc), pane(pane), plugBlock(std::make_unique<PrinterPlugBlock>()) {
  plugBlock->ClearName();
}

bool CTemplQuote::NamesPlugIn() const { return plugBlock->NamesPlugin(); }

CTemplQuote::~CTemplQuote() = default;

long CTemplQuote::GetPrintType() {
  return EndsWithTagTemplate(*GetCurrentLayoutFile()) ? kPrintTypeTagTemplate : kPrintTypePageLayout;
}

CBinder* CTemplQuote::GetBinder() { return pane ? pane->GetBinder() : nullptr; }

void CTemplQuote::Activate() {
  if (active) return;
  CTemplateManager::Activate();
  plugBlock->ClearName();
  AttachPrintPlugMenu(GetPrintType());
}

void CTemplQuote::Deactivate() {
  if (!active) return;
  CTemplateManager::Deactivate();
  DetachPrintPlugMenu();
}

void CTemplQuote::UpdateMenus() {
  CTemplateManager::UpdateMenus();
  if (gBartender) gBartender->EnableCmd(cmdQuotePreview);
  UpdatePrintPlugMenu(kPrintPlugMenu, GetPrintType());
}

bool CTemplQuote::DoCommand(long command) {
  switch (command) {
    case kPlugCmdEMail:
    case kPlugCmdFax: {
      plugInCommand = FindPrintPluginByCmd(command, plugBlock.get(), true) ? command : 0;
      // However the print ends, the next one starts without a plug-in.
      struct Reset {
        CTemplQuote* manager;
        ~Reset() {
          manager->plugBlock->ClearName();
          manager->plugInCommand = 0;
        }
      } reset{this};
      if (gGopher) gGopher->DoCommand(kPrintCommand);
      return true;
    }
    case cmdQuotePreview:
      return CTemplateManager::DoCommand(kCmdPrintPreview);
    default:
      return CTemplateManager::DoCommand(command);
  }
}

void CTemplQuote::MakePrintDoc() {
  auto* binder = static_cast<CBinderQuote*>(GetBinder());
  // Mixed currencies alert and cancel here, before anything is made.
  if (binder) binder->GetCurrency(nullptr);
  SetPrintDoc(new CQuotePrintPaper(this, binder, pane, 0, plugInCommand));
}

long CTemplQuote::ShowPrintWindow() {
  CQuotePrintPaper* paper = GetPrintDoc();
  if (!paper) return kPreviewCancelled;
  CQuoteObject* body = pane ? pane->GetQuoteObjFail() : nullptr;
  std::unique_ptr<CObjectList> saved;
  if (body && body->GetUserTexts()) saved.reset(body->GetUserTexts()->Copy());
  std::string title;
  if (CQuoteHeader* header = pane ? pane->GetCurrentHeader() : nullptr) title = static_cast<const char*>(header->GetName());
  const long result = paper->ShowWindow(title);
  // Texts typed into the preview are undone with it.
  if (result == kPreviewCancelled && saved) body->SetUserTexts(saved.release());
  return result;
}

void CTemplQuote::PrintedHappily() {
  CQuoteHeader* header = pane ? pane->GetCurrentHeader() : nullptr;
  if (!header || header->GetBlockStart() != kTagInvoiceHeader) return;
  if (auto* page = dynamic_cast<CInvoiceFirstPage*>(pane->GetFirstPage())) page->PrintedHappily();
}

void CTemplQuote::UserChoseLayout() {
  if (templateMode == 0) {
    if (CQuoteHeader* header = pane ? pane->GetCurrentHeader() : nullptr) {
      const FileRef* layout = GetLayoutFile(0);
      header->SetLayoutRef(layout);
      header->SetResState(kResStateChanged, 1);
      const short kind = header->GetBlockStart() == kTagQuoteHeader ? kLayoutKindQuote : kLayoutKindInvoice;
      if (gUserPrefs) gUserPrefs->UserChoseLayout(layout, kind);
    }
  }
  CTemplateManager::UserChoseLayout();
}
