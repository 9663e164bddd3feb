/*
 * Remembers type, id and stamp of records in a compact form and looks them up again. A summary is
 * filled from a synchronisation entry, from a record's raw bytes or from a stream. The summary
 * list wraps an inner object list, which gets its factory in the constructor so that it is in
 * place before LoadDB runs. Storing and loading both handle the base part first and the inner list
 * second, and that order has to stay the same on both sides.
 */
#include "documents/shared/CSynchRecordSummaryList.h"

#include "platform/memory/Memory.h"
#include "documents/shared/CSynchRecord.h"
#include "store/objects/CObjectList.h"
#include "store/recordfile/ObjRecord.h"
#include "store/stream/CDBStream.h"

namespace {
constexpr short kClassCSyncRecordSummary = 5281;
constexpr short kClassCSynchRecordSummaryList = 5282;
}  // namespace

CSyncRecordSummary::CSyncRecordSummary() : CDBObject(kTagSyncRecordSummary) {}

CSyncRecordSummary::CSyncRecordSummary(const CSynchRecord* entry)
    : CDBObject(kTagSyncRecordSummary), id(entry->id), type(entry->type), stamp(entry->stamp) {}

CSyncRecordSummary::CSyncRecordSummary(const ObjRecord* record)
    : CDBObject(kTagSyncRecordSummary), id(record->id), type(record->type) {
  // Ten bytes are enough here, while CSynchRecord asks for a header of 14. The version is not
  // looked at and short data raises nothing.
  if (record->data && plat::GetHandleSize(record->data) >= kRecordStampAt + 4) {
    const auto* p = reinterpret_cast<const unsigned char*>(*record->data) + kRecordStampAt;
    // Big-endian, most significant byte first: the bytes 0, 0, 1, 2 give 258.
    stamp = plat::UInt32(p[0]) << 24 | plat::UInt32(p[1]) << 16 | plat::UInt32(p[2]) << 8 | plat::UInt32(p[3]);
  }
}

void* CSyncRecordSummary::GetBasedOn(short classId) {
  return classId == kClassCSyncRecordSummary ? this : CDBObject::GetBasedOn(classId);
}

CSyncRecordSummary* CSyncRecordSummary::Copy() { return new CSyncRecordSummary(*this); }

void CSyncRecordSummary::StoreDB(CDBStream* stream) {
  CDBObject::StoreDB(stream);
  // The id comes before the type, the reverse of CSynchRecord::StoreDB, so one class cannot read
  // the other's stored form.
  stream->StoreLong(id);
  stream->StoreUnsignedLong(type);
  stream->StoreUnsignedLong(stamp);
}

void CSyncRecordSummary::LoadDB(CDBStream* stream) {
  CDBObject::LoadDB(stream);
  // The stream fills long and unsigned long variables, which are then narrowed to the 32-bit
  // fields. A read that raises leaves the three fields as they were.
  long i = 0;
  unsigned long t = 0, s = 0;
  stream->LoadLong(&i);
  stream->LoadUnsignedLong(&t);
  stream->LoadUnsignedLong(&s);
  id = plat::SInt32(i);
  type = plat::OSType(t);
  stamp = plat::UInt32(s);
}

CDBObject* CSynchRecordSummaryList_summaries(unsigned short tag, long) {
  return tag == kTagSyncRecordSummary ? new CSyncRecordSummary : nullptr;
}

CSynchRecordSummaryList::CSynchRecordSummaryList()
    : CDBResObject(kTagSynchRecordSummaryList, FourCC("nada"), kSynchSummaryType, false, false),
      list(std::make_unique<CObjectList>(true, false, false, false)) {
  list->SetMasterProc(CSynchRecordSummaryList_summaries);
  SetResID(kSynchSummaryID);
}

CSynchRecordSummaryList::~CSynchRecordSummaryList() = default;

void* CSynchRecordSummaryList::GetBasedOn(short classId) {
  return classId == kClassCSynchRecordSummaryList ? this : CDBResObject::GetBasedOn(classId);
}

void CSynchRecordSummaryList::StoreDB(CDBStream* stream) {
  CDBResObject::StoreDB(stream);
  list->StoreDB(stream);
}

void CSynchRecordSummaryList::LoadDB(CDBStream* stream) {
  CDBResObject::LoadDB(stream);
  list->LoadDB(stream);
}

CSyncRecordSummary* CSynchRecordSummaryList::GetSyncRecordSummary(const CSynchRecord* entry) {
  const long count = list->GetNumItems();
  for (long i = 1; i <= count; ++i) {
    auto* s = static_cast<CSyncRecordSummary*>(list->NthItem(i)->GetBasedOn(kClassCSyncRecordSummary));
    // A summary holds no string id, so type and id alone decide, even for an entry that
    // SameTypeAndID would compare by string id.
    if (s && s->id == entry->id && s->type == entry->type) return s;
  }
  return nullptr;
}
