/*
 * Lets the user add, rename and delete entries of the properties file's user list in a modal
 * window. DoCommand takes the selected user from the table, checks the rights, changes the list by
 * user number, then has the table show the users again and resets the buttons. Selection changes
 * reach the buttons through ProviderChanged. Nothing here undoes a change when the dialog is
 * cancelled, so Run's answer tells only how it ended.
 */
#include "contacts/window/CEditSalesPeople.h"

#include <string>

#include "contacts/CEditSaleTable.h"
#include "contacts/records/CCustInfo.h"
#include "documents/office/CPropsDoc.h"
#include "documents/office/CPropsUserList.h"
#include "documents/office/CUser.h"
#include "documents/office/PropsIds.h"
#include "documents/privileges/CPropsPrivileges.h"
#include "framework/core/CString.h"
#include "framework/core/Failures.h"
#include "framework/views/CScrollPane.h"
#include "framework/windows/CWindow.h"
#include "platform/resources/Resources.h"
#include "prefs/CUserPrefs.h"
#include "ui/dialogs/CDialog.h"
#include "ui/dialogs/StandardDialogs.h"
#include "ui/tables/CTable.h"

namespace edit_sales_people {

constexpr short kSalesAskDialog = 1031;
constexpr short kSalesNamePromptList = 2073;
constexpr short kSalesNamePrompt = 83;
constexpr short kSalesEditTexts = 128;
constexpr short kSalesUntitledIndex = 5;
// The office's right over its salespeople.
constexpr long kSalespeopleRight = 1004;

CPropsDoc* EditorProps() { return gUserPrefs ? gUserPrefs->GetPropsDoc() : nullptr; }

}  // namespace edit_sales_people

using namespace edit_sales_people;

// A null user answers false, so the table's selection can be passed in unchecked. The number
// decides first; below kFirstNamesOnlyUser the name must equal the untitled text exactly.
bool SalespersonMayBeDeleted(CUser* user) {
  if (!user) return false;
  if (user->GetUserNum() >= kFirstNamesOnlyUser) return true;
  return std::string(static_cast<const char*>(user->GetName())) == plat::IndString(kSalesEditTexts, kSalesUntitledIndex);
}

CEditSalesPeople::CEditSalesPeople(CCustInfo* doc)
    : CDLOGExtraDir(kEditSalesPeopleDialog, kEditSalesPeopleTitle), doc(doc) {
  CWindow* window = GetWindow();
  FailNIL(window);
  auto* scroll = dynamic_cast<CScrollPane*>(window->FindViewByID(kTableItem));
  FailNIL(scroll);
  CPropsDoc* props = EditorProps();
  table = new CEditSaleTable(scroll, this, props ? props->Users() : nullptr);
  // This has to follow the making of the table, whose selection decides which buttons are active.
  UpdateButtons();
}

CEditSalesPeople::~CEditSalesPeople() = default;

long CEditSalesPeople::Run() {
  BeginModalDialog();
  const long command = DoModalDialog(cmdOK);
  if (CWindow* w = GetWindow()) w->Hide();
  return command;
}

void CEditSalesPeople::UpdateButtons() {
  CUser* user = table ? table->GetSelectedUser() : nullptr;
  if (CView* rename = GetWindow()->FindViewByID(kRenameItem)) rename->SetActive(user != nullptr);
  if (CView* remove = GetWindow()->FindViewByID(kDeleteItem)) remove->SetActive(SalespersonMayBeDeleted(user));
}

// The customer file decides alone when there is one. Without a properties file the answer is yes,
// but DoCommand has then already stopped for want of a user list.
bool CEditSalesPeople::MayChange() {
  if (doc) return doc->CanChangeFile(kSalespeopleRight, true);
  CPropsDoc* props = EditorProps();
  return !props || props->Privileges()->CanChange(kSalespeopleRight, true);
}

bool CEditSalesPeople::MayDelete() {
  if (doc) return doc->CanDeleteFile(kSalespeopleRight, true);
  CPropsDoc* props = EditorProps();
  return !props || props->Privileges()->CanDelete(kSalespeopleRight, true);
}

void CEditSalesPeople::DoCommand(long command) {
  CPropsDoc* props = EditorProps();
  CPropsUserList* users = props ? props->Users() : nullptr;
  switch (command) {
    case kCmdAdd: {
      if (!users || !MayChange()) return;
      CString name;
      if (!AskDialogString(&name, kSalesNamePromptList, kSalesNamePrompt, kSalesAskDialog, true, 0, 0)) return;
      users->AddCustomUser(name);
      break;
    }
    case kCmdRename: {
      CUser* user = table->GetSelectedUser();
      if (!users || !user || !MayChange()) return;
      CString name = user->GetName();
      if (!AskDialogString(&name, kSalesNamePromptList, kSalesNamePrompt, kSalesAskDialog, true, 0, 0)) return;
      users->SetUsersName(user->GetUserNum(), name);
      break;
    }
    case kCmdDelete: {
      // The Edit menu reaches this while the button is inactive: the
      // command itself keeps login users.
      CUser* user = table->GetSelectedUser();
      if (!users || !SalespersonMayBeDeleted(user) || !MayDelete()) return;
      // The number is read while the user is still selected; the deletion then needs no pointer to
      // the record it removes.
      const unsigned long number = user->GetUserNum();
      table->DeselectAll(true);
      users->DeleteUser(number);
      break;
    }
    default:
      CDLOGExtraDir::DoCommand(command);
      // A command left to the base class returns here and skips the refresh below, since the user
      // list was not touched.
      return;
  }
  table->ShowUsers();
  UpdateButtons();
}

void CEditSalesPeople::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  if (reason == kTableSelectionChanged && provider == table) UpdateButtons();
  CDLOGExtraDir::ProviderChanged(provider, reason, info);
}
