// The mail store's folders: which locations they stand for, which of them a
// user sees and in what order, and the changes the preferences make to them.

#include <algorithm>
#include <cstring>

#include "mail/records/CMailCentre.h"

#include "framework/core/CException.h"
#include "mail/records/CEMail.h"
#include "mail/records/MailRecordsServices.h"
#include "platform/clock/Ticks.h"
#include "store/objects/CObjectList.h"
#include "util/find/MatchTests.h"

namespace {

bool FolderGone(CEMailFolder* folder) { return folder->GetResState(kResStateDeleted); }

}  // namespace

CEMailFolder* CMailCentre::NthFolder(long n) {
  CDBObject* object = folderList->NthItem(n);
  return object ? static_cast<CEMailFolder*>(object->GetBasedOn(kClassCEMailFolder)) : nullptr;
}

CEMailFolder* CMailCentre::FindAnyFolder(long location) {
  for (long i = 1; i <= folderList->GetNumItems(); ++i) {
    CEMailFolder* folder = NthFolder(i);
    if (folder && folder->GetLocationID() == location) return folder;
  }
  return nullptr;
}

// ---- Locations and visibility.

long CMailCentre::GetPrivateFolderLocationID() const { return kLocationPrivateBase + long(LocalUserNumber()); }

bool CMailCentre::IsAnotherUsersPrivateLocation(long location) const {
  return location >= kLocationPrivateBase && location < kFirstUserFolderLocation &&
         location != GetPrivateFolderLocationID();
}

bool CMailCentre::IsAnotherUsersPrivateFolder(CEMailFolder* folder) const {
  return folder && IsAnotherUsersPrivateLocation(folder->GetLocationID());
}

bool CMailCentre::ValidLocation(long location) { return FindEMailFolderByLocationID(location) != nullptr; }

CEMailFolder* CMailCentre::FindEMailFolderByLocationID(long location) {
  for (long i = 1; i <= folderList->GetNumItems(); ++i) {
    CEMailFolder* folder = NthFolder(i);
    if (folder && !FolderGone(folder) && folder->GetLocationID() == location) return folder;
  }
  return nullptr;
}

long CMailCentre::GetNumDisplayFolders() {
  long count = 0;
  for (long i = 1; i <= folderList->GetNumItems(); ++i) {
    CEMailFolder* folder = NthFolder(i);
    if (folder && !FolderGone(folder) && !IsAnotherUsersPrivateFolder(folder)) ++count;
  }
  return count;
}

CEMailFolder* CMailCentre::GetEMailFolderByDisplayIndex(long index) {
  if (index < 1) return nullptr;
  long seen = 0;
  for (long i = 1; i <= folderList->GetNumItems(); ++i) {
    CEMailFolder* folder = NthFolder(i);
    if (!folder || FolderGone(folder) || IsAnotherUsersPrivateFolder(folder)) continue;
    if (++seen == index) return folder;
  }
  return nullptr;
}

long CMailCentre::GetDisplayIndexByLocationID(long location) {
  long seen = 0;
  for (long i = 1; i <= folderList->GetNumItems(); ++i) {
    CEMailFolder* folder = NthFolder(i);
    if (!folder || FolderGone(folder) || IsAnotherUsersPrivateFolder(folder)) continue;
    ++seen;
    if (folder->GetLocationID() == location) return seen;
  }
  return -1;
}

// ---- Order.

short CMailCentre::GetLocationPriority(long location) {
  switch (location) {
    case kLocationReceived:
      return 1;
    case kLocationDrafts:
      return 2;
    case kLocationOutbox:
      return 3;
    case kLocationSent:
      return 4;
    case kLocationSixth:
      return 5;
    case kLocationTrash:
      return 6;
    default:
      break;
  }
  if (location >= kLocationPrivateBase && location < kFirstUserFolderLocation) return 7;
  return 8;
}

short CMailCentre::GetLocationPriority(CEMailFolder* folder) {
  return folder ? GetLocationPriority(folder->GetLocationID()) : 8;
}

