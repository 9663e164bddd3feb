// Opening a customer's file: the rights first, then the base's read of the
// lists the load mask registered, then what brings an older file up to date
// (header, default and delivery addresses, quote and invoice bodies,
// person-level property values) and the checks of what was read. Also the
// record file's hooks that keep an open customer in step with other users.

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <string>

#include "app/CKeelixApp.h"
#include "contacts/records/CAddress.h"
#include "contacts/records/CCustHandle.h"
#include "contacts/records/CCustInfo.h"
#include "contacts/records/CCustProp.h"
#include "contacts/records/CCustomer.h"
#include "contacts/records/CCustomerSummary.h"
#include "contacts/records/CustomerRegistry.h"
#include "documents/office/CPropsDoc.h"
#include "documents/office/PropsIds.h"
#include "documents/privileges/CFilePrivUsers.h"
#include "framework/core/Failures.h"
#include "framework/core/ThreadSafe.h"
#include "mail/records/CEMail.h"
#include "platform/files/Files.h"
#include "quotes/records/CInvoice.h"
#include "quotes/records/CInvoiceHeader.h"
#include "quotes/records/CQuoteHeader.h"
#include "quotes/records/CQuoteObject.h"
#include "todo/records/CTodoDoc.h"
#include "util/files/FileRefs.h"
#include "ui/menus/CRecentMenu.h"

namespace cust_info_open {

// Null before the application or its office document exists. Callers must expect that: CanSeeFile
// then grants the right, and CheckSeeRights asks nothing more.
CPropsDoc* OfficeProps() { return gKeelixApp ? gKeelixApp->GetPropsDoc() : nullptr; }

// All of the bits must be there, not just some. With mask 5 and bits 6, mask & bits is 4, which is
// not 6, so the answer is false.
bool HasEveryBit(long mask, long bits) { return (mask & bits) == bits; }

// The last file version before each conversion.
constexpr long kLastBodylessHeaderVersion = 79;
// These limits are compared with <=, so a file of version 33 still has its default address
// converted and one of version 34 does not.
constexpr long kLastIndexedDefaultVersion = 33;
constexpr long kLastResourceFormatVersion = 29;
constexpr long kLastNoDeliveryVersion = 41;
constexpr long kLastCompanyValuesVersion = 54;

bool BeginsWithIgnoringCase(const std::string& text, const char* word) {
  const size_t n = std::strlen(word);
  if (text.size() < n) return false;
  // The casts keep letters above 127 from reaching tolower as negative numbers, for which its
  // result is undefined.
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(word[i])))
      return false;
  return true;
}

// Holds the shared file for reading unless it is held already; lets it go
// on every path.
class FileHold {
 public:
  // A file that is held already stays with its holder: took is false then, and neither the
  // destructor nor Upgrade touches it. Holds can therefore be nested.
  FileHold(CCustInfo* doc, signed char permission) : doc(doc), took(!doc->FileHeld()) {
    if (took) doc->OpenSharedFile(permission);
  }
  ~FileHold() {
    // FileHeld is asked again because a reopening that fails in Upgrade leaves nothing to close.
    if (took && doc->FileHeld()) doc->CloseSharedFile();
  }
  // A copy would close the same file a second time.
  FileHold(const FileHold&) = delete;
  FileHold& operator=(const FileHold&) = delete;
  // Held for writing from now on.
  void Upgrade() {
    // Acts once, and only for a hold that opened the file itself, so a loop may call it before
    // each write.
    if (!took || upgraded) return;
    doc->CloseSharedFile();
    doc->OpenSharedFile(plat::fsRdWrPerm);
    upgraded = true;
  }

 private:
  CCustInfo* doc;
  bool took;
  bool upgraded = false;
};

}  // namespace cust_info_open

using namespace cust_info_open;

// ---- Rights.

bool CCustInfo::CanSeeFile(long id, unsigned char report) {
  // With no office document there are no privileges to ask, and everything may be seen.
  CPropsDoc* props = OfficeProps();
  return !props || props->Privileges()->CanSee(id, report);
}

