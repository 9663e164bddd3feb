/*
 * Passes the document's record calls on to the CRecordFile it shares, narrowing longs to 32-bit
 * values on the way in and turning returned statuses into failures on the way out. Calls that
 * cannot do without a record file go through Need, which fails when there is none; the settings
 * are also kept in the document, so they can be made before a file is attached. A position handed
 * in by pointer is worked on in a 32-bit copy and written back after the status check, so a
 * failing call leaves the caller's value as it was.
 */
#include "store/documents/CMultiUserDoc.h"

#include "framework/core/Failures.h"
#include "store/objects/CDBResObject.h"
#include "store/objects/CObjectList.h"
#include "store/recordfile/RecordFailure.h"

// The document whose records are being loaded. AppendRecords sets it before the first LoadDB and
// clears it on both its normal and its failing way out, so it must not be relied on outside a
// load.
CMultiUserDoc* gConvertMultiDoc = nullptr;
// Set by DoConvertToDataFork for a customer file from bytes 6 to 9 of the default address record;
// 0 means that none was found.
unsigned long custInfoConvertAddrID = 0;

namespace {
CSharedDocServices* gSharedServices = nullptr;

// The pointer is borrowed from the shared one, so it is good only while the document keeps its
// records.
CRecordFile* Need(const std::shared_ptr<CRecordFile>& records) {
  if (!records) FailOSErr(plat::fnOpnErr);
  return records.get();
}
}  // namespace

CSharedDocServices* SharedDocServices() { return gSharedServices; }
void SetSharedDocServices(CSharedDocServices* services) { gSharedServices = services; }

CMultiUserDoc::CMultiUserDoc() { CMultiUserDocX(); }

CMultiUserDoc::CMultiUserDoc(unsigned char printable, short titlePrefix, unsigned long fileType)
    : CBaseDoc(printable, titlePrefix, static_cast<OSType>(fileType)) {
  CMultiUserDocX();
}

CMultiUserDoc::~CMultiUserDoc() { DisposeDeletedRecords(); }

void CMultiUserDoc::CMultiUserDocX() {
  SetCacheSizes(CRecordFile::kDefaultFileSlack, CRecordFile::kDefaultIndexGrowth, CRecordFile::kDefaultHistoryLimit);
}

// A class id unknown here goes up to CBaseDoc. The result is untyped, so a caller may cast it only
// to the class it asked for.
void* CMultiUserDoc::GetBasedOn(short classId) {
  return classId == kClassCMultiUserDoc ? this : CBaseDoc::GetBasedOn(classId);
}

// ---- The record layer.

void CMultiUserDoc::SetCacheSizes(long slack, long growth, long limit) {
  // Kept here as well as passed on, because PrepareNewFile hands these values to a record file it
  // makes later.
  fileSlack = slack;
  indexGrowth = growth;
  historyLimit = limit;
  if (records) records->SetCacheSizes(slack, growth, limit);
}

long CMultiUserDoc::GetFileLen() {
  plat::SInt32 length = 0;
  FailRecordStatus(Need(records)->GetFileLen(&length));
  return length;
}

void CMultiUserDoc::SetFileLen(long length) { FailRecordStatus(Need(records)->SetFileLen(plat::SInt32(length))); }

void CMultiUserDoc::LoadIndex() {
  if (records) FailRecordStatus(records->LoadIndex());
}

long CMultiUserDoc::FindRecordsIndex(OSType type, long id) {
  // Without a record file the answer is -1, where HasRecord and FindRecord would fail.
  return records ? records->FindRecordsIndex(type, plat::SInt32(id)) : -1;
}

bool CMultiUserDoc::HasRecord(OSType type, long id) {
  bool has = false;
  FailRecordStatus(Need(records)->HasRecord(type, plat::SInt32(id), &has));
  return has;
}

bool CMultiUserDoc::FindRecord(OSType type, long id, long* offset, long* length) {
  plat::SInt32 o = -1, l = -1;
  FailRecordStatus(Need(records)->FindRecord(type, plat::SInt32(id), &o, &l));
  *offset = o;
  *length = l;
  // Offset -1 marks a missing record. Both outputs are written even then, so the result has to be
  // looked at before they are used.
  return o != -1;
}

bool CMultiUserDoc::FindIndRecord(OSType type, long n, long* offset, long* length, long* id) {
  plat::SInt32 o = -1, l = -1, i = 0;
  FailRecordStatus(Need(records)->FindIndRecord(type, plat::SInt32(n), &o, &l, &i));
  *offset = o;
  *length = l;
  *id = i;
  return o != -1;
}

void CMultiUserDoc::LoadRecord(ObjRecord* record, long offset, long length) {
  FailRecordStatus(Need(records)->LoadRecord(record, plat::SInt32(offset), plat::SInt32(length)));
}

void CMultiUserDoc::WriteIndex() { FailRecordStatus(Need(records)->WriteIndex()); }

void CMultiUserDoc::CompactFile() { FailRecordStatus(Need(records)->CompactFile()); }

void CMultiUserDoc::TestToShrinkFile() { FailRecordStatus(Need(records)->TestToShrinkFile()); }