void CMailCentre::SortEMailFolders() {
  std::vector<CEMailFolder*> folders;
  for (long i = 1; i <= folderList->GetNumItems(); ++i) folders.push_back(NthFolder(i));
  std::stable_sort(folders.begin(), folders.end(), [](CEMailFolder* a, CEMailFolder* b) {
    const short pa = GetLocationPriority(a), pb = GetLocationPriority(b);
    if (pa != pb) return pa < pb;
    return CompareCStrings(a->GetName(), b->GetName(), true) < 0;
  });
  for (std::size_t i = 0; i < folders.size(); ++i) folderList->MoveToIndex(folders[i], long(i + 1));
}

void CMailCentre::EMailFoldersChanged() {
  SortEMailFolders();
  CMailRecordsServices::Get().MailFoldersChanged();
}

// ---- Unread counts.

bool CMailCentre::UseForUnreadCount(CEMail* mail, long location) {
  if (location == kLocationSent) return false;
  if (location == kLocationDrafts || location == kLocationOutbox) return true;
  return !mail->GetRead();
}

bool CMailCentre::AdjustUnreadCount(long location, long delta) {
  CEMailFolder* folder = FindEMailFolderByLocationID(location);
  if (!folder) return false;
  const long before = folder->GetUnreadCount();
  return folder->AdjustUnreadCount(delta) != before;
}

void CMailCentre::UnreadCountsChanged() { EMailFoldersChanged(); }

void CMailCentre::EMailChangedLocation(CEMail* mail, long from, long to) {
  if (from == to || !CMailRecordsServices::Get().HasMailCentreWindow()) return;
  bool changed = false;
  if (from != 0 && from != kLocationSent && UseForUnreadCount(mail, from)) changed |= AdjustUnreadCount(from, -1);
  if (to != 0 && to != kLocationSent && UseForUnreadCount(mail, to)) changed |= AdjustUnreadCount(to, 1);
  if (changed) UnreadCountsChanged();
}

void CMailCentre::AddToUnreadCount(CEMail* mail) {
  if (!FindEMailFolderByLocationID(mail->GetLocation())) return;
  AdjustUnreadCount(mail->GetLocation(), 1);
  UnreadCountsChanged();
}

void CMailCentre::RemoveFromUnreadCount(CEMail* mail) {
  if (!FindEMailFolderByLocationID(mail->GetLocation())) return;
  AdjustUnreadCount(mail->GetLocation(), -1);
  UnreadCountsChanged();
}

void CMailCentre::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  auto* mail = provider ? static_cast<CEMail*>(provider->GetBasedOn(kClassCEMail)) : nullptr;
  if (!mail) {
    CMultiUserDoc::ProviderChanged(provider, reason, info);
    return;
  }
  CMailRecordsServices& services = CMailRecordsServices::Get();
  const bool window = services.HasMailCentreWindow();
  switch (reason) {
    case kEMailChanged:
      MarkChanged();
      if (window) services.MailTableChanged(mail);
      break;
    case kEMailActionChanged:
    case kEMailAttachmentsChanged:
    case kEMailSavedOrQueued:
      if (window) services.MailTableChanged(mail);
      break;
    case kEMailLocationChanged: {
      // A message always sends the pair (see CEMail::BroadcastChange).
      const long* moved = static_cast<const long*>(info);
      EMailChangedLocation(mail, moved[0], moved[1]);
      MarkChanged();
      break;
    }
    case kEMailLockChanged:
      if (window) services.RefreshMailRow(mail);
      break;
    case kEMailReadChanged: {
      // A read state copied here from a customer's copy is not copied
      // back.
      if (!updatingReadStates) {
        try {
          mail->UpdateAllContactEMailsRead();
        } catch (const CException&) {
          // A customer's file that cannot be written (gone, busy) leaves
          // its copy as it was; the message's own read state stands.
        }
      }
      if (window) services.MailTableChanged(mail);
      const long location = mail->GetLocation();
      if (info && window && location != kLocationDrafts && location != kLocationOutbox && location != kLocationSent) {
        const bool nowRead = *static_cast<const unsigned char*>(info) != 0;
        if (AdjustUnreadCount(location, nowRead ? -1 : 1)) UnreadCountsChanged();
      }
      MarkChanged();
      break;
    }
    default:
      CMultiUserDoc::ProviderChanged(provider, reason, info);
  }
}

