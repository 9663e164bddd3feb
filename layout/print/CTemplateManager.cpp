#include "layout/print/CTemplateManager.h"

#include <memory>
#include <string>

#include "documents/base/CBaseDoc.h"
#include "framework/menus/CBartender.h"
#include "framework/menus/CBartenderQ.h"
#include "layout/print/CQuotePrintPaper.h"
#include "platform/cursors/Cursors.h"
#include "platform/menus/Menus.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "util/files/FileRefs.h"

namespace template_manager {

// The template menu keeps its last items (opening and rescanning layouts)
// when it is rebuilt; the layout files come above them.
constexpr short kTemplateMenuKept = 2;

CBartenderQ* Bar() { return dynamic_cast<CBartenderQ*>(gBartender); }

// The template menu, read into the bar's table when first needed; false
// when there is no bar or no such menu.
bool HaveTemplateMenu(CBartenderQ* bar) {
  if (!bar) return false;
  if (bar->FindMenuIndex(kTemplateMenu) >= 0) return true;
  if (!plat::GetMenu(kTemplateMenu)) return false;
  bar->AddMenu(kTemplateMenu, true, CBartender::kHierMenu);
  return bar->FindMenuIndex(kTemplateMenu) >= 0;
}

void SetPageSetupText(CBartenderQ* bar, short index) {
  std::string text;
  if (plat::GetIndString(text, CBartenderQ::kMenuTexts, index)) bar->SetCmdText(kCmdPageSetup, text);
}

}  // namespace template_manager

using namespace template_manager;

CTemplateManager::CTemplateManager(CBaseDoc* owner) : ownerDoc(owner) {}

CTemplateManager::~CTemplateManager() {
  // The owner deactivates first; a manager still active takes its menu
  // away so that Page Setup is not left pointing at it.
  if (active) Deactivate();
  SetPrintDoc(nullptr);
}

void CTemplateManager::Activate() {
  if (active) return;
  active = true;
  CBartenderQ* bar = Bar();
  if (!HaveTemplateMenu(bar)) return;
  // No layout files are offered yet: only the kept items remain.
  bar->EmptyMenuItems(kTemplateMenu, kTemplateMenuKept, 0);
  SetPageSetupText(bar, kLayoutsText);
  bar->AttachHierMenu(kCmdPageSetup, kTemplateMenu);
}

void CTemplateManager::Deactivate() {
  if (!active) return;
  active = false;
  CBartenderQ* bar = Bar();
  if (!bar || bar->FindMenuIndex(kTemplateMenu) < 0) return;
  SetPageSetupText(bar, kPageSetupText);
  bar->DetachHierMenu(kCmdPageSetup, 0);
}

void CTemplateManager::UpdateMenus() {
  if (!active || !gBartender) return;
  gBartender->EnableCmd(cmdPrint);
  gBartender->EnableCmd(kCmdPageSetup);
  gBartender->EnableCmd(kCmdPrintPreview);
}

bool CTemplateManager::DoCommand(long command) {
  if (!active) return false;
  switch (command) {
    case cmdPrint:
    case kCmdPrintPreview:
    case kCmdPrintToPrinter:
    case kCmdPrintToFile:
    case kCmdPrintToEMail:
    case kCmdPrintToFax:
      DoPrint(command);
      return true;
    default:
      return false;
  }
}

void CTemplateManager::UserChoseLayout() {
  if (ownerDoc) ownerDoc->SetChanged(true);
}

void CTemplateManager::SetTemplateMode(short mode) {
  if (mode >= 0 && mode < kModes) templateMode = mode;
}

void CTemplateManager::ClearTemplates() { layoutFiles.fill(FileRef{}); }

void CTemplateManager::DoPrint(long command) {
  // The print document lives for this print only, whatever way it ends.
  struct PaperScope {
    CTemplateManager* manager;
    ~PaperScope() { manager->SetPrintDoc(nullptr); }
  } scope{this};
  plat::SetCursorID(plat::kWatchCursor);
  MakePrintDoc();
  if (!printPaper) return;
  printPaper->RebuildAll();
  // Print and preview show the pages first, and the preview's own button
  // sends them to the document's output; the output commands send at once.
  if (command == cmdPrint || command == kCmdPrintPreview) {
    const FileRef earlier = layoutFiles[std::size_t(templateMode)];
    const long result = ShowPrintWindow();
    if (!EqualFileRef(earlier, layoutFiles[std::size_t(templateMode)])) {
      // A layout chosen in a cancelled preview is not kept.
      if (result == kPreviewCancelled) layoutFiles[std::size_t(templateMode)] = earlier;
      else UserChoseLayout();
    }
  } else {
    printPaper->PerformPrintCommand(command);
  }
  if (printPaper && printPaper->DidPrint()) PrintedHappily();
}

void CTemplateManager::MakePrintDoc() { SetPrintDoc(new CQuotePrintPaper(this, GetBinder(), nullptr, 0, 0)); }

long CTemplateManager::ShowPrintWindow() {
  if (!printPaper) return kPreviewCancelled;
  Str255 name{};
  if (ownerDoc) ownerDoc->GetName(name);
  return printPaper->ShowWindow(plat::PStringView(name));
}

FileRef* CTemplateManager::GetLayoutFile(short mode) {
  return mode >= 0 && mode < kModes ? &layoutFiles[std::size_t(mode)] : nullptr;
}

void CTemplateManager::SetLayoutFile(short mode, const FileRef& file) {
  if (FileRef* slot = GetLayoutFile(mode)) *slot = file;
}

void CTemplateManager::SetPrintDoc(CQuotePrintPaper* paper) {
  if (paper == printPaper) return;
  CQuotePrintPaper* old = printPaper;
  printPaper = paper;
  delete old;
}
