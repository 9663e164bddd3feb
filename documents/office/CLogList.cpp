/*
 * Keeps a log's number and its entries, and copies, stores and loads them as one object. The
 * factories let a list being loaded create the right object for a tag and give null for other
 * tags.
 */
#include "documents/office/CLogList.h"

#include "framework/core/CException.h"
#include "documents/office/CLogRecord.h"
#include "store/objects/StoreIds.h"
#include "documents/office/PropsIds.h"
#include "store/stream/CDBStream.h"

namespace {

CObjectList* NewRecordList() {
  auto* list = new CObjectList(true, false, false, false);
  list->SetMasterProc(CPropsDoc_CLogListtheLog);
  return list;
}

}  // namespace

CDBObject* CPropsDoc_CLogListtheLog(unsigned short tag, long) {
  return tag == kTagLogRecord ? new CLogRecord : nullptr;
}
CDBObject* CPropsDoc_logArchive(unsigned short tag, long) { return tag == kTagLogList ? new CLogList : nullptr; }

CObjectList* NewLogListList() {
  auto* list = new CObjectList(true, false, false, false);
  list->SetMasterProc(CPropsDoc_logArchive);
  return list;
}

// A new log has the archive type; code that wants the current log must change type and id itself.
CLogList::CLogList()
    : CDBResObject(kTagLogList, kAEClassNone, kRecLogArchive, false, false), records(NewRecordList()) {}

CLogList::CLogList(const CLogList& other)
    : CDBResObject(other), archiveNumber(other.archiveNumber), records(NewRecordList()) {
  // Copies the entries themselves, not just the pointers, so that emptying one log leaves its copy
  // intact.
  for (long i = 1; i <= other.records->GetNumItems(); ++i) records->Append(other.records->NthItem(i)->Copy());
}

CLogList::~CLogList() = default;

void* CLogList::GetBasedOn(short classId) {
  return classId == kClassCLogList ? this : CDBResObject::GetBasedOn(classId);
}

CLogList* CLogList::Copy() { return new CLogList(*this); }

CLogRecord* CLogList::NthRecord(long n) {
  return static_cast<CLogRecord*>(records->NthItem(n)->GetBasedOn(kClassCLogRecord));
}

// Position 1 is the front, so older entries move down by one.
void CLogList::InsertNewest(CLogRecord* record) { records->InsertAt(record, 1); }

void CLogList::StoreDB(CDBStream* stream) {
  CDBResObject::StoreDB(stream);
  stream->StoreLong(archiveNumber);
  records->StoreDB(stream);
}

void CLogList::LoadDB(CDBStream* stream) {
  CDBResObject::LoadDB(stream);
  long number = 0;
  stream->LoadLong(&number);
  records->LoadDB(stream);
  // Set last, so a failure while loading the entries leaves the old number.
  archiveNumber = number;
}

std::unique_ptr<CLogList> LoadLogArchiveBytes(const char* bytes, long length) {
  auto log = std::make_unique<CLogList>();
  try {
    CDBStream stream(bytes, length);
    log->LoadDB(&stream);
  } catch (const CException&) {
    // Replaces whatever failure the loading raised by a single one; the partly loaded log is
    // freed.
    FailStore(kFailEndOfData);
  }
  return log;
}
