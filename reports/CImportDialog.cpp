#include "reports/CImportDialog.h"

CImportDialog::CImportDialog() = default;

CImportDialog::~CImportDialog() = default;

bool CImportDialog::Go(CPriceList*) { return false; }

void CImportDialog::ShowWindowX() {}

void CImportDialog::DoCommand(long command) { CDLOGExtraDir::DoCommand(command); }

void CImportDialog::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  CDLOGExtraDir::ProviderChanged(provider, reason, info);
}

void CImportDialog::DisableTheMenus() { CDLOGExtraDir::DisableTheMenus(); }

void CImportDialog::ShowFileName(const std::string&) {}

void CImportDialog::UpdateImportButton() {}
