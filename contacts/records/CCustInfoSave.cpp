// Saving the customer document: the header and summary records, the
// lists, and what the customers take from the file after a save.
#include <memory>
#include <set>
#include <string>

#include "app/CKeelixApp.h"
#include "contacts/records/CAddress.h"
#include "contacts/records/CCustHeader.h"
#include "contacts/records/CCustInfo.h"
#include "contacts/records/CCustomer.h"
#include "contacts/records/CCustInfoWindow.h"
#include "contacts/records/CCustomerSummary.h"
#include "contacts/records/ContactFolder.h"
#include "contacts/records/CustListForms.h"
#include "contacts/records/CMemo.h"
#include "contacts/records/ContactRecordServices.h"
#include "contacts/records/CustomerRegistry.h"
#include "contacts/records/NewCustomer.h"
#include "documents/links/CFileLink.h"
#include "documents/office/CPropsDoc.h"
#include "documents/office/LogChange.h"
#include "documents/office/PropsIds.h"
#include "documents/privileges/CPropsPrivileges.h"
#include "documents/privileges/CFilePrivUsers.h"
#include "framework/core/Failures.h"
#include "mail/records/CEMail.h"
#include "mail/records/CMailCentre.h"
#include "platform/files/Aliases.h"
#include "platform/files/Files.h"
#include "platform/files/SafeNames.h"
#include "platform/text/Utf8.h"
#include "prefs/CUserPrefs.h"
#include "quotes/records/CInvoice.h"
#include "quotes/records/CInvoiceHeader.h"
#include "quotes/records/CQuoteHeader.h"
#include "quotes/records/CQuoteObject.h"
#include "store/objects/CObjectList.h"
#include "store/objects/StoreIds.h"
#include "todo/records/CTodoDoc.h"
#include "util/files/FileNames.h"
#include "util/files/FileRefs.h"
#include "util/files/FileTypes.h"
#include "util/files/NavigationDialogs.h"

namespace cust_save {

// Failure 21 (list 2001): a group file's document without a sub-file.
constexpr short kErrGroupWithoutSubFile = 21;
// The first word of a change-log entry.
constexpr unsigned long kLogAdded = 1;
constexpr unsigned long kLogDeleted = 2;
// A customer's own file name, extension included.
constexpr std::size_t kCustFileNameBytes = kFileRefNameBytes;
// The user's switch (word 2) that leaves existing e-mails unfiled when a
// customer gains an address.
constexpr unsigned long kSwitchNoMailFiling = 0x20000000;
// Quote and invoice bodies, and what a record that exists already raises.
constexpr unsigned short kTagQuoteBody = 50;
constexpr unsigned short kTagInvoiceBody = 80;
constexpr short kErrRecordExists = 38;

bool HasAll(long mask, long bits) { return (mask & bits) == bits; }

CPropsDoc* Props() { return gKeelixApp ? gKeelixApp->GetPropsDoc() : nullptr; }

// The change-log kind of an object of the customer; 0: not logged.
unsigned char LogKind(CDBResObject* object) {
  switch (object->GetBlockStart()) {
    case 82: return 2;
    case 77: return 3;
    case 83: return 4;
    case 84: return 5;
    case 71: return 6;
    case 87: return 7;
    case 16723: return 8;
    default: return 0;
  }
}

// What the log names the object by.
CString LogText(CDBResObject* object) {
  // An e-mail is known by its tag: its class is the mail layer's.
  if (object->GetBlockStart() == 16723) return static_cast<CEMail*>(object)->GetSubject();
  if (auto* invoice = dynamic_cast<CInvoiceHeader*>(object)) return invoice->GetInvNumber();
  if (auto* address = dynamic_cast<CAddress*>(object)) return address->GetWholeContact();
  if (auto* memo = dynamic_cast<CMemo*>(object)) return memo->GetSubject(1, 1);
  if (auto* link = dynamic_cast<CFileLink*>(object)) return link->GetLastFileName();
  return object->GetName();
}

// The change record an object keeps of its own edits, or null.
LogChange* OwnChangeRecord(CDBResObject* object) {
  if (auto* address = dynamic_cast<CAddress*>(object)) return address->GetLogChange();
  if (auto* memo = dynamic_cast<CMemo*>(object)) return memo->GetLogChange();
  if (auto* header = dynamic_cast<CQuoteHeader*>(object)) return header->GetLogChange();
  return nullptr;
}

bool IsBody(CDBObject* object) {
  const unsigned short tag = object->GetBlockStart();
  return tag == kTagQuoteBody || tag == kTagInvoiceBody;
}

// The undeleted body that is new or carries the changed mark.
bool FindChanged(CDBObject* object) {
  auto* body = static_cast<CDBResObject*>(object->GetBasedOn(kClassCDBResObject));
  return body && !body->GetResState(kResStateDeleted) &&
         (body->GetResID() == 0 || body->GetResState(kResStateChanged));
}

bool FindDeleted(CDBObject* object) {
  auto* body = static_cast<CDBResObject*>(object->GetBasedOn(kClassCDBResObject));
  return body && body->GetResState(kResStateDeleted);
}

}  // namespace cust_save

