/*
 * Runs a customer at different data depths: full (lists and header), list entry (a packed
 * CCustHandle) or reference (stored as label and file alone). SetDataDepth moves between them and
 * creates or drops the parts, and the getters for lists, header and packed entry fail when theirs
 * is absent. The customer owns its header and also depends on it, so a change of header has to
 * handle both. StoreDB and LoadDB work on the list-entry form, and questions about history are
 * answered from a list if present, else from the packed entry's flags.
 */
#include "contacts/records/CCustomer.h"

#include "contacts/records/CAddress.h"
#include "contacts/records/CCustomerSummary.h"
#include "framework/app/CApplication.h"
#include "store/objects/ListFactories.h"
#include "store/objects/StoreIds.h"
#include "store/stream/CDBStream.h"
#include "util/files/FileRefs.h"

namespace customer_lists {

// The history records of other subsystems that are not registered yet
// load as an unknown class and leave the stored data as it is.
CDBObject* NotYetKnown(unsigned short, long) { return nullptr; }

// The registered factory of each slot, by slot number 1 to 10.
const char* const kSlotFactories[kCustListCount] = {
    "CCustomer_itsPropValueList", "CCustomer_itsChildLinks",    "CCustomer_itsQuoteList",
    "CCustomer_itsQteHeaderList", "CCustomer_itsInvoiceList",   "CCustomer_itsInvHeaderList",
    "CCustomer_itsMemoList",      "CCustomer_itsDocLinkList",   "CCustomer_itsAddressList",
    "CCustomer_itsEMailList",
};

// `slot` counts from 1 and must lie in 1 to 10. A list comes back in either case; without a
// registered factory its items go through NotYetKnown. The caller takes the list over, here by
// passing it to SetList.
CObjectList* MakeSlotList(short slot) {
  CObjectList::MasterProc factory = FindListFactory(kSlotFactories[slot - 1]);
  auto* list = new CObjectList(true, false, false, false);
  list->SetMasterProc(factory ? factory : NotYetKnown);
  return list;
}

}  // namespace customer_lists

CCustomer::CCustomer(unsigned char asListEntry) : CResMatchDocObj(kTagCustomer, kClassCustomer, kRecCustomer, false, false) {
  InitCustomer(asListEntry);
}

CCustomer::CCustomer(const FileRef* file, long subFileID, unsigned char asListEntry)
    : CResMatchDocObj(kTagCustomer, kClassCustomer, kRecCustomer, false, false) {
  InitCustomer(asListEntry);
  if (file) SetFileRef(&itsFileRef, *file);
  SetSubFileIndexID(subFileID);
}

void CCustomer::InitCustomer(unsigned char asListEntry) {
  if (asListEntry) itsListData = std::make_unique<CCustHandle>();
  else SetDataDepth(kCustDepthFull);
  if (gApplication) SetContainer(gApplication);
}

CCustomer::CCustomer(const CCustomer& other)
    : CResMatchDocObj(other),
      CCustomerBase(),
      CustomerPhoneSource(),
      itsDataDepth(other.itsDataDepth),
      itsModDate(other.itsModDate),
      itsLabel(other.itsLabel),
      itsFoundAddr(other.itsFoundAddr),
      itsItalicMark(other.itsItalicMark),
      itsSubFileIndexID(other.itsSubFileIndexID) {
  SetFileRef(&itsFileRef, other.itsFileRef);
  if (other.itsFolderName) itsFolderName = std::make_unique<CString>(*other.itsFolderName);
  if (other.itsLists) itsLists = std::make_unique<CCustLists>(*other.itsLists, this);
  if (other.itsHeader) {
    // The copy gets a header of its own, since each customer deletes the one it holds, and depends
    // on that one rather than on the original's.
    itsHeader = other.itsHeader->Copy();
    DependUpon(itsHeader);
  }
  if (other.itsListData) itsListData.reset(other.itsListData->Copy());
  if (gApplication) SetContainer(gApplication);
}

