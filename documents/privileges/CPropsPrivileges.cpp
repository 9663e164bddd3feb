/*
 * Answers what the local user may do with functions and shared files, and lets the administrator
 * change those rights. Function changes are queued in `pending` by SetUserPrivs and reach the list
 * and the properties file in SavePrivs; until then GetUserPriv looks in the queue before the list.
 * File rights skip the queue and are written at once through `files`. The methods that change
 * rights first ask IsMasterUser.
 */
#include "documents/privileges/CPropsPrivileges.h"

#include "framework/core/CException.h"
#include "framework/core/ErrorAlert.h"
#include "documents/privileges/CFilePrivUsers.h"
#include "documents/office/CPropsUserList.h"
#include "documents/office/CUser.h"
#include "documents/privileges/PrivilegeTable.h"
#include "documents/office/PropsIds.h"
#include "ui/dialogs/StandardDialogs.h"

CPropsPrivileges::CPropsPrivileges(CPropsUserList* userList, PropsRecordStore* aStore)
    : users(userList), store(aStore), privs(std::make_unique<CPrivList>()) {}

CPropsPrivileges::~CPropsPrivileges() = default;

bool CPropsPrivileges::IsMasterUser() {
  bool anyAdministrator = false;
  for (long i = 1; i <= users->GetNumUsers(); ++i) {
    CUser* u = users->GetUserByIndex(i);
    if (CPropsUserList::IsLiveRealUser(u) && u->GetAttr(kUserAttrAdministrator)) {
      // The loop goes on after finding an administrator, since the local user may be a later one.
      // Once any live administrator exists, the installation's setting no longer counts.
      anyAdministrator = true;
      if (users->GetLocalUser() != 0 && u->GetUserNum() == users->GetLocalUser()) return true;
    }
  }
  return !anyAdministrator && administrator;
}

bool CPropsPrivileges::SetUserAdministrator(unsigned long number, bool on) {
  if (!IsMasterUser()) return false;
  return users->SetAdministrator(number, on);
}

unsigned char CPropsPrivileges::GetUserPriv(long id, unsigned long user) {
  // Searched from the newest change back, because the same id and user can be queued more than
  // once and the last one set must win.
  for (auto it = pending.rbegin(); it != pending.rend(); ++it)
    if (it->id == id && it->user == user) return it->rights;
  const PrivEntry* e = privs->Find(id, user);
  return e ? e->rights : kRightsAll;
}

bool CPropsPrivileges::Granted(long id, unsigned char right) {
  // This id is worked out from the three groups, and its own entry is not consulted. If 1000 and
  // 2000 grant a right but 3000 does not, `granted` is 2: enough for see or change, refused for
  // delete.
  if (id == kPrivAllCustomers) {
    int granted = 0;
    for (long group : {1000L, 2000L, 3000L})
      if (Granted(group, right)) ++granted;
    return right == kRightDelete ? granted == 3 : granted > 0;
  }
  return (GetUserPriv(id, users->GetLocalUser()) & right) == right;
}

bool CPropsPrivileges::Check(long id, unsigned char right, unsigned char alert) {
  if (Granted(id, right)) return true;
  if (alert) SayCant(id, right);
  return false;
}

bool CPropsPrivileges::CanSee(long id, unsigned char alert) { return Check(id, kRightSee, alert); }
bool CPropsPrivileges::CanChange(long id, unsigned char alert) { return Check(id, kRightChange, alert); }
bool CPropsPrivileges::CanDelete(long id, unsigned char alert) { return Check(id, kRightDelete, alert); }

bool CPropsPrivileges::SetUserPrivs(long id, unsigned char rights, unsigned long user) {
  if (!IsMasterUser()) return false;
  pending.push_back(PrivEntry{.id = id, .rights = rights, .user = user});
  // Marks the list as changed although its entries are still the old ones; SavePrivs takes the
  // mark off after a successful save.
  privs->SetResState(kResStateChanged, true);
  return true;
}

bool CPropsPrivileges::SavePrivs() {
  if (!IsMasterUser()) return false;
  if (pending.empty()) return true;
  // Replays the queue in order over the list, which UpdateRecord has just read afresh, so entries
  // saved by others in the meantime survive unless the same id and user is changed here. Answering
  // true makes the store write the record.
  auto apply = [this] {
    for (const PrivEntry& e : pending) privs->Set(e.id, e.rights, e.user);
    return true;
  };
  try {
    if (store) store->UpdateRecord(privs.get(), apply);
    else apply();
  } catch (const CException& e) {
    ReportFailure(e.Code(), e.message);
    return false;
  }
  // Reached only when nothing was thrown. After a CException the queue stays whole, so the next
  // SavePrivs tries the same changes again.
  pending.clear();
  privs->SetResState(kResStateChanged, false);
  return true;
}

bool CPropsPrivileges::FileHasUserPrivs(FilePrivsState state, CFilePrivUsers* filePrivs, unsigned char rights,
                                        unsigned char alert) {
  if (state == FilePrivsState::none) return true;
  // Tested before the record's state, so the administrator still gets in when the record is
  // damaged.
  if (IsMasterUser()) return true;
  bool granted = false;
  if (state == FilePrivsState::read && filePrivs) {
    FilePrivEntry* e = filePrivs->Find(users->GetLocalUser());
    // Comparing with the full mask demands each bit asked for: see and change together are refused
    // to a user who holds only see.
    granted = e && (e->rights & rights) == rights;
  }
  if (!granted && alert)
    ShowCant(CantDoText(rights, filePrivs ? std::string(static_cast<const char*>(filePrivs->GetFileName())) : ""));
  return granted;
}

bool CPropsPrivileges::FileHasUserPrivs(CFilePrivUsers* filePrivs, unsigned char rights, unsigned char alert) {
  return FileHasUserPrivs(filePrivs ? FilePrivsState::read : FilePrivsState::none, filePrivs, rights, alert);
}

bool CPropsPrivileges::SetFilesUserPrivs(const FileRef& file, unsigned long fileType, CFilePrivUsers* filePrivs) {
  if (!IsMasterUser() || !files) return false;
  // `filePrivs` must not be null here. The last argument asks for the record to be removed instead
  // of written.
  files->WriteFilePrivs(file, fileType, filePrivs, filePrivs->AllowsEverything());
  return true;
}

void CPropsPrivileges::SayCant(long id, unsigned char rights) { ShowCant(CantDoText(rights, GetPrivName(id))); }

void CPropsPrivileges::ShowCant(const std::string& text) {
  Str255 p;
  CString(text.c_str()).GetPStr(p);
  AlertDialog(p);
}

void CPropsPrivileges::ReportFailure(short code, long message) { ErrorAlert(code, message); }
