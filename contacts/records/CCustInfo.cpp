/*
 * Ties one customer to the record file it is stored in, through a listed master and a working
 * customer that the file is read into. SetCustomer links the document to the master, chooses the
 * working customer and its data depth, and registers the lists named by the load mask. OpenFSFile
 * needs that done first; it then checks rights, reads the records, brings old data up to date,
 * repairs the addresses and may save. Many of the remaining methods answer from the working
 * customer or hand the call to CSubMultiFile.
 */
#include "contacts/records/CCustInfo.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "app/CKeelixApp.h"
#include "contacts/records/CAddress.h"
#include "contacts/records/CCustHandle.h"
#include "contacts/records/CCustProp.h"
#include "contacts/records/CCustomer.h"
#include "contacts/records/CCustomerSummary.h"
#include "contacts/records/CMemo.h"
#include "contacts/records/NewCustomer.h"
#include "documents/links/CFileLink.h"
#include "documents/links/LinkIds.h"
#include "documents/office/CPropsDoc.h"
#include "documents/office/PropsIds.h"
#include "documents/privileges/CFilePrivUsers.h"
#include "framework/core/Failures.h"
#include "framework/core/ThreadSafe.h"
#include "platform/files/Files.h"
#include "store/objects/StoreIds.h"
#include "todo/records/CTodoDoc.h"
#include "util/files/FileRefs.h"

namespace cust_info {

// Every customer document of the main thread, in the order they were made:
// the first that accepts reuse shows another customer instead of a new one
// opening. A worker's document (a quiet update) shows nothing and stays out.
std::vector<CCustInfo*>& Alive() {
  // The vector has no lock. The constructor and destructor touch it on the main thread alone, and
  // callers that walk it must be there too.
  static std::vector<CCustInfo*> docs;
  return docs;
}

// Cache sizes of a customer's file: small, as one customer's records are.
constexpr long kCustFileSlack = 200;
constexpr long kCustIndexGrowth = 5;
constexpr long kCustHistoryLimit = 300;
constexpr short kCustCompaction = 5;

// The lists of the load mask in the order they are registered: each with
// its bit, the bit that reads it at opening (0: the same), its slot and
// its records' class tag.
struct MaskedList {
  long bit;
  long loadBit;
  short slot;
  unsigned short tag;
};
// A row whose bit field joins two bits is registered when either is set. kLoadMaskFull (0x2F6F)
// has 0x0008 but not 0x0010, so quotes are registered without being read at opening; the same
// holds for invoices with 0x0040 and 0x0080.
constexpr MaskedList kMaskedLists[] = {
    {kLoadAddresses, 0, kCustListAddresses, 82},
    {kLoadEMails, 0, kCustListEMails, 16723},
    {kLoadQuoteHeaders, 0, kCustListQuoteHeaders, 83},
    {kLoadInvoiceHeaders, 0, kCustListInvoiceHeaders, 84},
    {kLoadQuotes | kLoadQuotesAtOpen, kLoadQuotesAtOpen, kCustListQuotes, 50},
    {kLoadInvoices | kLoadInvoicesAtOpen, kLoadInvoicesAtOpen, kCustListInvoices, 80},
    {kLoadMemos, 0, kCustListMemos, 77},
    {kLoadDocLinks, 0, kCustListDocLinks, 71},
    {kLoadPropValues, 0, kCustListPropValues, 87},
    {kLoadChildLinks, 0, kCustListChildLinks, 16979},
};

// Every bit must be present: 0x2F6F & 0x327 gives 0x327 and passes, while a mask of 0x0002 gives
// 0x0002 and fails.
bool HasAll(long mask, long bits) { return (mask & bits) == bits; }

// Null when there is no application object; the rights checks here then let the call through.
CPropsDoc* Props() { return gKeelixApp ? gKeelixApp->GetPropsDoc() : nullptr; }

}  // namespace cust_info

using namespace cust_info;

CCustInfo* CCustomer_FindCustInfo() {
  for (CCustInfo* doc : Alive())
    if (doc->GetReuse()) return doc;
  return nullptr;
}