bool CCustInfo::SaveExtras() {
  if (!file || !working || working->GetDataDepth() == kCustDepthListEntry) return false;
  CCustHeader* header = working->GetHeader();
  // The last contacts are derived data: what is saved carries the current
  // ones.
  if (loadMask & kLoadMemos) working->CalcLastMemos();
  // The header is written on every save, whether or not its last contacts
  // moved: several of its setters (the default and delivery addresses, the
  // state and post code switches) leave marking it to their callers, and
  // files converted on opening rely on it too.
  header->SetResState(kResStateChanged, true);
  const bool took = !FileHeld();
  try {
    if (took) OpenSharedFile(plat::fsRdWrPerm);
    if (header->GetResState(kResStateChanged) || header->GetResID() == 0) {
      AddOrEdit1Object(header, kCustHeaderRecordID, true);
      header->SetResState(kResStateChanged, false);
    }
    // The summary that lists and to-dos read without loading the customer;
    // its automatic to-dos are kept as they are.
    if (working->IsLoaded() && cust_save::HasAll(loadMask, kLoadMaskEntry)) {
      CCustomerSummary summary;
      Read1Object(&summary);
      summary.MakeHeader(working);
      plat::FSSpec spec{};
      file->GetFSSpec(&spec);
      summary.SetFileSpec(&spec, GetSubFileID());
      AddOrEdit1Object(&summary, kCustomerSummaryID, true);
    }
    if (took) CloseSharedFile();
  } catch (const CException&) {
    if (took && FileHeld()) CloseSharedFile();
    throw;
  }
  return true;
}

bool CCustInfo::SaveAllLists() {
  // A new address holds a temporary id from the start, so that the header
  // and property values can name it before it is stored. One the file does
  // not hold yet is an add: without its record id the base adds it, and
  // the id follow-up carries its final id into the default and delivery.
  if (file && working && working->GetDataDepth() != kCustDepthListEntry && (loadMask & kLoadAddresses)) {
    CObjectList* addresses = working->GetAddressList();
    const bool took = !FileHeld();
    try {
      if (took) OpenSharedFile(plat::fsRdPerm);
      for (long i = 1; i <= addresses->GetNumItems(); ++i) {
        auto* address = static_cast<CDBResObject*>(addresses->NthItem(i)->GetBasedOn(kClassCDBResObject));
        if (!address || address->GetResID() == 0 || address->GetResState(kResStateDeleted)) continue;
        if (!HasRecord(address->GetResType(), address->GetResID())) address->SetResID(0);
      }
      if (took) CloseSharedFile();
    } catch (const CException&) {
      if (took && FileHeld()) CloseSharedFile();
      throw;
    }
  }
  return CSubMultiFile::SaveAllLists();
}

// ---- Where a new customer goes.

