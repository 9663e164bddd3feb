// The mail store's messages and the identities of fetched messages.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "framework/core/TextCase.h"
#include "framework/core/ThreadSafe.h"
#include "mail/records/CEMail.h"
#include "mail/records/CEMailExternalIDList.h"
#include "mail/records/CMailCentre.h"
#include "platform/clock/Ticks.h"
#include "prefs/CEMailAccount.h"
#include "prefs/CUserPrefs.h"
#include "prefs/MailSwitches.h"
#include "store/objects/CObjectList.h"

namespace {


// The attached files of a message deleted with it.
void DeleteAttachmentFiles(CEMail* mail) {
  for (long i = 1; i <= mail->GetNumAttachments(); ++i) {
    plat::FSSpec spec;
    if (mail->GetAttachment(i)->GetLastFileSpec(&spec)) plat::FSpDelete(spec);
  }
}

}  // namespace

// ---- Messages.

CEMail* CMailCentre::FindEMailByID(long id) { return static_cast<CEMail*>(emailList->FindObjectByID(id)); }

bool CMailCentre::ContainsEMail(CEMail* mail) { return mail && emailList->Contains(mail); }

void CMailCentre::PrepareNewEMail(CEMail* mail) {
  mail->SetLoadDepth(kEMailFullDepth);
  mail->SetSalesmanNum(LocalUserNumber());
}

void CMailCentre::AppendEMail(CEMail* mail) {
  {
    std::lock_guard hold(identityLock);
    emailList->Append(mail);
  }
  SetChanged(true);
}

void CMailCentre::AppendNewEMail(CEMail* mail) {
  mail->SetResID(0);
  std::lock_guard hold(identityLock);
  if (mail->GetExternalApp() == kExternalKindNone) {
    mail->SetExternalApp(kExternalKindOwn);
    mail->SetExternalID(MakeUniqueExternalID(kExternalKindOwn));
  } else {
    AddExternalID(mail->GetExternalApp(), mail->GetExternalID());
  }
  AppendEMail(mail);
}

bool CMailCentre::SaveEMail(CEMail* mail) {
  short result = kSaveOK;
  if (mail->GetResID() != 0) {
    result = EditSaveObject(mail, mail, false);
  } else {
    if (!ContainsEMail(mail)) AppendNewEMail(mail);
    result = AddSaveObject(mail);
  }
  if (result != kSaveOK) {
    SetChanged(true);
    return false;
  }
  if (!mail->GetInfoDoc()) mail->SetLoadDepth(kEMailSummaryDepth);
  return true;
}

bool CMailCentre::MoveToLocation(CEMail* mail, long location) {
  if (!mail->CloseWindows(0)) return false;
  mail->SetLocation(location);
  return true;
}

bool CMailCentre::DeleteEMail(CEMail* mail) {
  // The message itself is the data store's to delete: what it was is read
  // from a copy.
  std::unique_ptr<CEMail> copy(mail->Copy());
  bool deleted = false;
  {
    std::lock_guard hold(identityLock);
    deleted = DeleteObject(mail, false);
  }
  if (deleted && PrefDeleteReceivedAttachments() && copy->GetNumAttachments() > 0 &&
      copy->HasAction(kEMailReceived)) {
    const bool linked = copy->GetLinkedToCustomerFrom() || copy->GetLinkedToCustomerTo();
    if (!linked || copy->GetLocation() == kLocationCustomerCopy) DeleteAttachmentFiles(copy.get());
  }
  if (deleted) EMailChangedLocation(copy.get(), copy->GetLocation(), 0);
  return deleted;
}

void CMailCentre::EmptyTrash() {
  for (long i = emailList->GetNumItems(); i >= 1; --i) {
    if (i > emailList->GetNumItems()) continue;
    auto* mail = static_cast<CEMail*>(emailList->NthItem(i));
    if (mail->GetLocation() == kLocationTrash) DeleteEMail(mail);
  }
}

// ---- Identities.

void CMailCentre::MarkChanged() {
  // The changed state reaches the application's menus and windows, which
  // only the main thread may touch.
  if (OnMainThread()) SetChanged(true);
  else changedByThread = true;
}

bool CMailCentre::GetChanged() {
  if (OnMainThread() && changedByThread.exchange(false)) SetChanged(true);
  return CMultiUserDoc::GetChanged();
}

bool CMailCentre::SaveAllLists() {
  std::lock_guard hold(identityLock);
  return CMultiUserDoc::SaveAllLists();
}

void CMailCentre::CheckSharedObjects() {
  std::lock_guard hold(identityLock);
  CMultiUserDoc::CheckSharedObjects();
}