// A customer with a sub-file id lives in a group file, others in a file of their own; without a
// customer the sub-file id is -1.
CCustInfo::CCustInfo(CCustomer* customer, long mask, unsigned char window, unsigned char quietDoc,
                     unsigned char owner)
    : CSubMultiFile(1, 0, customer && customer->GetSubFileIndexID() ? kGroupFileType : kCustFileType,
                    customer ? customer->GetSubFileIndexID() : -1),
      loadMask(mask),
      buildWindow(window),
      ownsCustomer(owner) {
  SetBuildsWindow(window != 0);
  SetCompactionThreshold(kCustCompaction);
  SetCacheSizes(kCustFileSlack, kCustIndexGrowth, kCustHistoryLimit);
  // A constructor that throws never gets its own destructor run, so the links SetCustomer made
  // before failing are undone by hand. ReleaseMaster is not used because it would delete an owned
  // customer, which still belongs to the caller here.
  try {
    SetCustomer(customer, quietDoc);
  } catch (const CException&) {
    // The maker keeps its customer when the document could not be made.
    if (working && working != master) delete working;
    working = nullptr;
    if (master) {
      // The document may be the info document, the match document or, as a third one, neither, so
      // each pointer is cleared only if it names this document.
      if (master->GetInfoDoc() == this) master->SetInfoDoc(nullptr);
      else if (master->GetMatchDoc() == this) master->SetMatchDoc(nullptr);
      CancelDependency(master);
    }
    master = nullptr;
    throw;
  }
  // Comes last, so a document whose construction failed is never in the list.
  if (OnMainThread()) Alive().push_back(this);
}

CCustInfo::~CCustInfo() {
  if (OnMainThread()) std::erase(Alive(), this);
  // The registered entries refer to the working customer's lists, so they are emptied before that
  // customer is deleted.
  for (MultiDocList& entry : registeredLists) entry = MultiDocList{};
  // In a quiet document both pointers name the same customer, and deleting it here would destroy
  // the listed one.
  if (working && working != master) delete working;
  working = nullptr;
  ReleaseMaster(false);
}

void* CCustInfo::GetBasedOn(short classId) {
  return classId == kClassCCustInfo ? this : CSubMultiFile::GetBasedOn(classId);
}

// For a quiet document both tests match and both pointers are dropped. When just the master of a
// copying document goes, the working copy and its registered lists stay usable.
void CCustInfo::CustomerGoing(CCustomer* customer) {
  if (!customer) return;
  if (working == customer) {
    for (MultiDocList& entry : registeredLists) entry = MultiDocList{};
    working = nullptr;
  }
  if (master == customer) {
    CancelDependency(master);
    master = nullptr;
  }
}

// Callers clear the working customer first, since the master may be deleted at the end and a quiet
// document works on that same object.
void CCustInfo::ReleaseMaster(bool deleteFile) {
  if (!master) return;
  CCustomer* old = master;
  // Cleared before anything else is called, so a CustomerGoing for this customer during the
  // release finds nothing left to drop.
  master = nullptr;
  if (old->GetInfoDoc() == this) old->SetInfoDoc(nullptr);
  else if (old->GetMatchDoc() == this) old->SetMatchDoc(nullptr);
  CancelDependency(old);
  if (old->GetFileSaveDoc() == this) old->SetFileSaveDoc(nullptr);
  // SetCustomer asks for this because the next customer may live in another file; the destructor
  // does not.
  if (deleteFile && file) {
    delete file;
    file = nullptr;
  }
  // Deleted last, after its pointers to this document and the dependency have been withdrawn.
  if (ownsCustomer) delete old;
}

void CCustInfo::SetCustomer(CCustomer* customer, unsigned char quietDoc) {
  // The same master is left alone even when quietDoc differs from the present setting.
  if (customer && customer == master) return;
  if (working) {
    for (MultiDocList& entry : registeredLists) entry = MultiDocList{};
    if (working != master) delete working;
    working = nullptr;
  }
  ReleaseMaster(true);
  quiet = quietDoc != 0;
  // With a null customer the document is left empty: no master, no working customer and no
  // registered lists.
  if (!customer) return;
  master = customer;
  // A second document of the customer is its match document; a third
  // (a quiet one while two windows show it) leaves both in place.
  if (!master->GetInfoDoc()) master->SetInfoDoc(this);
  else if (!master->GetMatchDoc()) master->SetMatchDoc(this);
  DependUpon(master);
  SetSubFileID(master->GetSubFileIndexID());
  // Worked out again although the constructor did so, because a reused document may move from a
  // customer's own file to a group file or back.
  fileType = master->GetSubFileIndexID() ? kGroupFileType : kCustFileType;
  SetCacheSizes(kCustFileSlack, kCustIndexGrowth, kCustHistoryLimit);
  if (quiet) {
    working = master;
  } else {
    // Edits go to a copy, so the listed customer is untouched by them; the copy is told which
    // document saves it.
    working = master->Copy();
    working->SetFileSaveDoc(this);
  }
  // The summary mask alone is enough for full depth when no window is built: 0x327 gives full
  // depth without a window and partial depth with one.
  const bool full = HasAll(loadMask, kLoadMaskFull) || (HasAll(loadMask, kLoadMaskSummary) && !buildWindow);
  long depth = full ? kCustDepthFull : kCustDepthPartial;
  // A customer at reference depth is raised to full depth whatever the mask says.
  if (working->GetDataDepth() == kCustDepthReference) depth = kCustDepthFull;
  if (working->GetDataDepth() != depth) working->SetDataDepth(depth);
  // This reaches only lists that exist already; CheckValidObjects repeats it once the file has
  // been read.
  SetContainers();
  RegisterLists();
}