CCustomer* CCustomer::Copy() { return new CCustomer(*this); }

CCustomer::~CCustomer() {
  // The documents go while this is still a whole customer: they let go of
  // it as they are deleted.
  DeleteDocuments();
  itsLists.reset();
  if (itsHeader) {
    // Let go before the delete, so the header does not die with this half-destroyed customer still
    // registered as its dependent.
    CancelDependency(itsHeader);
    delete itsHeader;
    itsHeader = nullptr;
  }
}

// Order matters throughout: missing parts are made first, the packed entry is built while the full
// data still exists, and the full parts are dropped after that. itsDataDepth changes last because
// the test for packing needs the old depth. Going from full to list entry, for example, packs this
// customer into a CCustHandle, then deletes lists and header. Asking for the present depth does
// nothing.
void CCustomer::SetDataDepth(long depth) {
  if (depth == itsDataDepth) return;
  if (depth != kCustDepthListEntry) {
    if (!itsLists) {
      itsLists = std::make_unique<CCustLists>();
      if (depth == kCustDepthFull) GetNewAddress();
    }
    if (!itsHeader) {
      itsHeader = new CCustHeader;
      DependUpon(itsHeader);
    }
    if (depth == kCustDepthFull) {
      itsListData.reset();
      itsDataDepth = depth;
      return;
    }
    if (depth == kCustDepthReference) itsModDate = 0;
  }
  if (itsDataDepth == kCustDepthFull) itsListData = std::make_unique<CCustHandle>(this);
  else if (!itsListData) itsListData = std::make_unique<CCustHandle>();
  if (depth == kCustDepthListEntry) {
    itsLists.reset();
    if (itsHeader) {
      SetResTimeStamp(itsHeader->GetResTimeStamp());
      CancelDependency(itsHeader);
      delete itsHeader;
      itsHeader = nullptr;
    }
    ResetDomainBuffer();
  }
  itsDataDepth = depth;
}

CCustLists* CCustomer::GetLists() {
  if (!itsLists) FailStore(kErrNoCustomerData);
  return itsLists.get();
}

CCustHeader* CCustomer::GetHeader() {
  if (!itsHeader) FailStore(kErrNoCustomerData);
  return itsHeader;
}

CCustHandle* CCustomer::GetListData() {
  if (!itsListData) FailStore(kErrNoCustomerData);
  return itsListData.get();
}

void CCustomer::SetHeader(CCustHeader* header) {
  // Takes ownership. Without this test, setting the header already held would delete it and then
  // keep the dangling pointer.
  if (header == itsHeader) return;
  if (itsHeader) {
    CancelDependency(itsHeader);
    delete itsHeader;
  }
  itsHeader = header;
  if (itsHeader) DependUpon(itsHeader);
}

void CCustomer::SetListData(CCustHandle* entry) { itsListData.reset(entry); }

bool CCustomer::IsLoaded() { return itsLists && itsLists->GetList(kCustListAddresses); }

void CCustomer::SetSubFileIndexID(long id) {
  itsSubFileIndexID = id;
  SetResID(id);
  SetElementID(id);
}

void CCustomer::GetFileSpec(FileRef* file, long* subFileID) const {
  if (file) SetFileRef(file, itsFileRef);
  if (subFileID) *subFileID = itsSubFileIndexID;
}

void CCustomer::GetFileSpec(plat::FSSpec* spec, long* subFileID) {
  if (spec) FileRef2FSSpec(itsFileRef, spec);
  if (subFileID) *subFileID = itsSubFileIndexID;
}

void CCustomer::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  if (reason == kChangeResigned) {
    // The old header deletes itself once its dependents have let go.
    if (provider == itsHeader && provider) {
      // `info` carries the replacement header, or null. SetHeader would not do here, because it
      // deletes the old header, which deletes itself.
      CancelDependency(itsHeader);
      itsHeader = static_cast<CCustHeader*>(info);
      if (itsHeader) DependUpon(itsHeader);
    }
    return;
  }
  CResMatchDocObj::ProviderChanged(provider, reason, info);
}