bool CCustInfo::MayChangeFile() { return CanChangeFile(kCustFilesFunction, false); }

// Both ways of opening call this before the base touches the file. A refusal leaves through
// Failure, so nothing has been read by then. There are two gates: the user's right to customer
// files as a whole, then, for a group file only, the rights kept in the file itself.
void CCustInfo::CheckSeeRights(plat::FSSpec* spec) {
  // Rights left from an earlier opening must go first, since FindSingleObject hands out whatever
  // is kept here.
  filePrivs.reset();
  CPropsDoc* props = OfficeProps();
  if (!props) return;
  // Only the main thread may show the refusal.
  const bool alert = OnMainThread();
  if (!CanSeeFile(kCustFilesFunction, alert)) Failure(kFailCancelled, 0);
  if (fileType != kGroupFileType) return;
  // The group file's own rights, read without opening it twice.
  CMultiUserDoc probe(0, 0, kGroupFileType);
  // The probe only serves to read the rights, so it must not build a window.
  probe.SetBuildsWindow(false);
  probe.MakeQuietFile(spec, false);
  auto privs = std::make_unique<CFilePrivUsers>();
  const FilePrivsState state = props->GetFilesUserPrivs(&probe, privs.get());
  if (!props->Privileges()->FileHasUserPrivs(state, privs.get(), kRightSee, alert)) Failure(kFailCancelled, 0);
  // Rights are kept only when they were really read from the file. In the other states filePrivs
  // stays null and FindSingleObject leaves the question to the base.
  if (state == FilePrivsState::read) filePrivs = std::move(privs);
}

// The conversions and checks below report their changes through this, so a customer the user may
// not change is brought up to date in memory without the document counting as changed.
void CCustInfo::MarkChanged() {
  if (!readOnly) SetChanged(true);
}

// ---- Opening.

void CCustInfo::MakeQuietFile(plat::FSSpec* spec, bool keepAlias) {
  CheckSeeRights(spec);
  // Set before the base opens the file, because MarkChanged relies on it.
  readOnly = !MayChangeFile();
  CSubMultiFile::MakeQuietFile(spec, keepAlias);
}

// The order matters. The rights come before any reading, the header is read before it is
// converted, and the objects are checked before the window shows them. The address check follows
// the window so that it can rebuild the contact menu, and the saving comes after all conversions
// so that one save takes them all.
void CCustInfo::OpenFSFile(plat::FSSpec* spec) {
  FailNIL(working);
  // Loading a file of the resource format may set this and UpdateOldFile uses it. It is cleared
  // here so that no id from another opening is taken for this one's.
  custInfoConvertAddrID = 0;
  CheckSeeRights(spec);
  readOnly = !MayChangeFile();
  // The list entry shows while the file is read.
  if (buildWindow && !custWindow && master && master->GetDataDepth() == kCustDepthListEntry &&
      master->GetListData() && master->GetListData()->HasData() && FSSpecExists(*spec)) {
    // The working customer has not been read yet, so the early window gets these settings from the
    // list entry.
    working->SetPostCodeAfter(master->GetPostCodeAfter());
    working->SetHasState(master->GetHasState());
    BuildCustWindow(true);
  }
  CSubMultiFile::OpenFSFile(spec);
  const long version = GetFileVersion();
  if (custWindow && working->AddDefaultProps(false)) MarkChanged();
  if (version >= 0 && version <= kLastBodylessHeaderVersion) AppendOldBodies();
  // Must come before UpdateOldFile, which changes the default address in this header; a later read
  // would overwrite the converted id.
  ReadHeaderAndSummary();
  UpdateOldFile(version);
  // Without its memos a customer would lose its last contacts here.
  if (loadMask & kLoadMemos) working->CalcLastMemos();
  working->SetFileAttr();
  // Gives a customer without addresses a new one, so that the window and CheckAddresses below have
  // one to work with.
  CheckValidObjects(buildWindow);
  if (buildWindow) {
    if (custWindow) SetDragFileDef();
    else BuildCustWindow(false);
    if (custWindow) custWindow->DisplayCustomer(working->GetBestDefaultIndex());
  }
  CheckAddresses();
  // Runs after CheckAddresses because person-level values are tied to the default address, whose
  // id must point to a live address by then.
  if (version >= 0 && version <= kLastCompanyValuesVersion && (loadMask & kLoadPropValues)) ConvertPropValues();
  if (!ownsCustomer) {
    // Writes the conversions at once, but only where there is a file and the user may change it.
    if (GetChanged() && file && !readOnly) CSubMultiFile::DoSave();
    // Every list of the summary mask must have been loaded; a customer read with only some of them
    // is not compared with the to-do list.
    if (HasEveryBit(loadMask, kLoadMaskSummary) && gTodoDoc) gTodoDoc->CheckCustTodos(working, false, false);
  }
  // The working customer got its attributes above; a separate master needs them too before its
  // registry entry is updated.
  if (master && master != working) master->SetFileAttr();
  if (master && gKeelixApp && OnMainThread()) custregistry::UpdateCustRec(master);
  if (custWindow && gRecentMenu) gRecentMenu->AddDoc(this);
}

