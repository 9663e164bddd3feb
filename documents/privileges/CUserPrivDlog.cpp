/*
 * Runs a modal dialog over one user's function rights. The constructor builds the table and fills
 * it from CPropsPrivileges; edits then stay in the table until Go hands them back on OK, so Cancel
 * has nothing to undo.
 */
#include "documents/privileges/CUserPrivDlog.h"

#include <vector>

#include "framework/core/CString.h"
#include "framework/core/Failures.h"
#include "framework/core/PStrings.h"
#include "framework/windows/CWindow.h"
#include "platform/resources/DialogResources.h"
#include "platform/resources/Resources.h"
#include "documents/privileges/CPropsPrivileges.h"
#include "documents/privileges/CUserPrivTable.h"
#include "documents/office/PropsIds.h"
#include "ui/dialogs/CDialog.h"

namespace {
}  // namespace

void SetPrivilegesTitle(CDLOGExtraDir* dialog, const std::string& name) {
  std::string title = ReplaceParam(plat::IndString(kDialogTitlesList, kPrivilegesTitle), name, 0);
  Str255 p;
  CString(title.c_str()).GetPStr(p);
  if (CWindow* w = dialog->GetWindow()) w->SetTitle(p);
}

Rect PrivilegesTableRect() {
  std::vector<plat::DialogItem> items;
  // Items are numbered from 1, so item 3 sits at index 2 and the list must hold at least three.
  if (plat::GetDialogItems(kPrivilegesDialog, &items) != plat::noErr || items.size() < kPrivilegesTableItem)
    Failure(kFailResNotFound, 0);
  return items[kPrivilegesTableItem - 1].rect;
}

CUserPrivDlog::CUserPrivDlog(CPropsPrivileges* privileges, unsigned long aUser, const char* userName)
    : CDLOGExtraDir(kPrivilegesDialog, 0), privs(privileges), user(aUser) {
  CWindow* window = GetWindow();
  FailNIL(window);
  SetPrivilegesTitle(this, userName ? userName : "");
  CView* items = window;
  // The table goes into the view that encloses item 1, beside the dialog's other items; the window
  // itself serves if that item is not found.
  if (CView* ok = window->FindViewByID(1)) items = ok->GetEnclosure();
  const Rect r = PrivilegesTableRect();
  table = new CUserPrivTable(items, this, r.right - r.left, r.bottom - r.top, r.left, r.top);
  table->SetID(kPrivilegesTableItem);
  // GetUserPriv includes changes not yet saved, so the rows also show edits left over from a
  // failed save.
  table->SetRows(MakePrivRows([this](long id) { return privs->GetUserPriv(id, user); }));
  table->Show();
}

CUserPrivDlog::~CUserPrivDlog() = default;

long CUserPrivDlog::Go() {
  if (!privs->IsMasterUser()) return cmdCancel;
  const long command = DoModalDialog(cmdOK);
  if (command == cmdOK) {
    // Queues each row, changed or not, and then saves them all in one go. SavePrivs reports a
    // failure itself and keeps the changes, so the dialog closes either way.
    for (const PrivRow& row : table->GetRows()) privs->SetUserPrivs(row.id, row.rights, user);
    privs->SavePrivs();
  }
  if (CWindow* w = GetWindow()) w->Hide();
  return command;
}

void CUserPrivDlog::DoCommand(long command) {
  if (command == cmdAllowAll) {
    table->AllowAll();
    return;
  }
  CDLOGExtraDir::DoCommand(command);
}