void CCustInfo::RegisterLists() {
  for (const MaskedList& entry : kMaskedLists) {
    if (!(loadMask & entry.bit)) continue;
    // E-mails go through their getter even when the list exists, because the getter must be told
    // whether summaries are wanted.
    CObjectList* list = entry.slot == kCustListEMails ? working->GetEMailList((loadMask & kLoadEMailSummaries) != 0)
                                                       : working->GetLists()->GetList(entry.slot);
    // A slot stays null until its list is first asked for, so the getter is called to have a list
    // to register.
    if (!list) {
      switch (entry.slot) {
        case kCustListAddresses: list = working->GetAddressList(); break;
        case kCustListQuoteHeaders: list = working->GetQuoteHeaderList(); break;
        case kCustListInvoiceHeaders: list = working->GetInvoiceHeaderList(); break;
        case kCustListQuotes: list = working->GetQuoteList(); break;
        case kCustListInvoices: list = working->GetInvoiceList(); break;
        case kCustListMemos: list = working->GetMemoList(); break;
        case kCustListDocLinks: list = working->GetDocLinkList(); break;
        case kCustListPropValues: list = working->GetPropValueList(); break;
        // Child links take the default branch, so a new row in kMaskedLists needs a case of its
        // own above.
        default: list = working->GetChildLinkList(); break;
      }
    }
    const bool load = entry.loadBit == 0 || (loadMask & entry.loadBit) != 0;
    RegisterObjsList(list, entry.tag, load);
  }
}

CCustomer* CCustInfo::GetCustObject() {
  FailNIL(working);
  return working;
}

CCustomer* CCustInfo::GetMasterObject() {
  FailNIL(master);
  return master;
}

// Returns normally when seeing is allowed and raises the silent cancel otherwise. The customer
// files' right is asked first, so a user without it never causes the group file to be opened.
void CCustInfo::CheckSeeRights(plat::FSSpec* spec) {
  CPropsDoc* props = Props();
  if (!props) return;
  // Only the main thread may show the refusal.
  const bool alert = OnMainThread();
  if (!props->Privileges()->CanSee(kCustFilesFunction, alert)) Failure(kFailCancelled, 0);
  if (fileType != kGroupFileType) return;
  // The group file's own rights, read without opening it twice.
  CMultiUserDoc probe(0, 0, kGroupFileType);
  // The probe is a plain CMultiUserDoc: a CCustInfo would call CheckSeeRights again from its own
  // MakeQuietFile and never end.
  probe.MakeQuietFile(spec, false);
  if (!props->GetAndCheckFileHasUserPrivs(&probe, kRightSee, alert)) Failure(kFailCancelled, 0);
}

void CCustInfo::MakeQuietFile(plat::FSSpec* spec, bool keepAlias) {
  CheckSeeRights(spec);
  CSubMultiFile::MakeQuietFile(spec, keepAlias);
}