// Reads only the bodies the load mask left out. Those it asked for were read by the base already,
// and as the duplicate check is off here, reading them again would list them twice.
void CCustInfo::AppendOldBodies() {
  const bool quotes = !(loadMask & kLoadQuotesAtOpen);
  const bool invoices = !(loadMask & kLoadInvoicesAtOpen);
  if (!quotes && !invoices) return;
  // One hold spans both reads, so the file is opened once.
  FileHold hold(this, plat::fsRdPerm);
  if (quotes) AppendRecords(working->GetQuoteList(), new CQuoteObject, false, true);
  if (invoices) AppendRecords(working->GetInvoiceList(), new CInvoice, false, true);
}

void CCustInfo::ReadHeaderAndSummary() {
  CCustHeader* header = working->GetHeader();
  FileHold hold(this, plat::fsRdPerm);
  header->SetResID(kCustHeaderRecordID);
  // Id 0 marks a header that has no record in the file; CheckAfterMultiUpdate leaves such a header
  // alone.
  if (!Read1Object(header)) header->SetResID(0);
  if (GetSubFileID() != 0) {
    auto summary = std::make_unique<CCustomerSummary>();
    if (Read1Object(summary.get())) {
      working->SetLabel(summary->GetLabel());
      // The master may be the working customer itself, which has its label by now.
      if (master != working) master->SetLabel(summary->GetLabel());
    }
  }
}

// Each step tests its own limit, so a very old file goes through all of them in one opening. A
// file of the current version or with a negative version number is left as it is.
void CCustInfo::UpdateOldFile(long version) {
  if (version < 0 || version >= kCurrentMultiVersion) return;
  CCustHeader* header = working->GetHeader();
  header->SetResState(kResStateChanged, true);
  MarkChanged();
  if (version <= kLastIndexedDefaultVersion) {
    // The default address was kept as its place among the addresses; a
    // file of the resource format tells the address's id while loading.
    long id = 0;
    // Version 29 takes the id noted while loading. Version 33 holds a place instead: a stored 2
    // becomes the id of the second address. If there is no such address the id becomes 0, and
    // CheckAddresses picks another when no live address has it.
    if (version <= kLastResourceFormatVersion) {
      id = long(custInfoConvertAddrID);
    } else if (CAddress* address = working->GetAddressByIndex(header->GetDefaultID())) {
      id = address->GetDBElementID();
    }
    header->SetDefaultID(id);
  }
  custInfoConvertAddrID = 0;
  if (version <= kLastNoDeliveryVersion && (loadMask & kLoadAddresses)) {
    // The words are tried in turn over all addresses, so the first word wins wherever it stands.
    // With "Leverans Nord" first and "delivery dock" second, the second address is chosen. The
    // search ends at the first match, and 0 means none was found.
    for (const char* word : {"Delivery", "Leverans"}) {
      long found = 0;
      for (long i = 1; i <= working->GetNumAddresses() && !found; ++i)
        if (BeginsWithIgnoringCase(static_cast<const char*>(working->GetWholeContact(i)), word))
          found = working->GetAddrIDByIndex(i);
      if (found) {
        working->SetDeliveryAddrID(found);
        break;
      }
    }
  }
}

