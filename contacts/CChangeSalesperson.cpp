/*
 * Runs a modal dialog in which one user is picked from a table, and reports the pick as an index
 * into the full list. The constructor builds the table inside the dialog's scroll pane, and
 * ProviderChanged follows its selection to switch OK. RunChangeSalesperson reads the choice and
 * the check box while the dialog still exists.
 */
#include "contacts/CChangeSalesperson.h"

#include <memory>

#include "documents/office/CPropsUserList.h"
#include "framework/views/CControl.h"
#include "framework/views/CScrollPane.h"
#include "framework/windows/CWindow.h"
#include "ui/dialogs/CDialog.h"
#include "ui/tables/CTable.h"

namespace change_salesperson {

constexpr short kOKItem = 1;

}  // namespace change_salesperson

using namespace change_salesperson;

CChangeSalesperson::CChangeSalesperson(CPropsUserList* users)
    : CDLOGExtraDir(kChangeSalespersonDialog, kChangeSalespersonTitle) {
  CView* w = GetWindow();
  // OK waits for a user to be chosen.
  if (CView* ok = w->FindViewByID(kOKItem)) ok->SetActive(false);
  // Without a scroll pane the table stays null, which ProviderChanged and RunChangeSalesperson
  // both test for.
  if (auto* area = dynamic_cast<CScrollPane*>(w->FindViewByID(kTableItem)))
    table = new CEditSaleTable(area, this, users);
}

bool CChangeSalesperson::GetWithHistory() {
  auto* box = dynamic_cast<CControl*>(GetWindow()->FindViewByID(kHistoryItem));
  return box && box->GetValue() != 0;
}

void CChangeSalesperson::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  if (reason == kTableSelectionChanged && table && provider == table)
    if (CView* ok = GetWindow()->FindViewByID(kOKItem)) ok->SetActive(table->GetSelectedLine() > 0);
  CDLOGExtraDir::ProviderChanged(provider, reason, info);
}

// The check box's state is written to withHistory even when the dialog is cancelled, while
// userIndex is left untouched unless the result is true.
bool RunChangeSalesperson(CPropsUserList* users, long* userIndex, bool* withHistory) {
  auto dir = std::make_unique<CChangeSalesperson>(users);
  dir->BeginModalDialog();
  const bool accepted = dir->DoModalDialog(cmdOK) == cmdOK;
  CUser* user = dir->GetTable() ? dir->GetTable()->GetSelectedUser() : nullptr;
  *withHistory = dir->GetWithHistory();
  if (!accepted || !user) return false;
  // The table leaves deleted users out: its line is no index of the list.
  *userIndex = users->GetUserIndex(user);
  return true;
}