// The order of steps matters: rights before any reading, the header before the update that
// rewrites its ids, and the address repair last of the checks.
void CCustInfo::OpenFSFile(plat::FSSpec* spec) {
  FailNIL(working);
  // This variable is shared between documents. It is zeroed before the base opens the file so that
  // UpdateOldFile cannot pick up an id left by an earlier one.
  custInfoConvertAddrID = 0;
  CheckSeeRights(spec);
  CSubMultiFile::OpenFSFile(spec);
  const long version = GetFileVersion();
  ReadHeaderAndSummary();
  UpdateOldFile(version);
  // Without its memos a customer would lose its last contacts here.
  if (loadMask & kLoadMemos) working->CalcLastMemos();
  working->SetFileAttr();
  // Runs before CheckAddresses, because it gives a customer without addresses an empty one that
  // the default can then point to.
  CheckValidObjects(buildWindow);
  CheckAddresses();
  if (!ownsCustomer) {
    // Writes back what the update and the checks changed. The call names the base so that this
    // class's own DoSave is not entered.
    if (GetChanged() && file) CSubMultiFile::DoSave();
    // To-dos are checked only if all lists of the summary mask were loaded; a partly loaded
    // customer would give them too little to go on.
    if (HasAll(loadMask, kLoadMaskSummary) && gTodoDoc) gTodoDoc->CheckCustTodos(working, false, false);
  }
  if (master != working) master->SetFileAttr();
}

void CCustInfo::ReadHeaderAndSummary() {
  CCustHeader* header = working->GetHeader();
  std::unique_ptr<CCustomerSummary> summary;
  // Remembers whether this method opened the file, so that a file already held by the caller is
  // still held on return.
  const bool took = !FileHeld();
  try {
    if (took) OpenSharedFile(plat::fsRdPerm);
    header->SetResID(kCustHeaderRecordID);
    // The fixed id must be set before the read, which looks the record up by it. If the record is
    // missing, id 0 marks the header as new.
    if (!Read1Object(header)) header->SetResID(0);
    if (GetSubFileID() != 0) {
      summary = std::make_unique<CCustomerSummary>();
      if (Read1Object(summary.get())) {
        working->SetLabel(summary->GetLabel());
        // The master gets the label too, so the listed customer agrees with the working copy.
        if (master != working) master->SetLabel(summary->GetLabel());
      }
    }
    if (took) CloseSharedFile();
  } catch (const CException&) {
    // The failure may have come from OpenSharedFile itself, so the file is closed only if it is
    // really held.
    if (took && FileHeld()) CloseSharedFile();
    throw;
  }
}

void CCustInfo::UpdateOldFile(long version) {
  // A negative version, or one already current, needs no update.
  if (version < 0 || version >= kCurrentMultiVersion) return;
  CCustHeader* header = working->GetHeader();
  // Marked even if no field changes below, so that the header is written again with the save that
  // follows opening.
  header->SetResState(kResStateChanged, true);
  SetChanged(true);
  if (version <= 33) {
    // The default address was kept as its place among the addresses; a
    // file converted from the resource format tells the address's id.
    long id = long(custInfoConvertAddrID);
    // A stored 2 meant the second address, so that address's element id replaces it. If there is
    // no such address the id stays 0, and CheckAddresses looks for a live one afterwards.
    if (id == 0) {
      if (CAddress* address = working->GetAddressByIndex(header->GetDefaultID())) id = address->GetDBElementID();
    }
    header->SetDefaultID(id);
  }
  custInfoConvertAddrID = 0;
  // Headers up to version 41 hold no delivery id, so it is guessed from the address names.
  if (version <= 41 && (loadMask & kLoadAddresses)) {
    // All addresses are tried with the first word before the second is used, so a match on
    // "delivery" wins over an earlier address starting with "leverans".
    for (const char* word : {"delivery", "leverans"}) {
      bool found = false;
      for (long i = 1; i <= working->GetNumAddresses(); ++i) {
        std::string name = static_cast<const char*>(working->GetWholeContact(i));
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        // Matches only at the start of the lowercased text: "Delivery dock" is taken, "Main
        // delivery" is not.
        if (name.rfind(word, 0) == 0) {
          working->SetDeliveryAddrID(working->GetAddrIDByIndex(i));
          found = true;
          break;
        }
      }
      if (found) break;
    }
  }
}