// ---- Changing folders.

long CMailCentre::GetNewFolderLocationID() {
  // Counting from the tick count keeps two programs adding folders at once
  // from meeting on one number, as far as their clocks differ.
  long location = long(plat::TickCount() & 0x3FFFFFFF);
  if (location < kFirstUserFolderLocation) location = kFirstUserFolderLocation;
  while (FindAnyFolder(location)) ++location;
  return location;
}

void CMailCentre::AddEMailFolder(CEMailFolder* folder) {
  if (!file) {
    folder->SetLocationID(GetNewFolderLocationID());
    folderList->Append(folder);
    SetChanged(true);
    return;
  }
  const bool took = !FileHeld();
  OpenSharedFile(3);
  try {
    HoldLatestOpen();
    folder->SetLocationID(GetNewFolderLocationID());
    folderList->Append(folder);
    folder->SetResState(kResStateChanged, true);
    SetChanged(true);
    AddSaveObject(folder);
  } catch (const CException&) {
    if (took && FileHeld()) CloseSharedFile();
    throw;
  }
  if (took && FileHeld()) CloseSharedFile();
}

void CMailCentre::SetEMailFolderName(long location, const char* name) {
  CEMailFolder* folder = FindEMailFolderByLocationID(location);
  if (!folder) return;
  folder->SetName(name ? name : "");
  folder->SetResState(kResStateChanged, true);
  SetChanged(true);
}

void CMailCentre::DeleteEMailFolder(long location) {
  CEMailFolder* folder = FindEMailFolderByLocationID(location);
  if (!folder) return;
  folder->SetResState(kResStateDeleted, true);
  SetChanged(true);
}

void CMailCentre::PurgeDuplicateFolders() {
  bool marked = false;
  const long count = folderList->GetNumItems();
  for (long i = 1; i <= count; ++i) {
    CEMailFolder* folder = NthFolder(i);
    if (!folder || FolderGone(folder)) continue;
    for (long j = i + 1; j <= count; ++j) {
      CEMailFolder* later = NthFolder(j);
      if (later && !FolderGone(later) && later->GetLocationID() == folder->GetLocationID()) {
        folder->SetResState(kResStateDeleted, true);
        marked = true;
        break;
      }
    }
  }
  if (!marked) return;
  SetChanged(true);
  DoSave();
}

bool CMailCentre::ApplyEMailFolderEdits(const std::vector<EMailFolderEdit>& edited,
                                        const std::vector<EMailFolderEdit>& shown) {
  auto find = [](const std::vector<EMailFolderEdit>& list, long location) -> const EMailFolderEdit* {
    for (const EMailFolderEdit& e : list)
      if (e.location == location) return &e;
    return nullptr;
  };
  bool changed = false;
  // Renamed: only what the user renamed. A name the page shows unchanged
  // may be older than the store's, which another user renamed meanwhile.
  for (const EMailFolderEdit& edit : edited) {
    if (edit.location == 0) continue;
    const EMailFolderEdit* before = find(shown, edit.location);
    if (before && before->name == edit.name) continue;
    CEMailFolder* folder = FindEMailFolderByLocationID(edit.location);
    if (!folder || std::strcmp(folder->GetName(), edit.name.c_str()) == 0) continue;
    SetEMailFolderName(edit.location, edit.name.c_str());
    changed = true;
  }
  // Deleted: only what the copy held and no longer does; folders other
  // users added since the copy was made were never the page's to delete.
  for (const EMailFolderEdit& before : shown) {
    if (before.location == 0 || find(edited, before.location) || !FindEMailFolderByLocationID(before.location))
      continue;
    DeleteEMailFolder(before.location);
    changed = true;
  }
  // Added, each with a location of its own.
  for (const EMailFolderEdit& edit : edited) {
    if (edit.location != 0) continue;
    AddEMailFolder(new CEMailFolder(0, edit.name.c_str()));
    changed = true;
  }
  if (!changed) return false;
  DoSave();
  EMailFoldersChanged();
  return true;
}