// Makes sure that the default and delivery ids point to live addresses. It needs the address list:
// without it every id would seem lost, so it returns at once when the addresses were not loaded.
void CCustInfo::CheckAddresses() {
  if (!(loadMask & kLoadAddresses)) return;
  CObjectList* addresses = working->GetAddressList();
  CCustHeader* header = working->GetHeader();
  bool changed = false;
  if (!addresses->FindLiveObjectByID(header->GetDefaultID())) {
    // The first address is the fallback. If the master is a filled list entry, the address whose
    // whole text equals the entry's is preferred, so the user gets the one the list showed.
    long id = working->GetAddrIDByIndex(1);
    if (master && master->GetDataDepth() == kCustDepthListEntry && master->GetListData() &&
        master->GetListData()->HasData()) {
      const CString wanted = master->GetWholeContact(0);
      for (long i = 1; i <= working->GetNumAddresses(); ++i)
        if (std::strcmp(working->GetWholeContact(i), wanted) == 0) {
          id = working->GetAddrIDByIndex(i);
          break;
        }
    }
    if (id != header->GetDefaultID()) {
      header->SetDefaultID(id);
      changed = true;
    }
  }
  // A delivery id of 0 means that none is chosen, which needs no repair.
  if (header->GetDeliveryID() && !addresses->FindLiveObjectByID(header->GetDeliveryID())) {
    header->SetDeliveryID(working->GetAddrIDByIndex(0));
    changed = true;
  }
  if (changed) {
    header->SetResState(kResStateChanged, true);
    MarkChanged();
    if (custWindow) custWindow->RebuildContactMenu();
  }
}

// Replaces each live value with a copy that counts as a new record and marks the old one deleted.
// Old values stay in the list, so the places of the others do not shift during the loop.
void CCustInfo::ConvertPropValues() {
  CObjectList* values = working->GetPropValueList();
  if (!values) return;
  CPropsDoc* props = OfficeProps();
  const long defaultID = working->GetDefaultAddrID();
  // Counted before anything is appended, so the copies are not converted again: three live values
  // make a list of six, but the loop ends after the third.
  const long count = values->GetNumItems();
  for (long i = 1; i <= count; ++i) {
    auto* old = dynamic_cast<CCustPropValue*>(values->NthItem(i));
    if (!old || old->GetResState(kResStateDeleted)) continue;
    std::unique_ptr<CCustPropValue> copy(old->Copy());
    copy->SetResID(0);
    // A value whose property is unknown, or is not person-level, is copied without a new
    // definition or address.
    CCustPropBase* prop = props ? props->FindProperty(static_cast<const char*>(old->GetPropCode())) : nullptr;
    if (prop && prop->IsPersonLevel()) {
      copy->SetDefinition(prop);
      copy->SetAddressID(defaultID);
    }
    copy->SetContainer(working);
    values->Append(copy.release());
    old->SetResState(kResStateDeleted, true);
  }
  MarkChanged();
}

// Also run after each multi-user update, so it must do no harm when repeated: it adds only what is
// lacking. The comparison with the file is made only when checkFile is set, a file is there and
// the customer is loaded beyond a list entry.
void CCustInfo::CheckValidObjects(unsigned char checkFile) {
  if (!working) return;
  if ((loadMask & kLoadAddresses) && working->GetNumAddresses() == 0) working->GetNewAddress();
  SetContainers();
  if (!checkFile || !file || working->GetDataDepth() == kCustDepthListEntry) return;
  if (CheckMatchHeaders(kRecQuoteObject)) MarkChanged();
  if (CheckMatchHeaders(kRecInvoice)) MarkChanged();
}