namespace cust_place {

// The user's switches (word 2) that decide where new customers go.
constexpr unsigned char kSwitchWord = 2;
constexpr unsigned long kAutoSaveSwitch = 0x1000;
constexpr unsigned long kOwnFilesSwitch = 0x2000;
constexpr unsigned long kDefaultGroupSwitch = 0x10000;

// The user's default contact group, when its alias still finds the file.
bool DefaultGroup(plat::FSSpec* spec) {
  CPropsDoc* props = cust_save::Props();
  auto* prefs = props ? dynamic_cast<CUserPrefs*>(props->GetUserPrefs()) : nullptr;
  if (!prefs || !prefs->Fields().contactGroupAlias) return false;
  plat::FSSpec target{};
  bool changed = false, isFolder = false;
  if (plat::ResolveAlias(prefs->Fields().contactGroupAlias.get(), &target, &changed, &isFolder) != plat::noErr ||
      isFolder)
    return false;
  *spec = target;
  return true;
}

}  // namespace cust_place

void CCustInfo::GoIntoNewSubFile() {
  fileType = kGroupFileType;
  SetSubFileID(kNewCustSubFileID);
}

bool CCustInfo::PickFileName(plat::FSSpec* spec) {
  using namespace cust_place;
  const bool automatic = !file && CurrentUserSwitch(kSwitchWord, kAutoSaveSwitch);
  // Made inside a group: it goes into that group whatever the switches say.
  if (CCustomer* listed = master ? master : working;
      listed && listed->HasFileName() && listed->GetSubFileIndexID() == kNewCustSubFileID) {
    listed->GetFileSpec(spec, nullptr);
    GoIntoNewSubFile();
    return true;
  }
  bool ownFile = false;
  if (automatic) {
    ownFile = CurrentUserSwitch(kSwitchWord, kOwnFilesSwitch);
    if (CurrentUserSwitch(kSwitchWord, kDefaultGroupSwitch) && DefaultGroup(spec)) {
      GoIntoNewSubFile();
      return true;
    }
  }
  bool existingGroup = false;
  if (!automatic || !ownFile) {
    CCustListForms* forms = GetCustListForms();
    if (!forms) return false;
    if (!forms->SaveContactWhere(spec, &ownFile, &existingGroup)) {
      Str255 name;
      GetName(name);
      forms->SaveCancelled(std::string(plat::PStringView(name)).c_str());
      return false;
    }
    if (existingGroup) {
      GoIntoNewSubFile();
      return true;
    }
  }
  if (ownFile) {
    FindDefContactFolder();
    plat::SInt16 vRef = 0;
    plat::SInt32 dirID = 0;
    // Without a home folder there is no contact folder: the user names the
    // place.
    if (!GetDefContactFolder(&vRef, &dirID)) return CSubMultiFile::PickFileName(spec);
    // The name is the customer's, which the user typed: made safe before it
    // names a file, so it stays inside the folder and never names another
    // customer's file.
    Str255 docName;
    GetName(docName);
    Str255 name;
    plat::SetPString(name, CustFileNameFor(std::string(plat::PStringView(docName))));
    if (automatic) {
      plat::FSSpec folder{};
      folder.vRefNum = vRef;
      folder.parID = dirID;
      SetUniqueFileName(folder, name);
      const plat::OSErr err = plat::FSMakeFSSpec(vRef, dirID, plat::PStringView(name), spec);
      return err == plat::noErr || err == plat::fnfErr;
    }
    return GetDefFileNameInFolder(spec, name, dirID, vRef, kCustFileType, nullptr);
  }
  CCustListForms* forms = GetCustListForms();
  if (!forms || !forms->SaveNewContactGroup(spec)) return false;
  GoIntoNewSubFile();
  return true;
}

// ---- Rights.

namespace cust_save {

// The file's rights record asked for `rights`: a group file's as read at
// opening, an own file's in the file; no record grants.
bool FileRightsGrant(CCustInfo* doc, CPropsDoc* props, unsigned char rights, bool report) {
  if (CFilePrivUsers* privs = doc->GetFilePrivileges())
    return props->Privileges()->FileHasUserPrivs(privs, rights, report);
  if (!doc->GetFile() || doc->GetFileType() == kGroupFileType) return true;
  return props->GetAndCheckFileHasUserPrivs(doc, rights, report);
}

}  // namespace cust_save