void CMultiUserDoc::ExtendFileForBlock(long* position, long size) {
  plat::SInt32 p = plat::SInt32(*position);
  FailRecordStatus(Need(records)->ExtendFileForBlock(&p, plat::SInt32(size)));
  *position = p;
}

void CMultiUserDoc::WriteBlock(const RecordIndex* entry, const void* data) {
  FailRecordStatus(Need(records)->WriteBlock(*entry, data));
}

void CMultiUserDoc::ShiftAndWriteBlock(long* position) {
  plat::SInt32 p = plat::SInt32(*position);
  FailRecordStatus(Need(records)->ShiftAndWriteBlock(&p));
  *position = p;
}

void CMultiUserDoc::MoveRecordTo(long from, long to) { Need(records)->MoveRecordTo(plat::SInt32(from), plat::SInt32(to)); }

void CMultiUserDoc::FindNewBlockLocation(long* position, long size) {
  plat::SInt32 p = plat::SInt32(*position);
  FailRecordStatus(Need(records)->FindNewBlockLocation(&p, plat::SInt32(size)));
  *position = p;
}

bool CMultiUserDoc::GetRecordCopy(ObjRecord* record, OSType type, long id) {
  FailRecordStatus(Need(records)->GetRecordCopy(record, type, plat::SInt32(id)));
  // A missing record is no failure: the data stays null and the result is false. The caller lets
  // go of the copy with ForgetRecord.
  return record->data != nullptr;
}

bool CMultiUserDoc::GetIndRecordCopy(ObjRecord* record, OSType type, long n) {
  FailRecordStatus(Need(records)->GetIndRecordCopy(record, type, plat::SInt32(n)));
  return record->data != nullptr;
}

void CMultiUserDoc::ResizeRecord(long* position, long newLength) {
  plat::SInt32 p = plat::SInt32(*position);
  FailRecordStatus(Need(records)->ResizeRecord(&p, plat::SInt32(newLength)));
  *position = p;
}

void CMultiUserDoc::UpdateRecord(ObjRecord* record) { FailRecordStatus(Need(records)->UpdateRecord(record)); }

void CMultiUserDoc::AddRecord(ObjRecord* record) { FailRecordStatus(Need(records)->AddRecord(record)); }

void CMultiUserDoc::MakeNewRecord(ObjRecord* record, OSType type, long id, long size) {
  if (records) {
    FailRecordStatus(records->MakeNewRecord(record, type, plat::SInt32(id), plat::SInt32(size)));
    return;
  }
  // Making a record in memory needs no open file, so a temporary CRecordFile does it when the
  // document has none.
  CRecordFile scratch;
  FailRecordStatus(scratch.MakeNewRecord(record, type, plat::SInt32(id), plat::SInt32(size)));
}

void CMultiUserDoc::MakeRecord(ObjRecord* record, OSType type, long id, Handle data) {
  // Whatever the record held is let go first. The record then takes over the handle, so the caller
  // must not dispose of it, nor pass the one the record already holds.
  ForgetRecord(record);
  record->type = type;
  record->id = plat::SInt32(id);
  record->data = data;
}

void CMultiUserDoc::RemoveRecord(OSType type, long id) {
  FailRecordStatus(Need(records)->RemoveRecord(type, plat::SInt32(id)));
}

void CMultiUserDoc::SetFileVersion(long version) { FailRecordStatus(Need(records)->SetFileVersion(plat::SInt32(version))); }

long CMultiUserDoc::GetHeaderVersion() {
  plat::SInt32 version = 0;
  FailRecordStatus(Need(records)->GetFileVersion(&version));
  return version;
}

long CMultiUserDoc::GetUniqueRecordID(OSType type, CObjectList* list) {
  plat::SInt32 id = 0;
  std::function<bool(plat::SInt32)> taken;
  // Objects in the list may have ids that no record in the file has yet, so those count as taken
  // too. The cast to long picks the numeric FindObjectByID, not the one for string ids.
  if (list) taken = [list](plat::SInt32 candidate) { return list->FindObjectByID(long(candidate)) != nullptr; };
  FailRecordStatus(Need(records)->GetUniqueRecordID(type, taken, &id));
  return id;
}

long CMultiUserDoc::CountRecords(OSType type) {
  plat::SInt32 count = 0;
  FailRecordStatus(Need(records)->CountRecords(type, &count));
  return count;
}

unsigned long CMultiUserDoc::GetRecTimeStamp(ObjRecord* record) {
  CRecordFile scratch;
  return records ? records->GetRecTimeStamp(record) : scratch.GetRecTimeStamp(record);
}

void CMultiUserDoc::SetCompactionThreshold(short percent) {
  compactionThreshold = percent;
  if (records) records->SetCompactionThreshold(percent);
}

void CMultiUserDoc::SetBaseOffset(long offset, long length) {
  baseOffset = offset;
  rangeLength = length;
  if (records) records->SetBaseOffset(plat::SInt32(offset), plat::SInt32(length));
}

bool CMultiUserDoc::FileHeld() const { return heldKind != CRecordFile::LockKind::none; }