// Makes the default and delivery ids point to live addresses. Without the address list loaded
// nothing can be judged, so the ids are left alone.
void CCustInfo::CheckAddresses() {
  if (!(loadMask & kLoadAddresses)) return;
  CObjectList* addresses = working->GetAddressList();
  CCustHeader* header = working->GetHeader();
  bool changed = false;
  if (!addresses->FindLiveObjectByID(header->GetDefaultID())) {
    long id = working->GetAddrIDByIndex(1);
    // The list entry may show a particular address. One with the same contact text is preferred
    // over the first address, so that the customer opens on what the list showed.
    if (master && master->GetDataDepth() == kCustDepthListEntry && master->GetListData()->HasData()) {
      const CString wanted = master->GetWholeContact(0);
      for (long i = 1; i <= working->GetNumAddresses(); ++i)
        if (working->GetWholeContact(i) == wanted) {
          id = working->GetAddrIDByIndex(i);
          break;
        }
    }
    // When no better id was found the header is not marked, which avoids a needless save.
    if (id != header->GetDefaultID()) {
      header->SetDefaultID(id);
      changed = true;
    }
  }
  // A delivery id of 0 means that none is set and is kept; only an id whose address is gone gets
  // replaced.
  if (header->GetDeliveryID() && !addresses->FindLiveObjectByID(header->GetDeliveryID())) {
    header->SetDeliveryID(working->GetAddrIDByIndex(0));
    changed = true;
  }
  if (changed) {
    header->SetResState(kResStateChanged, true);
    SetChanged(true);
  }
}

void CCustInfo::CheckValidObjects(unsigned char /*checkFile*/) {
  if (!working) return;
  // The containers are set after this, so the new address gets the working customer as its
  // container too.
  if ((loadMask & kLoadAddresses) && working->GetNumAddresses() == 0) working->GetNewAddress();
  SetContainers();
  // Quote and invoice bodies without a header get one when their records
  // exist; until then there are no bodies to check.
}

void CCustInfo::SetContainers() {
  if (!working || working->GetDataDepth() == kCustDepthListEntry) return;
  CCustLists* lists = working->GetLists();
  for (const MaskedList& entry : kMaskedLists) {
    if (!(loadMask & entry.bit)) continue;
    // GetList never creates a list, so this pass skips the missing ones.
    if (CObjectList* list = lists->GetList(entry.slot)) CDBEventObj::SetAllContainers(list, working);
  }
}

CDBResObject* CCustInfo::FindSingleObject(unsigned short classTag, long id) {
  FailNIL(working);
  // The header belongs to the customer rather than to a registered list, so the base's search is
  // bypassed for its tag.
  if (working->GetDataDepth() != kCustDepthListEntry && classTag == kTagCustHeader) return working->GetHeader();
  return CSubMultiFile::FindSingleObject(classTag, id);
}

void CCustInfo::SetChanged(bool changed) { CSubMultiFile::SetChanged(changed); }
bool CCustInfo::GetChanged() { return CSubMultiFile::GetChanged(); }

bool CCustInfo::DisplayNewCustomer(CCustomer* /*customer*/) { return false; }

void CCustInfo::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  // The old master is being replaced and info carries its successor. A null info leaves the
  // document without a master.
  if (reason == kChangeResigned && provider && provider == master) {
    // The listed customer was replaced: its successor is the master now.
    CancelDependency(master);
    // A void pointer is cast without adjustment, so the sender must have passed the address as a
    // CDBObject pointer before the step down to CCustomer.
    master = static_cast<CCustomer*>(static_cast<CDBObject*>(info));
    if (master) DependUpon(master);
    // A quiet document moves on to the successor; otherwise the working copy, with any edits in
    // it, is kept.
    if (quiet) working = master;
    return;
  }
  CSubMultiFile::ProviderChanged(provider, reason, info);
}

// Only a customer in a group's sub-file has an entry. Either output may be null if the caller does
// not want it.
bool CCustInfo::GetSubContactEntry(long* subContactID, std::string* name) {
  if (!working || GetSubFileID() == 0) return false;
  if (subContactID) *subContactID = GetSubFileID();
  if (name) *name = static_cast<const char*>(working->GetName());
  return true;
}

// ---- The links' questions.

CAppleEventObject* CCustInfo::GetScriptingPart() { return GetCustObject(); }
CString CCustInfo::GetCustomerName() { return GetCustObject()->GetName(); }
CString CCustInfo::GetWholeContact(long addressIndex) { return GetCustObject()->GetWholeContact(addressIndex); }
CString CCustInfo::GetPhone(long addressIndex) { return GetCustObject()->GetPhone(addressIndex); }

long CCustInfo::GetAddrIndexByID(long addressID) {
  // An unknown id is caught here, so the answer is 0 just as for id 0; real indexes start at 1.
  if (addressID == 0 || !working->GetAddressByID(addressID)) return 0;
  return working->GetAddrIndexByID(addressID);
}