bool CCustInfo::CanChangeFile(long id, unsigned char report) {
  CPropsDoc* props = cust_save::Props();
  if (!props) return true;
  return cust_save::FileRightsGrant(this, props, kRightChange, report) && props->Privileges()->CanChange(id, report);
}

bool CCustInfo::CanDeleteFile(long id, unsigned char report) {
  CPropsDoc* props = cust_save::Props();
  if (!props) return true;
  // The delete right itself: a user who may change a file but not delete
  // from it is refused.
  return cust_save::FileRightsGrant(this, props, kRightDelete, report) && props->Privileges()->CanDelete(id, report);
}

// ---- Single objects, with the office's change log.

bool CCustInfo::DoSaveObjAddPrepare(CDBResObject* object) {
  if (object->GetBlockStart() == cust_save::kTagQuoteBody) return false;
  return CSubMultiFile::DoSaveObjAddPrepare(object);
}

bool CCustInfo::LogsEdits() { return HasCustWindow(); }

void CCustInfo::LogObjectChange(const LogChange& change, unsigned char kind, const CString& text) {
  CPropsDoc* props = cust_save::Props();
  if (!props || !working) return;
  props->AddLogChange(&change, this, kind, working->GetName(), text);
}

short CCustInfo::AddSaveObject(CDBResObject* object) {
  const unsigned char kind = cust_save::LogKind(object);
  CDBResObject* quote = nullptr;
  CDBResObject* invoice = nullptr;
  FindBodiesOf(object, &quote, &invoice);
  const long oldID = object->GetDBElementID();
  // The follow-up runs also when the add failed part-way: the object may
  // hold its new id already.
  auto followUp = [&] {
    if (object->GetDBElementID() == oldID) return;
    if (LogsEdits() || object->GetBlockStart() == 82) CheckToChangeElementID(object, quote, invoice, oldID);
  };
  short result = kSaveOK;
  try {
    result = CSubMultiFile::AddSaveObject(object);
  } catch (const CException&) {
    followUp();
    throw;
  }
  if (result == kSaveOK && kind && LogsEdits()) {
    LogChange added;
    added.first = cust_save::kLogAdded;
    LogObjectChange(added, kind, kind == 1 ? CString() : cust_save::LogText(object));
    if (LogChange* own = cust_save::OwnChangeRecord(object)) ResetLogChange(own);
  }
  followUp();
  return result;
}

short CCustInfo::EditSaveObject(CDBResObject* listed, CDBResObject* object, bool force) {
  const short result = CSubMultiFile::EditSaveObject(listed, object, force);
  const unsigned char kind = cust_save::LogKind(object);
  if (result != kSaveOK || !kind || !LogsEdits()) return result;
  LogChange change;
  if (LogChange* own = cust_save::OwnChangeRecord(object)) {
    change = *own;
    ResetLogChange(own);
  } else if (kind == 6 || kind == 7) {
    change.second = 1;
  }
  LogObjectChange(change, kind, cust_save::LogText(object));
  return result;
}

bool CCustInfo::DeleteObject(CDBResObject* object, bool force) {
  const unsigned char kind = cust_save::LogKind(object);
  // The base may delete the object: the entry is made from a copy.
  std::unique_ptr<CDBResObject> copy(kind ? object->Copy() : nullptr);
  const bool deleted = CSubMultiFile::DeleteObject(object, force);
  if (deleted && copy) {
    LogChange gone;
    gone.first = cust_save::kLogDeleted;
    LogObjectChange(gone, kind, cust_save::LogText(copy.get()));
  }
  return deleted;
}

void CCustInfo::FindBodiesOf(CDBResObject* object, CDBResObject** quote, CDBResObject** invoice) {
  *quote = *invoice = nullptr;
  if (!working || working->GetDataDepth() == kCustDepthListEntry) return;
  if (auto* header = dynamic_cast<CInvoiceHeader*>(object)) *invoice = working->FindInvoice(header);
  else if (auto* header = dynamic_cast<CQuoteHeader*>(object)) *quote = working->FindQuote(header);
}