// Makes a header for each quote or invoice record in the file that has none, and tells whether any
// was made. Header and body belong together by having the same record id, so the new header takes
// the id of the body's record.
bool CCustInfo::CheckMatchHeaders(OSType recordType) {
  if (!working || !file) return false;
  const bool invoices = recordType == kRecInvoice;
  bool added = false;
  FileHold hold(this, plat::fsRdPerm);
  const long count = CountRecords(recordType);
  for (long n = 1; n <= count; ++n) {
    long offset = 0, length = 0, id = 0;
    if (!FindIndRecord(recordType, n, &offset, &length, &id)) continue;
    if (invoices ? working->FindInvoiceHeaderByRes(id) != nullptr : working->FindQuoteHeaderByRes(id) != nullptr)
      continue;
    CQuoteHeader* header = nullptr;
    if (invoices) {
      // The pointer owns the header until the list has taken it, so a failing append does not leak
      // it.
      auto made = std::make_unique<CInvoiceHeader>();
      working->AppendInvoiceHeader(made.get());
      header = made.release();
    } else {
      header = working->AddNewQuoteHeader();
    }
    header->SetResID(id);
    // A customer the user may not change keeps the repair in memory.
    if (!readOnly) {
      // The file is reopened for writing only once a header must be written; the usual run with
      // nothing to add needs only read permission.
      hold.Upgrade();
      Add1Object(header, id, true);
    }
    header->SetResState(kResStateChanged, true);
    added = true;
  }
  return added;
}

// Points the loaded records back to the working customer. Must run again after records are read or
// updated, as CheckValidObjects does. Lists that do not exist are skipped.
void CCustInfo::SetContainers() {
  if (!working || working->GetDataDepth() == kCustDepthListEntry) return;
  CCustLists* lists = working->GetLists();
  for (short slot : {kCustListAddresses, kCustListMemos, kCustListDocLinks, kCustListPropValues,
                     kCustListChildLinks, kCustListEMails})
    if (CObjectList* list = lists->GetList(slot)) CDBEventObj::SetAllContainers(list, working);
  // Quote and invoice records know their customer as such.
  for (short slot : {kCustListQuotes, kCustListInvoices})
    if (CObjectList* list = lists->GetList(slot))
      for (long i = 1; i <= list->GetNumItems(); ++i)
        if (auto* body = dynamic_cast<CQuoteObject*>(list->NthItem(i))) body->SetCustomer(working);
  for (short slot : {kCustListQuoteHeaders, kCustListInvoiceHeaders})
    if (CObjectList* list = lists->GetList(slot))
      for (long i = 1; i <= list->GetNumItems(); ++i)
        if (auto* header = dynamic_cast<CQuoteHeader*>(list->NthItem(i))) header->SetCustomer(working);
}

// Moves quote and invoice headers from one address id to another. Headers with other ids, and
// lists the load mask left out, are not touched.
void CCustInfo::ChangeHeadersAddressID(long oldID, long newID) {
  CCustLists* lists = working->GetLists();
  for (auto [bit, slot] : {std::pair{kLoadQuoteHeaders, kCustListQuoteHeaders},
                           std::pair{kLoadInvoiceHeaders, kCustListInvoiceHeaders}}) {
    if (!(loadMask & bit)) continue;
    if (CObjectList* list = lists->GetList(slot))
      for (long i = 1; i <= list->GetNumItems(); ++i)
        if (auto* header = dynamic_cast<CQuoteHeader*>(list->NthItem(i)); header && header->GetAddressID() == oldID)
          header->SetAddressID(newID);
  }
}

// ---- Hooks of the record file.

CDBResObject* CCustInfo::FindSingleObject(unsigned short classTag, long id) {
  FailNIL(working);
  // The header and the file's rights are held singly rather than in a list, so they are answered
  // here before the base is asked. Both remain owned by this document.
  if (working->GetDataDepth() != kCustDepthListEntry && classTag == kTagCustHeader) return working->GetHeader();
  if (filePrivs && classTag == filePrivs->GetBlockStart()) return filePrivs.get();
  return CSubMultiFile::FindSingleObject(classTag, id);
}