// Like the other finders that go through GetCustObject, this raises when there is no working
// customer rather than answering null.
CDBResObject* CCustInfo::FindQuoteHeaderByID(long id) { return GetCustObject()->FindQuoteHeaderByID(id); }
CDBResObject* CCustInfo::FindInvoiceHeaderByID(long id) { return GetCustObject()->FindInvoiceHeaderByID(id); }
CDBResObject* CCustInfo::FindMemoByID(long id) { return GetCustObject()->FindMemoByID(id); }
CFileLink* CCustInfo::FindDocByID(long id) { return GetCustObject()->FindDocByID(id); }

CDBResObject* CCustInfo::FindEMailByExternalID(unsigned char kind, const char* id) {
  return GetCustObject()->FindEMailByExternalID(kind, id);
}

CDBResObject* CCustInfo::FindPropValueByID(long id) { return GetCustObject()->FindPropValueByID(id); }

CString CCustInfo::GetHeaderName(CDBResObject* header) { return header ? header->GetName() : CString(); }

CString CCustInfo::GetMemoSubject(CDBResObject* memo) {
  // The cast gives null both for a null record and for one of another class, so either yields an
  // empty subject.
  auto* found = dynamic_cast<CMemo*>(memo);
  return found ? found->GetSubject(true, true) : CString();
}

long CCustInfo::GetMemoAddressID(CDBResObject* memo) {
  auto* found = dynamic_cast<CMemo*>(memo);
  return found ? found->GetAddressID() : 0;
}

long CCustInfo::GetPropValueAddressID(CDBResObject* value) {
  auto* found = dynamic_cast<CCustPropValue*>(value);
  return found ? found->GetAddressID() : 0;
}

// ---- The window maker.

namespace cust_info {
// Returns a reference, so the setter assigns through it and the getter reads the same variable. It
// is null until a maker is installed.
CustInfoWindowMaker& WindowMaker() {
  static CustInfoWindowMaker maker = nullptr;
  return maker;
}
}  // namespace cust_info

void SetCustInfoWindowMaker(CustInfoWindowMaker maker) { WindowMaker() = maker; }
CustInfoWindowMaker GetCustInfoWindowMaker() { return WindowMaker(); }

void CCustInfo::SetListCustomerQuiet(CCustomer*) {}
void CCustInfo::ChangeAddressID(long, long) {}
bool CCustInfo::CanSeeFile(long id, unsigned char report) {
  CPropsDoc* props = Props();
  return !props || props->Privileges()->CanSee(id, report);
}
// The forwarding overrides from here on name the base class explicitly; an unqualified call would
// enter the same override again.
void CCustInfo::AppendRecords(CObjectList* list, CDBResObject* sample, bool checkDuplicates, bool recover) {
  CSubMultiFile::AppendRecords(list, sample, checkDuplicates, recover);
}
void CCustInfo::ChangedTempItemsID(CDBResObject* object, long newID) { CSubMultiFile::ChangedTempItemsID(object, newID); }
void CCustInfo::CheckAfterMultiUpdate() { CSubMultiFile::CheckAfterMultiUpdate(); }
void CCustInfo::AppendObject(CDBResObject* object, CObjectList* list) { CSubMultiFile::AppendObject(object, list); }
void CCustInfo::RemoveObject(CDBResObject* object, CObjectList* list) { CSubMultiFile::RemoveObject(object, list); }
bool CCustInfo::ObjectCurrentlyShown(CDBResObject* object) { return CSubMultiFile::ObjectCurrentlyShown(object); }
CResMatchDocObj* CCustInfo::CanShowMatch(CDBResObject* object) { return CSubMultiFile::CanShowMatch(object); }
void CCustInfo::BuildMatchDoc(CResMatchDocObj* object) { CSubMultiFile::BuildMatchDoc(object); }
bool CCustInfo::CheckMatchHeaders(OSType) { return false; }
void CCustInfo::GetName(Str255 name) { CSubMultiFile::GetName(name); }
void CCustInfo::Activate() { CSubMultiFile::Activate(); }
bool CCustInfo::Close(bool quitting) { return CSubMultiFile::Close(quitting); }
long CCustInfo::CountObjects(DescType desiredClass) { return CSubMultiFile::CountObjects(desiredClass); }
void CCustInfo::GetElementByIndex(DescType desiredClass, long index, AEDesc* token) {
  CSubMultiFile::GetElementByIndex(desiredClass, index, token);
}
CAppleEventObject* CCustInfo::GetSelection() { return CSubMultiFile::GetSelection(); }