void CCustomer::StoreDB(CDBStream* stream) {
  const long streamDepth = stream->GetDataDepth();
  // Refused before a byte is written: a reader at the stream's depth would
  // not read what this customer could write, and every later object of the
  // stream would be misread.
  if (streamDepth == kCustDepthFull && itsDataDepth != kCustDepthFull) FailStore(kErrCustomerStoreDepth);
  if (itsDataDepth == kCustDepthReference && streamDepth != kCustDepthListEntry) FailStore(kErrCustomerStoreDepth);
  // Going to full drops the packed entry, so a full customer must be taken to list-entry depth
  // before it goes into a list stream.
  if (streamDepth == kCustDepthListEntry && itsDataDepth != kCustDepthReference && !itsListData)
    FailStore(kErrCustomerStoreDepth);
  CResMatchDocObj::StoreDB(stream);
  // Tells LoadDB which form follows: false means label and file reference alone, true the packed
  // entry, or nothing more when the stream is not at list-entry depth.
  stream->StoreBoolean(itsDataDepth != kCustDepthReference);
  if (itsDataDepth == kCustDepthReference) {
    stream->StoreShort(itsLabel);
    stream->StoreFileRef(&itsFileRef);
    return;
  }
  if (streamDepth != kCustDepthListEntry) return;
  stream->StoreUnsignedLong(itsModDate);
  stream->StoreShort(itsLabel);
  stream->StoreLong(itsSubFileIndexID);
  itsListData->StoreDB(stream);
  stream->StoreFileRef(&itsFileRef);
}

void CCustomer::LoadDB(CDBStream* stream) {
  CResMatchDocObj::LoadDB(stream);
  const unsigned char hasData = stream->LoadBoolean();
  const long version = stream->GetVersionNum();
  if (stream->GetDataDepth() != kCustDepthListEntry) return;
  // Every field is read before the customer changes, so a damaged entry
  // leaves it as it was.
  short label = 0;
  FileRef file{};
  if (!hasData) {
    // Before version 33 a reference had neither field, so the label becomes 0 and the file an
    // empty reference.
    if (version >= 33) {
      stream->LoadShort(&label);
      stream->LoadFileRef(&file);
    }
    SetDataDepth(kCustDepthReference);
    itsLabel = label;
    SetFileRef(&itsFileRef, file);
    return;
  }
  unsigned long modDate = 0;
  if (version >= 31) {
    long subFileID = itsSubFileIndexID;
    auto entry = std::make_unique<CCustHandle>();
    stream->LoadUnsignedLong(&modDate);
    stream->LoadShort(&label);
    if (version >= 54) stream->LoadLong(&subFileID);
    entry->LoadDB(stream);
    stream->LoadFileRef(&file);
    SetDataDepth(kCustDepthListEntry);
    itsModDate = modDate;
    itsLabel = label;
    if (version >= 54) SetSubFileIndexID(subFileID);
    SetFileRef(&itsFileRef, file);
    // Comes after SetDataDepth, which may put a packed entry of its own in place. Before version
    // 54 the sub-file id is not stored and the present one stays.
    itsListData = std::move(entry);
    return;
  }
  // Versions 29 and 30 kept the whole customer in the list; it is read in
  // full and packed at once.
  auto header = std::make_unique<CCustHeader>();
  auto lists = std::make_unique<CCustLists>();
  header->LoadDB(stream);
  stream->LoadUnsignedLong(&modDate);
  stream->LoadShort(&label);
  long defaultID = 0;
  stream->LoadLong(&defaultID);
  header->SetDefaultID(defaultID);
  CObjectList* addresses = customer_lists::MakeSlotList(kCustListAddresses);
  lists->SetList(kCustListAddresses, addresses);
  addresses->LoadDB(stream);
  stream->LoadFileRef(&file);
  unsigned char hasValues = true;
  // Version 29 has no flag and is read as having the values list; version 30 says whether it
  // follows.
  if (version >= 30) stream->LoadBoolean(&hasValues);
  if (hasValues) {
    CObjectList* values = customer_lists::MakeSlotList(kCustListPropValues);
    lists->SetList(kCustListPropValues, values);
    values->LoadDB(stream);
  }
  itsListData.reset();
  itsLists = std::move(lists);
  SetHeader(header.release());
  // Set directly because the parts are already in place. The depth must read as full here, or the
  // SetDataDepth call at the end would return at once or make an empty entry instead of packing
  // this customer.
  itsDataDepth = kCustDepthFull;
  // `addresses` is still valid: moving the unique_ptr passed on the ownership of the lists, not
  // the lists themselves.
  for (long i = 1; i <= addresses->GetNumItems(); ++i)
    static_cast<CDBEventObj*>(addresses->NthItem(i))->SetContainer(this);
  itsModDate = modDate;
  itsLabel = label;
  SetFileRef(&itsFileRef, file);
  SetPostCodeAfter(GetPostCodeAfter());
  SetDataDepth(kCustDepthListEntry);
}