void CCustInfo::CheckToChangeElementID(CDBResObject* object, CDBResObject* quote, CDBResObject* invoice, long oldID) {
  const long newID = object->GetDBElementID();
  CCustInfoWindow* window = GetCustWindow();
  switch (object->GetBlockStart()) {
    case 83:
      if (quote && quote->GetResID() == 0) quote->SetElementID(newID);
      if (window) window->QuoteHeaderIDChanged(object);
      break;
    case 84:
      if (invoice && invoice->GetResID() == 0) invoice->SetElementID(newID);
      if (window) window->InvoiceHeaderIDChanged(object);
      break;
    case 82: {
      if (!working || working->GetDataDepth() == kCustDepthListEntry) break;
      CCustHeader* header = working->GetHeader();
      if (header->GetDefaultID() == oldID) header->SetDefaultID(newID);
      if (header->GetDeliveryID() == oldID) header->SetDeliveryID(newID);
      if (window) window->AddressIDChanged(oldID, newID);
      ChangeAddressID(oldID, newID);
      break;
    }
    case 77:
      if (window) window->MemoIDChanged(object);
      break;
    default:
      break;
  }
}

// ---- Quote and invoice bodies.

bool CCustInfo::SaveQuoteInvChanges(CObjectList* list) {
  if (!list) return true;
  // Each body is tried once: one that was not saved ends the save, or it
  // would be found again for ever.
  std::set<CDBObject*> tried;
  while (CDBObject* found = list->FirstSuccess(
             [&tried](CDBObject* o) { return !tried.count(o) && cust_save::FindChanged(o); })) {
    tried.insert(found);
    if (!SaveQuoteOrInvoice(static_cast<CDBResObject*>(found->GetBasedOn(kClassCDBResObject)))) return false;
  }
  bool result = true;
  while (CDBObject* found = list->FirstSuccess(
             [&tried](CDBObject* o) { return !tried.count(o) && cust_save::FindDeleted(o); })) {
    tried.insert(found);
    if (!DeleteObject(static_cast<CDBResObject*>(found->GetBasedOn(kClassCDBResObject)), true)) {
      result = false;
      break;
    }
  }
  DropUnusedQuoteInvoicesList(list);
  return result;
}

CDBResObject* CCustInfo::HeaderOfBody(CDBResObject* body) {
  if (!working) return nullptr;
  if (auto* quote = dynamic_cast<CQuoteObject*>(body); quote && quote->GetCustomerOrNull())
    if (CQuoteHeader* header = quote->GetHeader()) return header;
  return body->GetBlockStart() == cust_save::kTagInvoiceBody ? working->FindInvoiceHeaderByID(body->GetDBElementID())
                                                              : working->FindQuoteHeaderByID(body->GetDBElementID());
}

bool CCustInfo::SaveQuoteOrInvoice(CDBResObject* body) {
  if (!body) return false;
  CDBResObject* header = HeaderOfBody(body);
  if (!header) return false;
  if (header->GetResID() == 0 && AddSaveObject(header) != kSaveOK) return false;
  if (body->GetResID() == 0) {
    const long element = body->GetDBElementID();
    body->SetElementID(0);
    const bool took = !FileHeld();
    try {
      if (took) OpenSharedFile(plat::fsRdWrPerm);
      Add1Object(body, header->GetResID(), false);
      if (took) CloseSharedFile();
    } catch (const CException& e) {
      if (took && FileHeld()) CloseSharedFile();
      body->SetElementID(element);
      if (e.Code() != cust_save::kErrRecordExists) throw;
      // Stored already: the body is that record.
      body->SetResID(header->GetResID());
    }
    SetContainers();
  }
  if (body->GetResID() == 0) return false;
  if (EditSaveObject(body, body, false) != kSaveOK) return false;
  return BodyToHeader(body, header);
}