void CCustInfo::AppendRecords(CObjectList* list, CDBResObject* sample, bool checkDuplicates, bool recover) {
  // Under bit 0x1000 every e-mail is read as a summary: the list's factory
  // makes each record's object, so the list asks it for summaries, whoever
  // made the list first.
  if ((loadMask & kLoadEMailSummaries) && sample && sample->GetBlockStart() == kTagEMail) {
    if (list) list->SetMasterData(1);
    if (auto* mail = dynamic_cast<CEMail*>(sample)) mail->SetLoadDepth(kEMailSummaryDepth);
  }
  // The base reads the records, so the summary depth has to be set before this call.
  CSubMultiFile::AppendRecords(list, sample, checkDuplicates, recover);
}

void CCustInfo::ChangedTempItemsID(CDBResObject* object, long newID) {
  if (working && working->GetDataDepth() != kCustDepthListEntry) {
    // The body of a header that got its final id follows it.
    CQuoteObject* body = nullptr;
    // An invoice header is also a quote header, so it must be tested first; the other way round,
    // invoices would be looked up among the quotes.
    if (auto* invoice = dynamic_cast<CInvoiceHeader*>(object)) body = working->FindInvoice(invoice);
    else if (auto* quote = dynamic_cast<CQuoteHeader*>(object)) body = working->FindQuote(quote);
    if (body) body->SetElementID(newID);
  }
  CSubMultiFile::ChangedTempItemsID(object, newID);
}

// The header is renewed before the base updates the rest, and the checks come last because they
// need the lists in their updated state.
void CCustInfo::CheckAfterMultiUpdate() {
  if (working && working->GetDataDepth() != kCustDepthListEntry) {
    CCustHeader* header = working->GetHeader();
    if (header->GetResState(0) && header->GetResID() != 0 && !CheckObjModDate(header)) {
      // Another user saved the header: a copy read anew takes its place.
      CDBResObject* fresh = header->Copy();
      // Needs both a result of 0 and an object. Otherwise the header in use stays and the copy is
      // deleted; UpdateObject may have changed the pointer, so it is the current one that goes.
      if (UpdateObject(&fresh, nullptr, false) == 0 && fresh) {
        header->HandInResignation(fresh);
        if (custWindow) custWindow->RedisplayCustomer();
      } else {
        delete fresh;
      }
    }
  }
  CSubMultiFile::CheckAfterMultiUpdate();
  DropUnusedQuoteInvoices(false);
  // Only a document with a window compares its headers with the file.
  CheckValidObjects(custWindow != nullptr);
  if (working && HasEveryBit(loadMask, kLoadMaskSummary) && !ownsCustomer && gTodoDoc)
    gTodoDoc->CheckCustTodos(working, false, false);
}

namespace cust_info_open {

// Holds the pages' rebuilding while the record file changes a list; lets
// go also when that fails.
class RebuildHold {
 public:
  explicit RebuildHold(CCustInfoWindow* window) : window(window) {
    // The window may be null, as for a document opened quietly; the hold then does nothing.
    if (window) window->HoldRebuilding(true);
  }
  ~RebuildHold() {
    if (window) window->HoldRebuilding(false);
  }
  // A copy would let go of the rebuilding twice for one hold.
  RebuildHold(const RebuildHold&) = delete;
  RebuildHold& operator=(const RebuildHold&) = delete;

 private:
  CCustInfoWindow* window;
};

}  // namespace cust_info_open

void CCustInfo::AppendObject(CDBResObject* object, CObjectList* list) {
  RebuildHold hold(custWindow.get());
  CSubMultiFile::AppendObject(object, list);
}

void CCustInfo::RemoveObject(CDBResObject* object, CObjectList* list) {
  RebuildHold hold(custWindow.get());
  // Must come before the base removes the object, while the window can still compare it with what
  // it shows.
  if (custWindow) custWindow->CheckToRemoveDisplay(object);
  CSubMultiFile::RemoveObject(object, list);
}