CEMailExternalIDList* CMailCentre::FirstIDList(unsigned char kind) {
  for (long i = 1; i <= externalIDLists->GetNumItems(); ++i) {
    auto* list = static_cast<CEMailExternalIDList*>(externalIDLists->NthItem(i));
    if (list->GetKind() == kind) return list;
  }
  return nullptr;
}

CEMail* CMailCentre::FindEMailByExternalID(unsigned char kind, const char* id) {
  const std::string_view wanted(id ? id : "");
  std::lock_guard hold(identityLock);
  for (long i = 1; i <= emailList->GetNumItems(); ++i) {
    auto* mail = static_cast<CEMail*>(emailList->NthItem(i));
    if (mail->GetExternalApp() != kind) continue;
    const CString& have = mail->GetExternalID();
    if (std::string_view(have, std::size_t(have.length())) == wanted) return mail;
  }
  return nullptr;
}

CString CMailCentre::MakeUniqueExternalID(unsigned char kind) {
  std::lock_guard hold(identityLock);
  long number = long(plat::TickCount());
  while (FindEMailByExternalID(kind, std::to_string(number).c_str())) ++number;
  return CString(std::to_string(number).c_str());
}

unsigned char CMailCentre::GetServerExternalAppID(const char* serverName) {
  const std::string name = Lowered(serverName ? serverName : "");
  std::lock_guard hold(identityLock);
  int highest = 0;
  for (long i = 1; i <= externalIDLists->GetNumItems(); ++i) {
    auto* list = static_cast<CEMailExternalIDList*>(externalIDLists->NthItem(i));
    const CString& listName = list->GetServerName();
    if (std::string_view(listName, std::size_t(listName.length())) == name) return list->GetKind();
    if (list->GetKind() > highest) highest = list->GetKind();
  }
  const auto kind = static_cast<unsigned char>(highest + 1 < kFirstServerExternalKind ? kFirstServerExternalKind
                                                                                     : highest + 1);
  externalIDLists->Append(new CEMailExternalIDList(kind, name.c_str()));
  MarkChanged();
  return kind;
}

void CMailCentre::AddExternalID(unsigned char kind, const char* id) {
  std::lock_guard hold(identityLock);
  CEMailExternalIDList* list = FirstIDList(kind);
  if (!list) {
    list = new CEMailExternalIDList(kind, nullptr);
    externalIDLists->Append(list);
  }
  list->AddID(id);
  MarkChanged();
}

bool CMailCentre::ContainsExternalID(unsigned char kind, const char* id) {
  std::lock_guard hold(identityLock);
  for (long i = 1; i <= externalIDLists->GetNumItems(); ++i) {
    auto* list = static_cast<CEMailExternalIDList*>(externalIDLists->NthItem(i));
    if (list->GetKind() == kind && list->ContainsID(id)) return true;
  }
  return false;
}

void CMailCentre::ResetExternalIDs(unsigned char kind) {
  std::lock_guard hold(identityLock);
  CEMailExternalIDList* list = FirstIDList(kind);
  if (!list) return;
  list->ResetExternalIDs();
  list->SetResState(kResStateChanged, true);
  MarkChanged();
}

void CMailCentre::PurgeOldIDs(unsigned char kind, const char* id) {
  std::lock_guard hold(identityLock);
  if (CEMailExternalIDList* list = FirstIDList(kind)) {
    list->PurgeOldIDs(id);
    if (list->GetResState(kResStateChanged)) MarkChanged();
  }
}

short CMailCentre::ShouldDeleteMail(long accountID, unsigned char kind, const char* id) {
  CEMailAccount* account = gUserPrefs ? gUserPrefs->GetBestEMailAccountByID(accountID) : nullptr;
  if (account) account = account->GetSourceAccount(true);
  if (!account || !account->GetAttr(kAccountLeaveOnServer)) return kDeleteServerMail;
  std::lock_guard hold(identityLock);
  CEMailExternalIDList* list = FirstIDList(kind);
  // An identity never recorded may belong to a message handed over and
  // not yet filed: deleting it from the server could lose it.
  if (!list || !list->ContainsID(id)) return kKeepServerMail;
  if (account->GetAttr(kAccountDeleteFromServer) && !FindEMailByExternalID(kind, id)) return kDeleteServerMail;
  const long long days = (GetLongDateTime() - list->GetReceivedDate(id)) / kSecondsPerDay;
  return account->daysOnServer <= days ? kDeleteServerMail : kKeepServerMail;
}
