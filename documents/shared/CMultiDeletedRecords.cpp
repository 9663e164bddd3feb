/*
 * Keeps a bounded list of deletions as a stored object. Both forms of AddDeletedRecord filter by
 * type, build an entry and meet in AppendDeletedRecord, which keeps entries unique and trims the
 * list; AddDummyLastRec appends directly and skips those steps. Both ways of appending also set
 * the changed state on the object.
 */
#include "documents/shared/CMultiDeletedRecords.h"

#include "framework/core/CException.h"
#include "documents/shared/CSynchRecord.h"
#include "store/objects/CObjectList.h"
#include "store/recordfile/ObjRecord.h"
#include "store/stream/CDBStream.h"

namespace {
constexpr short kClassCMultiDeletedRecords = 5283;
constexpr short kErrOldHeader = 14;  // a stream older than the stored-record header

CSynchRecord* EntryAt(CObjectList* list, long index) { return static_cast<CSynchRecord*>(list->NthItem(index)); }
}  // namespace

CMultiDeletedRecords::CMultiDeletedRecords()
    : CDBResObject(kTagMultiDeletedRecords, FourCC("nada"), kDeletedRecordsType, false, false),
      entries(NewSynchList()) {
  SetResID(kDeletedRecordsID);
}

CMultiDeletedRecords::~CMultiDeletedRecords() = default;

void* CMultiDeletedRecords::GetBasedOn(short classId) {
  return classId == kClassCMultiDeletedRecords ? this : CDBResObject::GetBasedOn(classId);
}

void CMultiDeletedRecords::StoreDB(CDBStream* stream) {
  CDBResObject::StoreDB(stream);
  entries->StoreDB(stream);
}

void CMultiDeletedRecords::LoadDB(CDBStream* stream) {
  CDBResObject::LoadDB(stream);
  entries->LoadDB(stream);
}

void CMultiDeletedRecords::DropMatchingRecords(plat::OSType type, plat::SInt32 id) {
  // Walks backwards because disposing an item moves the later ones down: going forwards, removing
  // item 2 would put item 3 in its place and skip it.
  for (long i = entries->GetNumItems(); i >= 1; --i) {
    CSynchRecord* e = EntryAt(entries.get(), i);
    if (e->type == type && e->id == id) entries->DisposeItem(i);
  }
}

void CMultiDeletedRecords::AppendDeletedRecord(CSynchRecord* entry) {
  std::unique_ptr<CSynchRecord> held(entry);
  // Has to run before the append, or it would drop the new entry too. Until then held owns the
  // entry, so a failure here deletes it.
  DropMatchingRecords(entry->type, entry->id);
  entry->SetDeleted(true);
  entries->Append(held.release());
  while (entries->GetNumItems() > kMaxDeletedRecords) entries->DisposeItem(1);
  SetResState(kResStateChanged, true);
}

void CMultiDeletedRecords::AddDeletedRecord(const ObjRecord* record) {
  if (!IsSynchRecord(record->type)) return;
  std::unique_ptr<CSynchRecord> entry;
  try {
    entry = std::make_unique<CSynchRecord>(record, false);
  } catch (const CException& e) {
    // The deletion matters more than the header's texts: an old or damaged
    // record is still remembered by its type and id.
    if (e.Code() != kFailEndOfData && e.Code() != kErrOldHeader) throw;
    entry = std::make_unique<CSynchRecord>(record->type, record->id);
  }
  AppendDeletedRecord(entry.release());
}

void CMultiDeletedRecords::AddDeletedRecord(plat::OSType type, plat::SInt32 id) {
  if (!IsSynchRecord(type)) return;
  AppendDeletedRecord(new CSynchRecord(type, id));
}

void CMultiDeletedRecords::AddDummyLastRec() {
  auto* entry = new CSynchRecord(0, 0);
  entry->SetDeleted(true);
  entries->Append(entry);
  SetResState(kResStateChanged, true);
}

void CMultiDeletedRecords::FillOtherList(CObjectList* other) {
  const long count = entries->GetNumItems();
  for (long i = 1; i <= count; ++i) {
    CSynchRecord* e = EntryAt(entries.get(), i);
    // The test runs against the growing list, so an entry that matches one just added is skipped.
    // Copies are appended so that a later drop here does not take entries away from the other
    // list.
    if (!FindSynchInList(other, e)) other->Append(e->Copy());
  }
}