bool CCustInfo::BodyToHeader(CDBResObject* body, CDBResObject* header) {
  auto* quote = dynamic_cast<CQuoteObject*>(body);
  auto* quoteHeader = dynamic_cast<CQuoteHeader*>(header);
  if (!quote || !quoteHeader) return true;
  const double total = quote->GetFullTotal();
  const long pages = quote->GetNumPages();
  // Exactly: any difference is written.
  if (total == quoteHeader->GetFullTotal() && pages == quoteHeader->GetNumPages()) return true;
  quoteHeader->SetFullTotal(total);
  quoteHeader->SetNumPages(pages);
  if (EditSaveObject(quoteHeader, quoteHeader, false) != kSaveOK) {
    // Written at the next save.
    quoteHeader->SetResState(kResStateChanged, true);
    SetChanged(true);
  }
  return true;
}

void CCustInfo::DropUnusedQuoteInvoicesList(CObjectList* list) {
  if (!list) return;
  for (long i = list->GetNumItems(); i >= 1; --i) {
    CDBObject* item = list->NthItem(i);
    if (!cust_save::IsBody(item)) break;
    auto* body = static_cast<CDBResObject*>(item->GetBasedOn(kClassCDBResObject));
    if (!body || !body->GetResState(0) || body->GetResID() == 0) continue;
    if (BodyInUse(body)) continue;
    list->DisposeItem(i);
  }
}

bool CCustInfo::BodyInUse(CDBResObject* body) {
  CCustInfoWindow* window = GetCustWindow();
  return window && window->UsingQuoteOrInvoice(body);
}

void CCustInfo::DropUnusedQuoteInvoices(unsigned char fromMaster) {
  CCustomer* customer = fromMaster ? master : working;
  if (!customer || customer->GetDataDepth() == kCustDepthListEntry || !customer->IsLoaded()) return;
  CCustLists* lists = customer->GetLists();
  for (short slot : {kCustListQuotes, kCustListInvoices}) {
    CObjectList* list = lists->GetList(slot);
    if (!list) continue;
    if (fromMaster) CDBEventObj::SetAllContainers(list, customer);
    DropUnusedQuoteInvoicesList(list);
  }
}

void CCustInfo::LoadAllQuoteInvoicesList(CObjectList* list, unsigned short tag) {
  if (!list) return;
  CDBObject* made = list->CopyMasterObject(tag);
  auto* sample = made ? static_cast<CDBResObject*>(made->GetBasedOn(kClassCDBResObject)) : nullptr;
  if (!sample) {
    delete made;
    return;
  }
  // New, changed and deleted bodies hold what is not saved yet: they stay,
  // and their records do not replace them.
  std::set<long> kept;
  for (long i = list->GetNumItems(); i >= 1; --i) {
    auto* body = static_cast<CDBResObject*>(list->NthItem(i)->GetBasedOn(kClassCDBResObject));
    if (body && (body->GetResID() == 0 || !body->GetResState(0))) {
      if (body->GetResID() != 0) kept.insert(body->GetResID());
      continue;
    }
    list->DisposeItem(i);
  }
  CObjectList read(true, false, false, false);
  read.SetMasterProc(list->GetMasterProc());
  read.SetMasterData(list->GetMasterData());
  const bool took = !FileHeld();
  try {
    if (took) OpenSharedFile(plat::fsRdWrPerm);
    AppendRecords(&read, sample, false, true);
    if (took) CloseSharedFile();
  } catch (const CException&) {
    if (took && FileHeld()) CloseSharedFile();
    throw;
  }
  while (read.GetNumItems() > 0) {
    CDBObject* item = read.NthItem(1);
    read.DeleteItem(1);
    auto* body = static_cast<CDBResObject*>(item->GetBasedOn(kClassCDBResObject));
    if (body && kept.count(body->GetResID())) {
      delete item;
      continue;
    }
    list->Append(item);
  }
}

void CCustInfo::LoadAllQuoteInvoices(unsigned char fromMaster) {
  if (!file) return;
  CCustomer* customer = fromMaster ? master : working;
  if (!customer || customer->GetDataDepth() == kCustDepthListEntry || !customer->IsLoaded()) return;
  LoadAllQuoteInvoicesList(customer->GetQuoteList(), cust_save::kTagQuoteBody);
  LoadAllQuoteInvoicesList(customer->GetInvoiceList(), cust_save::kTagInvoiceBody);
  CDBEventObj::SetAllContainers(customer->GetQuoteList(), customer);
  CDBEventObj::SetAllContainers(customer->GetInvoiceList(), customer);
}

