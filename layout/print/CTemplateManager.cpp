/*
 * Holds one layout file per mode, the current mode and an owned print document on behalf of an
 * owner document. A mode outside 0 to 4 leaves the state alone, so templateMode stays a valid
 * index for GetCurrentLayoutFile. The destructor frees the last print document through
 * SetPrintDoc.
 */
#include "layout/print/CTemplateManager.h"

#include "documents/base/CBaseDoc.h"
#include "layout/print/CQuotePrintPaper.h"

CTemplateManager::CTemplateManager(CBaseDoc* owner) : ownerDoc(owner) {}

CTemplateManager::~CTemplateManager() { SetPrintDoc(nullptr); }

void CTemplateManager::Activate() { active = true; }

void CTemplateManager::Deactivate() { active = false; }

void CTemplateManager::UpdateMenus() {}

bool CTemplateManager::DoCommand(long /*command*/) { return false; }

void CTemplateManager::UserChoseLayout() {
  if (ownerDoc) ownerDoc->SetChanged(true);
}

void CTemplateManager::SetTemplateMode(short mode) {
  if (mode >= 0 && mode < kModes) templateMode = mode;
}

void CTemplateManager::ClearTemplates() { layoutFiles.fill(FileRef{}); }

void CTemplateManager::DoPrint(long /*command*/) {}

void CTemplateManager::MakePrintDoc() {}

long CTemplateManager::ShowPrintWindow() { return kPreviewCancelled; }

FileRef* CTemplateManager::GetLayoutFile(short mode) {
  return mode >= 0 && mode < kModes ? &layoutFiles[std::size_t(mode)] : nullptr;
}

void CTemplateManager::SetLayoutFile(short mode, const FileRef& file) {
  if (FileRef* slot = GetLayoutFile(mode)) *slot = file;
}

void CTemplateManager::SetPrintDoc(CQuotePrintPaper* paper) {
  // Handing in the paper already held must stop here, or the delete below would free it while
  // printPaper still points to it.
  if (paper == printPaper) return;
  CQuotePrintPaper* old = printPaper;
  printPaper = paper;
  delete old;
}
