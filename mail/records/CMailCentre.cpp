/*
 * Opens or creates the program's one mail store, which holds the folders, the messages and the
 * identities of fetched messages, and starts new messages. GetMailCentre builds the store on first
 * use and publishes it once Build has succeeded. Build tries the known places in turn and makes a
 * new file as the last resort; on both ways CheckEMailFolders supplies missing folders. When a
 * store is destroyed, its message list passes to a chore that outlives it.
 */
#include "mail/records/CMailCentre.h"

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "app/CKeelixApp.h"
#include "framework/core/CException.h"
#include "framework/core/Failures.h"
#include "mail/records/CEMail.h"
#include "mail/records/CEMailExternalIDList.h"
#include "mail/records/MailRecordsServices.h"
#include "platform/files/Aliases.h"
#include "platform/files/UserFolders.h"
#include "util/files/Folders.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "prefs/CApplPrefs.h"
#include "prefs/CEMailAccount.h"
#include "prefs/CUserPrefs.h"
#include "prefs/MailSwitches.h"
#include "store/objects/CObjectList.h"
#include "util/files/FileRefs.h"
#include "util/files/FileRegistries.h"
#include "util/files/FileTypes.h"

namespace {

// The program's store, and whether it is being built.
CMailCentre* gMailCentre = nullptr;
bool gMailCentreBuilding = false;

// Whether `spec` names a file that exists.
bool MailFileExists(const plat::FSSpec& spec) {
  // A spec that yields no path, a folder and a path that cannot be examined all count as no file.
  // The error code keeps the file test from throwing.
  std::filesystem::path path;
  if (plat::FSSpecToPath(spec, &path) != plat::noErr) return false;
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

}  // namespace

// Answers null for a tag other than the folder's, so a foreign record yields no object.
CDBObject* CMailCentre_folderList(unsigned short tag, long) {
  return tag == kTagEMailFolder ? new CEMailFolder : nullptr;
}

CMailCentre::CMailCentre()
    : CMultiUserDoc(true, kMailCentreTitleIndex, kMailCentreFileType),
      folderList(std::make_unique<CObjectList>(true, true, false, true)),
      emailList(std::make_unique<CObjectList>(true, true, false, false)),
      externalIDLists(std::make_unique<CObjectList>(true, true, false, false)) {
  folderList->SetMasterProc(CMailCentre_folderList);
  emailList->SetMasterProc(CMailCentre_emailList);
  externalIDLists->SetMasterProc(CMailCentre_externalIDList);
  RegisterObjsList(externalIDLists.get(), kTagEMailExternalIDList, true);
  RegisterObjsList(emailList.get(), kTagEMail, true);
  RegisterObjsList(folderList.get(), kTagEMailFolder, true);
  emailList->SetListener(this);
  SetPrefContext(kMailCentrePrefContext);
  SetMenuID(kMailCentreMenu);
  SetCompactionThreshold(kMailCentreCompaction);
  // The store saves itself; closing never asks.
  SetAskToSave(false);
}

CMailCentre::~CMailCentre() {
  // Only the program's own store is the program's reference; a second
  // store (synchronisation's) leaves it alone.
  if (gMailCentre == this) gMailCentre = nullptr;
  externalIDLists.reset();
  folderList.reset();
  // The messages go at idle, a few at a time; an older store's still
  // waiting finish first.
  delete gDisposeMailChore;
  gDisposeMailChore = nullptr;
  // The list lives on after the store, so it must first stop calling a listener that is being
  // destroyed. The release then passes it to the chore, and the unique_ptr no longer deletes it.
  emailList->SetListener(nullptr);
  gDisposeMailChore = new CDisposeMailList(emailList.release());
}

void* CMailCentre::GetBasedOn(short classId) {
  return classId == kClassCMailCentre ? this : CMultiUserDoc::GetBasedOn(classId);
}

// ---- The program's one store.

CMailCentre* CMailCentre::GetMailCentre() {
  if (gMailCentre) return gMailCentre;
  // A call that arrives while Build is running fails here instead of starting a second store
  // inside the first.
  if (gMailCentreBuilding) Failure(kFailCancelled, 0);
  gMailCentreBuilding = true;
  auto* store = new CMailCentre;
  try {
    store->Build();
  } catch (const CException&) {
    gMailCentreBuilding = false;
    delete store;
    throw;
  }
  gMailCentreBuilding = false;
  // Set after Build, so GetExisting answers null until the store is ready and never answers one
  // whose building failed.
  gMailCentre = store;
  return store;
}

CMailCentre* CMailCentre::GetExisting() { return gMailCentre; }

void CMailCentre::DisposeMailCentre() {
  // The store goes first, because its destructor hands the messages to a new chore; the second
  // delete then ends that chore instead of leaving it to idle time.
  delete gMailCentre;
  delete gDisposeMailChore;
}

// ---- Fetching mail.

void CMailCentre::GetEMailsFromPlugin(CEMailAccount* account, bool userAsked, bool quiet) {
  if (!account) return;
  PendingFetch fetch;
  // The account is copied, so the waiting fetch does not depend on how long the caller's object
  // lives. Nothing is fetched here; the request joins the end of pendingFetches.
  fetch.account = std::make_unique<CEMailAccount>(*account);
  fetch.userAsked = userAsked;
  fetch.quiet = quiet;
  pendingFetches.push_back(std::move(fetch));
}

// ---- Opening.

bool CMailCentre::GetDefaultFileSpec(plat::FSSpec* spec) {
  if (!gKeelixApp) return false;
  std::filesystem::path folder;
  plat::FSSpec props;
  if (gKeelixApp->GetPropsFileSpec(&props)) {
    std::filesystem::path path;
    if (plat::FSSpecToPath(props, &path) != plat::noErr) return false;
    folder = path.parent_path();
  } else {
    folder = gKeelixApp->GetHomeFolder();
  }
  if (folder.empty()) return false;
  Str255 name;
  plat::SetPString(name, plat::IndString(kDefaultFileNameList, kMailCentreDefaultName));
  // The store's type gives no extension of its own: the name gets ".mlc".
  AppendFileTypeToName(name, kMailCentreExtension);
  const OSErr err = plat::PathToFSSpec(folder / std::string(plat::PStringView(name)), spec);
  // A file that is not there yet still counts as success, because Build passes such a spec to
  // DoSaveAs to create the store.
  return err == plat::noErr || err == plat::fnfErr;
}

std::filesystem::path CMailCentre::GetAttachmentFolderPath(unsigned char isPrivate) {
  namespace fs = std::filesystem;
  fs::path base;
  if (isPrivate) {
    base = plat::UserDataFolder();
  } else {
    // Beside the properties file, where the store lies by default.
    plat::FSSpec props;
    fs::path path;
    if (gKeelixApp && gKeelixApp->GetPropsFileSpec(&props) && plat::FSSpecToPath(props, &path) == plat::noErr)
      base = path.parent_path();
    else if (gKeelixApp)
      base = gKeelixApp->GetHomeFolder();
  }
  const std::string name = plat::IndString(kFolderNamesList, kAttachmentsFolderName);
  // An empty name would make the path below the base folder itself, so it fails just as a missing
  // base does.
  if (base.empty() || name.empty()) FailOSErr(plat::fnfErr);
  const fs::path folder = base / name;
  std::error_code error;
  if (fs::is_directory(folder, error)) return folder;
  // Something that is not a folder already has the name, and it is left in place.
  if (fs::exists(folder, error)) FailOSErr(plat::dupFNErr);
  if (isPrivate) {
    // The data folder and the private attachments in it are the user's
    // alone.
    if (!fs::is_directory(base, error)) {
      // A data folder made here has its permissions set; one that already exists keeps those it
      // has.
      fs::create_directories(base, error);
      if (error) FailOSErr(plat::ioErr);
      fs::permissions(base, fs::perms::owner_all, error);
    }
  }
  // Makes a single level, so the parent of a shared folder must exist already. If another program
  // makes the folder in the meantime, no error is reported and that folder is used.
  fs::create_directory(folder, error);
  if (error) FailOSErr(error == std::errc::permission_denied ? plat::permErr : plat::ioErr);
  if (isPrivate) fs::permissions(folder, fs::perms::owner_all, error);
  return folder;
}

void CMailCentre::GetAttachmentFolder(plat::FSSpec* result, unsigned char isPrivate) {
  FailOSErr(plat::PathToFSSpec(GetAttachmentFolderPath(isPrivate), result));
}

void CMailCentre::Build() {
  // With a file already open a further call does nothing.
  if (file) return;
  CMailRecordsServices::Get().MakeProcessWindow(this);
  auto open = [this](plat::FSSpec* spec) {
    OpenFSFile(spec);
    MakeMonitorChore();
  };
  // The machine's own choice first; an alias that leads nowhere is passed by.
  if (auto* machine = dynamic_cast<CApplPrefs*>(CLocale::Current())) {
    if (const plat::AliasRecord* alias = machine->GetMailCentreFile()) {
      // ResolveAlias takes an alias it can alter, so it works on a copy and the preference stays
      // as it was.
      plat::AliasRecord copy = *alias;
      plat::FSSpec target;
      bool changed = false;
      if (plat::ResolveAlias(&copy, &target, &changed) == plat::noErr && MailFileExists(target)) {
        open(&target);
        return;
      }
    }
  }
  plat::FSSpec place{};
  const bool havePlace = GetDefaultFileSpec(&place);
  if (havePlace && MailFileExists(place)) {
    open(&place);
    return;
  }
  if (gKeelixApp) {
    if (CArray* typed = gKeelixApp->GetUsefulFiles()) {
      // The list counts from 1. Entries of another type, with a reference that gives no spec, or
      // whose file is gone are passed over, and the first that fits is opened.
      for (long i = 1; i <= typed->GetNumItems(); ++i) {
        UsefulFileEntry entry;
        typed->GetArrayItem(&entry, i);
        plat::FSSpec spec;
        if (entry.type != kMailCentreFileType || !FileRef2FSSpec(entry.ref, &spec) || !MailFileExists(spec)) continue;
        open(&spec);
        return;
      }
    }
  }
  // No existing store was found, so place names a file still to be made; having no place or
  // failing to save there cancels the opening. The folders are checked directly afterwards,
  // because this way does not go through OpenFSFile here.
  if (!havePlace || !DoSaveAs(&place)) Failure(kFailCancelled, 0);
  CheckEMailFolders();
}

void CMailCentre::OpenFSFile(plat::FSSpec* spec) {
  CMultiUserDoc::OpenFSFile(spec);
  // Has to follow the base call, which brings in the stored lists; before it the folder list would
  // look empty and the standard folders would be added again.
  CheckEMailFolders();
}

void CMailCentre::CheckEMailFolders() {
  // The six standard folders are added as a set and only to an empty list, so a store that has any
  // folder at all does not get a missing one back.
  if (folderList->GetNumItems() == 0) {
    struct Standard {
      long location;
      short name;
    };
    constexpr Standard kStandard[] = {{kLocationDrafts, kFolderNameDrafts},   {kLocationReceived, kFolderNameReceived},
                                      {kLocationOutbox, kFolderNameOutbox},   {kLocationSent, kFolderNameSent},
                                      {kLocationTrash, kFolderNameTrash},     {kLocationSixth, kFolderNameSixth}};
    for (const Standard& s : kStandard)
      folderList->Append(new CEMailFolder(s.location, plat::IndString(kFolderNameList, s.name).c_str()));
    SetChanged(true);
  }
  // Looked for at each opening and not just in a new store, so that a further user of a shared
  // store gets a private folder too. An empty list thus ends with up to seven folders, and a
  // filled one gains at most one.
  const long own = GetPrivateFolderLocationID();
  if (!FindAnyFolder(own)) {
    folderList->Append(new CEMailFolder(own, plat::IndString(kFolderNameList, kFolderNamePrivate).c_str()));
    SetChanged(true);
  }
  // A store without a file has nowhere to save to, so its folders wait in memory.
  if (GetChanged() && file) {
    try {
      DoQuietSave();
    } catch (const CException&) {
      // The folders stay in memory and go with the next save.
    }
  }
  SortEMailFolders();
}

void CMailCentre::FilterNewCustomerMails(CCustomer* /*customer*/) {}

// ---- New messages.

CEMail* CMailCentre::MakeNewEMail() {
  // The caller owns the message, which starts at full load depth and carries the local user's
  // number.
  auto* mail = new CEMail;
  mail->SetLoadDepth(kEMailFullDepth);
  mail->SetSalesmanNum(LocalUserNumber());
  return mail;
}

CEMail* CMailCentre::MakeNewEMailFromUser(unsigned char show) {
  // Until the release, a failure while the sender is being filled in deletes the message.
  std::unique_ptr<CEMail> mail(MakeNewEMail());
  SetEMailFromAddress(mail.get(), nullptr, false);
  if (!show) return mail.release();
  mail->DisplayInfoDoc();
  // The window has it now.
  return mail.release();
}

void CMailCentre::SetEMailFromAddress(CEMail* mail, CEMailAccount* account, unsigned char below) {
  if (!mail) return;
  // A given account wins over the user's default. When neither yields an address, the message
  // stays as it was, without a signature too.
  if (!account && gUserPrefs) account = gUserPrefs->GetDefaultEMailAccount();
  if (!account || account->address.IsEmpty()) return;
  CEMailAddress* from = mail->GetFromAddress();
  from->SetEMail(account->address);
  from->SetWholeName(account->name);
  // GetCompleteString and GetMIMEFormat show the company when there is no name, so an old one
  // would appear as the sender for an account without a name.
  from->SetCompany("");
  const std::string old = static_cast<const char*>(mail->GetMessage());
  const std::string signature = static_cast<const char*>(account->signature);
  if (signature.empty()) {
    mail->SetMessage(old.c_str());
  } else if (!below && PrefSignatureAbove()) {
    mail->SetMessage(("\r" + signature + "\r" + old).c_str());
  } else {
    mail->SetMessage((old + "\r" + signature).c_str());
  }
}