// ---- Renaming a customer's own file after its name.

std::string CCustInfo::CustFileNameFor(const std::string& name) {
  const std::string safe = plat::SafeFileName(name);
  if (safe.empty()) return std::string();
  Str255 p;
  plat::SetPString(p, plat::Utf8Cut(safe, cust_save::kCustFileNameBytes - 4));
  AppendFileTypeToName(p, kCustFileType);
  return std::string(plat::PStringView(p));
}

void CCustInfo::RenameFileAfterCustomer() {
  if (!file || !working) return;
  const std::string wanted = CustFileNameFor(static_cast<const char*>(working->GetName()));
  if (wanted.empty() || EqualFileName(wanted, static_cast<const char*>(GetFileName()))) return;
  plat::FSSpec before{};
  file->GetFSSpec(&before);
  Str255 name;
  plat::SetPString(name, wanted);
  if (!SetUniqueFileName(before, name)) return;
  try {
    ChangeFileName(name);
  } catch (const CException& e) {
    if (e.Code() == kFailCancelled) return;
    throw;
  }
  plat::FSSpec after{};
  file->GetFSSpec(&after);
  FileRef oldRef{}, newRef{};
  FSSpec2FileRef(before, &oldRef);
  FSSpec2FileRef(after, &newRef);
  CustFileRenamed(oldRef, newRef);
}

void CCustInfo::CustFileRenamed(const FileRef& oldRef, const FileRef& newRef) {
  if (gTodoDoc) gTodoDoc->CustFileChanged(&oldRef, &newRef);
}

// ---- The document.

bool CCustInfo::DoSaveAs(plat::FSSpec* spec) {
  if (fileType == kGroupFileType && !gImportingContacts) {
    if (CPropsDoc* props = cust_save::Props()) {
      CMultiUserDoc probe(0, 0, kGroupFileType);
      probe.SetBuildsWindow(false);
      probe.MakeQuietFile(spec, false);
      if (!props->GetAndCheckFileHasUserPrivs(&probe, kRightChange, false)) Failure(kFailCancelled, 0);
    }
  }
  // Saved under another name, a customer with a file of its own stays
  // listed as it was: the new file is a customer of its own.
  std::unique_ptr<CCustomer> copy;
  if (master && master != working && master->HasFileName() && master->GetSubFileIndexID() == 0) {
    copy.reset(master->Copy());
    copy->SetDataDepth(kCustDepthListEntry);
  }
  // The add logged below covers the name and code typed before it; the
  // save the base runs on the way must not log them as edits.
  if (CCustInfoWindow* window = GetCustWindow(); window && LogsEdits()) window->TakeCustomerLogBits();
  if (!CSubMultiFile::DoSaveAs(spec)) return false;
  plat::FSSpec saved{};
  file->GetFSSpec(&saved);
  const long sub = GetSubFileID();
  if (working) working->SetFileSpec(&saved, sub);
  if (master && master != working) master->SetFileSpec(&saved, sub);
  if (copy) {
    copy->SetFileSpec(&saved, sub);
    custregistry::AddCustomer(copy.release(), true);
  } else if (master && !ownsCustomer && !quiet) {
    custregistry::AddCustomer(master, false);
  }
  // A new customer is an add: logged only by a document with a window.
  if (LogsEdits()) {
    LogChange added;
    added.first = cust_save::kLogAdded;
    LogObjectChange(added, 1, CString());
  }
  // A customer the user made in its window may have mail waiting.
  if (CCustInfoWindow* window = GetCustWindow(); window && !gImportingContacts) {
    window->SetNewEMailsFlag(false);
    FileWaitingMail();
  }
  return true;
}

void CCustInfo::FileWaitingMail() {
  if (!working || CurrentUserSwitch(2, cust_save::kSwitchNoMailFiling)) return;
  try {
    CMailCentre::GetMailCentre()->FilterNewCustomerMails(working);
  } catch (const CException& e) {
    if (e.Code() != kFailCancelled) throw;
  }
}

