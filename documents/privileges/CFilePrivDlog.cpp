/*
 * Lets the master user edit the users' rights to one file. EditFileUserPrivs reads the file's
 * entries, completes them for the present users and hands them to a modal CFilePrivDlog, whose
 * table works on them; the result is stored only when the dialog ends with cmdOK. The dialog owns
 * the entries and lends them to the table, so they must be read from the dialog before it is
 * destroyed.
 */
#include "documents/privileges/CFilePrivDlog.h"

#include <string>

#include "framework/core/Failures.h"
#include "framework/windows/CWindow.h"
#include "documents/privileges/CFilePrivTable.h"
#include "documents/privileges/CFilePrivUsers.h"
#include "documents/privileges/CPropsPrivileges.h"
#include "documents/office/CPropsUserList.h"
#include "documents/office/CUser.h"
#include "documents/privileges/CUserPrivDlog.h"
#include "documents/office/PropsIds.h"
#include "ui/dialogs/CDialog.h"

namespace {
constexpr short kFileNotFound = -43;

std::string FileName(const FileRef& file) {
  // A Pascal string: byte 0 is the length, and the text starts at byte 1.
  return std::string(reinterpret_cast<const char*>(file.name + 1), file.name[0]);
}
}  // namespace

CFilePrivDlog::CFilePrivDlog(CPropsPrivileges* props, const FileRef& aFile, unsigned long type,
                             std::unique_ptr<CFilePrivUsers> filePrivs)
    : CDLOGExtraDir(kPrivilegesDialog, 0), privileges(props), file(aFile), fileType(type), privs(std::move(filePrivs)) {
  CWindow* window = GetWindow();
  FailNIL(window);
  SetPrivilegesTitle(this, FileName(file));
  CView* items = window;
  // The table goes into the view that holds item 1, or straight into the window when there is no
  // such item.
  if (CView* ok = window->FindViewByID(1)) items = ok->GetEnclosure();
  const Rect r = PrivilegesTableRect();
  table = new CFilePrivTable(items, this, r.right - r.left, r.bottom - r.top, r.left, r.top, privs.get(),
                             privileges->GetUsers());
  table->SetID(kPrivilegesTableItem);
  table->Show();
}

CFilePrivDlog::~CFilePrivDlog() = default;

void CFilePrivDlog::DoCommand(long command) {
  if (command == cmdAllowAll) {
    table->AllowAll();
    return;
  }
  CDLOGExtraDir::DoCommand(command);
}

long EditFileUserPrivs(CPropsPrivileges* privileges, const FileRef& file, unsigned long fileType) {
  FilePrivsFiles* files = privileges->GetFiles();
  if (!privileges->IsMasterUser() || !files) return cmdCancel;
  if (!files->FileExists(file)) Failure(kFileNotFound, 0);
  auto privs = std::make_unique<CFilePrivUsers>(FileName(file).c_str());
  const bool fresh = files->ReadFilePrivs(file, fileType, privs.get()) == FilePrivsState::none;
  if (fresh) privs->Entries().clear();
  privs->SetFileName(FileName(file).c_str());
  CPropsUserList* users = privileges->GetUsers();
  for (long i = 1; i <= users->GetNumUsers(); ++i) {
    CUser* u = users->GetUserByIndex(i);
    if (!CPropsUserList::IsLiveRealUser(u) || privs->Find(u->GetUserNum())) continue;
    // On a file with no stored privileges each live user starts with all rights; where some are
    // stored, a user missing from them starts with 0.
    privs->Entries().push_back(FilePrivEntry{.rights = fresh ? kRightsAll : static_cast<unsigned char>(0),
                                             .user = u->GetUserNum()});
  }
  // The administrator's own entry is not theirs to lose by a click; they
  // pass every file's test anyway.
  std::erase_if(privs->Entries(), [&](const FilePrivEntry& e) { return e.user == users->GetLocalUser(); });
  CFilePrivDlog dialog(privileges, file, fileType, std::move(privs));
  const long command = dialog.DoModalDialog(cmdOK);
  // `privs` was moved into the dialog, so the entries to store come from there.
  if (command == cmdOK) privileges->SetFilesUserPrivs(file, fileType, dialog.GetPrivs());
  if (CWindow* w = dialog.GetWindow()) w->Hide();
  return command;
}