// Makes the list on first use, so even a caller that just reads can add an empty list.
// HistoryPresent looks through GetList and adds nothing.
CObjectList* CCustomer::SlotList(short slot) {
  CCustLists* lists = GetLists();
  CObjectList* list = lists->GetList(slot);
  if (!list) {
    list = customer_lists::MakeSlotList(slot);
    lists->SetList(slot, list);
  }
  return list;
}

CObjectList* CCustomer::GetPropValueList() { return SlotList(kCustListPropValues); }
CObjectList* CCustomer::GetChildLinkList() { return SlotList(kCustListChildLinks); }
CObjectList* CCustomer::GetQuoteList() { return SlotList(kCustListQuotes); }
CObjectList* CCustomer::GetQuoteHeaderList() { return SlotList(kCustListQuoteHeaders); }
CObjectList* CCustomer::GetInvoiceList() { return SlotList(kCustListInvoices); }
CObjectList* CCustomer::GetInvoiceHeaderList() { return SlotList(kCustListInvoiceHeaders); }
CObjectList* CCustomer::GetMemoList() { return SlotList(kCustListMemos); }
CObjectList* CCustomer::GetDocLinkList() { return SlotList(kCustListDocLinks); }
CObjectList* CCustomer::GetAddressList() { return SlotList(kCustListAddresses); }

CObjectList* CCustomer::GetEMailList(bool listDepth) {
  // The flag of the call that makes the list decides how its e-mails load.
  const bool made = GetLists()->GetList(kCustListEMails) != nullptr;
  CObjectList* list = SlotList(kCustListEMails);
  if (!made) list->SetMasterData(listDepth ? 1 : 0);
  return list;
}

bool CCustomer::HistoryPresent(short slot, long flag) {
  // A list in memory outranks the flag, so once its last memo is removed, HasMemos is false even
  // if the entry's flag is still set. Without the list the flag decides, and with neither the
  // answer is false.
  if (itsLists && itsLists->GetList(slot)) return !itsLists->GetList(slot)->IsEmpty();
  return itsListData && itsListData->GetFlag(flag);
}

bool CCustomer::HasQuotes() { return HistoryPresent(kCustListQuoteHeaders, kEntryHasQuotes); }
bool CCustomer::HasInvoices() { return HistoryPresent(kCustListInvoiceHeaders, kEntryHasInvoices); }
bool CCustomer::HasMemos() { return HistoryPresent(kCustListMemos, kEntryHasMemos); }
bool CCustomer::HasDocs() { return HistoryPresent(kCustListDocLinks, kEntryHasDocs); }
bool CCustomer::HasEMails() { return HistoryPresent(kCustListEMails, kEntryHasEMails); }