bool CCustInfo::DoSave() {
  if (fileType == kGroupFileType && GetSubFileID() == 0)
    Failure(cust_save::kErrGroupWithoutSubFile, SpecifyMsg(kDataErrorList, cust_save::kErrGroupWithoutSubFile));
  const bool wasOpen = FileHeld();
  if (wasOpen && AtMasterLevel() && GetSubFileID() != 0) SwitchToSubFile();
  // A customer the user may not change is never written.
  if (file && !CanChangeFile(kCustFilesFunction, LogsEdits())) return false;
  if (quiet || (working && working == master)) return CSubMultiFile::DoSave();
  CCustInfoWindow* window = GetCustWindow();
  if (window && !window->Validate()) return false;
  if (!working || !master) return false;
  FileRef masterRef{};
  long masterSub = 0;
  master->GetFileSpec(&masterRef, &masterSub);
  const bool mayRename = masterRef.name[0] != 0 && masterSub == 0;
  if (window) window->CollectData();
  if (!file) return DoSaveFileAs();
  plat::FSSpec spec{};
  file->GetFSSpec(&spec);
  working->SetFileSpec(&spec, GetSubFileID());

  // A failed save still shows in the list what the window holds, marked as
  // not saved.
  auto handOverUnsaved = [this] {
    // The hand-over deletes the listed customer; this document, one of its
    // dependents, is told on the way and takes the successor as `master`.
    master->HandInResignation(working->Copy());
    if (master) master->SetItalicMark(true);
  };
  bool saved = false;
  CPropsDoc* props = cust_save::Props();
  if (props) props->SetSuspendLogging(1);
  try {
    CCustLists* lists = working->GetDataDepth() == kCustDepthListEntry ? nullptr : working->GetLists();
    saved = SaveQuoteInvChanges(lists ? lists->GetList(kCustListInvoices) : nullptr) &&
            SaveQuoteInvChanges(lists ? lists->GetList(kCustListQuotes) : nullptr) && CSubMultiFile::DoSave();
  } catch (const CException&) {
    if (props) props->SetSuspendLogging(0);
    handOverUnsaved();
    throw;
  }
  if (props) props->SetSuspendLogging(0);
  if (!saved) {
    handOverUnsaved();
    return false;
  }

  // The customer's other document goes when it holds nothing unsaved.
  CBaseDoc* other = master->GetMatchDoc() == this ? master->GetInfoDoc() : master->GetMatchDoc();
  if (other && other != this && !other->GetChanged()) delete other;

  // The company name and code are the customer's own fields: their edits
  // are logged against the customer itself.
  if (window && LogsEdits()) {
    LogChange edited;
    edited.second = window->TakeCustomerLogBits();
    if (edited.second) LogObjectChange(edited, 1, CString());
  }

  if (mayRename && !ownsCustomer && LogsEdits()) {
    RenameFileAfterCustomer();
    if (window) window->SetTitle(GetMyWindName(GetFileName(), working));
  }
  file->GetFSSpec(&spec);
  working->SetFileSpec(&spec, GetSubFileID());
  master->SetFileSpec(&spec, GetSubFileID());
  if (!wasOpen && FileHeld()) CloseSharedFile();

  working->SetFileAttr();
  if (loadMask & kLoadMemos) working->CalcLastMemos();
  CCustomer* listed = working->Copy();
  listed->SetDataDepth(kCustDepthListEntry);
  listed->SetFileSaveDoc(nullptr);
  master->HandInResignation(listed);
  master->SetItalicMark(false);
  master->HasChanged();
  SetContainers();
  if (!ownsCustomer && gTodoDoc) {
    if (gImportingContacts) gTodoDoc->CheckCustTodos(working, true, false);
    else if (cust_save::HasAll(loadMask, kLoadMaskSummary)) gTodoDoc->CheckCustTodos(working, true, true);
  }
  if (!wasOpen && window && window->GetNewEMailsFlag()) {
    window->SetNewEMailsFlag(false);
    FileWaitingMail();
  }
  master->SetFileAttr();
  custregistry::UpdateCustRec(master);
  SetChanged(false);
  Notify(nullptr);
  return true;
}
