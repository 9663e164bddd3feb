/*
 * Holds a customer's packed list entry, label and automatic to-dos in one record that is stored
 * and loaded without the full customer. An entry has to come from TakeEntry or LoadDB before
 * GetHeader or StoreDB can succeed. While the to-do list loads, it makes its items through
 * MakeAutoShortyObject. The file reference and sub-file id are plain memory fields that the
 * StoreDB here does not write.
 */
#include "contacts/records/CCustomerSummary.h"

#include "contacts/records/RecordTimes.h"
#include "framework/core/Failures.h"
#include "store/objects/StoreIds.h"
#include "store/stream/CDBStream.h"
#include "util/files/FileRefs.h"

namespace {

// Older layouts and what they hold.
constexpr long kShortySalesmanFrom = 42;
constexpr long kShortyLongTimeFrom = 74;
constexpr long kSummaryFileRefBefore = 42;
constexpr long kSummaryLabelFrom = 53;

}  // namespace

// ---- CAutoShorty

CAutoShorty::CAutoShorty() : CDBObject(kTagAutoShorty) {}
CAutoShorty::CAutoShorty(const CAutoShorty& other) = default;
CAutoShorty::~CAutoShorty() = default;

CAutoShorty* CAutoShorty::Copy() { return new CAutoShorty(*this); }

void CAutoShorty::StoreDB(CDBStream* stream) {
  CDBObject::StoreDB(stream);
  stream->StoreCString(itsNote);
  stream->StoreCString(itsText);
  stream->StoreCString(itsLinkName);
  stream->StoreLong(itsSourceID);
  stream->StoreChar(itsTodoType);
  stream->StoreChar(itsKind);
  stream->StoreTime(itsDueTime);
  stream->StoreUnsignedLong(itsSalesmanNum);
}

void CAutoShorty::LoadDB(CDBStream* stream) {
  CDBObject::LoadDB(stream);
  const long version = stream->GetVersionNum();
  stream->LoadCString(itsNote);
  stream->LoadCString(itsText);
  stream->LoadCString(itsLinkName);
  stream->LoadLong(&itsSourceID);
  stream->LoadChar(&itsTodoType);
  stream->LoadChar(&itsKind);
  LoadRecordTime(stream, &itsDueTime, kShortyLongTimeFrom);
  // Below version 42 the stream ends before this number, so the field keeps its value, which is 0
  // in a new object.
  if (version >= kShortySalesmanFrom) stream->LoadUnsignedLong(&itsSalesmanNum);
  // A to-do always has a type.
  if (itsTodoType == 0) itsTodoType = 1;
}

CDBObject* MakeAutoShortyObject(unsigned short tag, long) {
  return tag == kTagAutoShorty ? new CAutoShorty : nullptr;
}

// ---- CCustomerSummary

CCustomerSummary::CCustomerSummary()
    : CDBResObject(kTagCustomerSummary, kClassCustomerSummary, kRecCustomerSummary, false, false) {
  CDBResObject::SetResID(kCustomerSummaryID);
  // Set here so that the list can already make its items when LoadDB runs on a new summary.
  itsShorties.SetMasterProc(MakeAutoShortyObject);
}

// The entry is duplicated through its own Copy because each summary deletes the one it holds; a
// shared pointer would be deleted twice.
CCustomerSummary::CCustomerSummary(const CCustomerSummary& other)
    : CDBResObject(other),
      itsFile(other.itsFile),
      itsShorties(other.itsShorties),
      itsEntry(other.itsEntry ? other.itsEntry->Copy() : nullptr),
      itsSubFileID(other.itsSubFileID),
      itsLabel(other.itsLabel) {}

CCustomerSummary::~CCustomerSummary() = default;

CCustomerSummary* CCustomerSummary::Copy() { return new CCustomerSummary(*this); }

void CCustomerSummary::SetResID(long) { CDBResObject::SetResID(kCustomerSummaryID); }

// The flag reflects the to-do list at this moment, so the list must be filled first; to-dos added
// later do not change it. The entry held before is deleted, and null leaves the summary without
// one.
void CCustomerSummary::TakeEntry(CPackedEntry* entry, short label) {
  itsEntry.reset(entry);
  if (itsEntry) itsEntry->SetFlag(kEntryFlagAutoTodos, !itsShorties.IsEmpty());
  itsLabel = label;
}

CPackedEntry* CCustomerSummary::GetHeader() {
  if (!itsEntry) FailStore(kErrNoCustomerData);
  return itsEntry.get();
}

void CCustomerSummary::GetFileSpec(FileRef* file, long* subFileID) const {
  if (file) *file = itsFile;
  if (subFileID) *subFileID = itsSubFileID;
}

// A null file clears the reference but still sets the sub-file id.
void CCustomerSummary::SetFileSpec(const FileRef* file, long subFileID) {
  itsFile = file ? *file : FileRef{};
  itsSubFileID = subFileID;
}

void CCustomerSummary::SetFileSpec(const plat::FSSpec* spec, long subFileID) {
  FileRef ref{};
  if (spec) FSSpec2FileRef(*spec, &ref);
  SetFileSpec(&ref, subFileID);
}

void CCustomerSummary::StoreDB(CDBStream* stream) {
  // Refused before a byte is written, so the stream stays whole.
  if (!itsEntry) FailStore(kErrNoCustomerData);
  CDBResObject::StoreDB(stream);
  itsEntry->StoreDB(stream);
  itsShorties.StoreDB(stream);
  stream->StoreShort(itsLabel);
}

// The entry is made anew because the stream holds its contents, not an object to read them into.
// The reads must keep the order in which StoreDB writes.
void CCustomerSummary::LoadDB(CDBStream* stream) {
  itsEntry.reset(MakePackedEntry());
  itsShorties.DisposeItems();
  CDBResObject::LoadDB(stream);
  const long version = stream->GetVersionNum();
  // Before version 42 a file reference stood here. It is read only to bring the stream to the
  // start of the entry; itsFile is not touched.
  if (version < kSummaryFileRefBefore) {
    FileRef dropped{};
    stream->LoadFileRef(&dropped);
  }
  itsEntry->LoadDB(stream);
  itsShorties.LoadDB(stream);
  // A version 52 stream, for example, has no label, and the present one stays.
  if (version >= kSummaryLabelFrom) stream->LoadShort(&itsLabel);
}

// ---- Labels of customers in group files

CDBResObject* CSummaryLabeller::MakeSummary() { return new CCustomerSummary; }

// A null summary or one of another class fails with paramErr.
void CSummaryLabeller::SetLabel(CDBResObject* summary, short label) {
  auto* own = dynamic_cast<CCustomerSummary*>(summary);
  if (!own) FailOSErr(plat::paramErr);
  own->SetLabel(label);
}
