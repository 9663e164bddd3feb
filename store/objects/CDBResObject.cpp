/*
 * Wraps the stored-object form in a record's own stamp and flags, and keeps the record's id, state
 * bits and ids for other systems in memory. StoreDB and LoadDB must keep the same field order. The
 * state bits and the id together decide whether an obsolete record may be deleted.
 */
#include "store/objects/CDBResObject.h"

#include <string>

#include "store/objects/StoreIds.h"
#include "store/stream/CDBStream.h"

constinit thread_local bool gResObjectSetChanged = false;

namespace {
constexpr short kExportRecordID = -100;
constexpr short kExportTimeStamp = -99;
}  // namespace

CDBResObject::CDBResObject(unsigned short tag, OSType anAEClass, OSType recordType, unsigned char hasStringID,
                           unsigned char hasName)
    : CDBEventObj(tag, anAEClass, hasStringID, hasName), resType(recordType) {}

void* CDBResObject::GetBasedOn(short classId) {
  return classId == kClassCDBResObject ? this : CDBEventObj::GetBasedOn(classId);
}

CDBResObject* CDBResObject::Copy() { return new CDBResObject(*this); }

void CDBResObject::StoreDB(CDBStream* stream) {
  // The tag goes out twice: here, and again at the head of the form CDBEventObj::StoreDB writes.
  // LoadDB reads both.
  stream->StoreBlockStart(classTag);
  stream->StoreUnsignedLong(timeStamp);
  short flags = 0;
  if (stringID) flags |= kResFlagHasStringID;
  if (name) flags |= kResFlagHasName;
  stream->StoreShort(flags);
  CDBEventObj::StoreDB(stream);
}

void CDBResObject::LoadDB(CDBStream* stream) {
  gResObjectSetChanged = false;
  if (stream->GetVersionNum() < kObjectFormVersion) {
    CDBEventObj::LoadDB(stream);
    stream->LoadUnsignedLong(&timeStamp);
    return;
  }
  // The root's version reads and checks just the outer tag. The stamp and flags must be read next,
  // to bring the stream to the nested form with its second tag.
  CDBObject::LoadDB(stream);
  stream->LoadUnsignedLong(&timeStamp);
  short flags = 0;  // the class decides what follows, not the stored flags
  stream->LoadShort(&flags);
  CDBEventObj::LoadDB(stream);
}

CString CDBResObject::ExportPart(short field) {
  if (field == kExportRecordID) return CString(std::to_string(resID).c_str());
  // A stamp of 4294967295 comes out as -1.
  if (field == kExportTimeStamp) return CString(std::to_string(static_cast<plat::SInt32>(timeStamp)).c_str());
  return CDBEventObj::ExportPart(field);
}

void CDBResObject::SetResID(long id) {
  resID = id;
  if (!HasStringID() && id != 0) SetElementID(id);
}

// With obsolete and changed set the state is 5: mask 5 answers true, mask 3 false because the
// deleted bit is missing.
bool CDBResObject::GetResState(unsigned char mask) {
  if (mask == 0) return resState == 0;
  return (resState & mask) == mask;
}

void CDBResObject::SetResState(unsigned char mask, unsigned char on) {
  if (on) resState |= mask;
  else resState &= static_cast<unsigned char>(~mask);
}

bool CDBResObject::ResObjectNotUsed() { return !(resState & kResStateChanged) && resID != 0; }

// An obsolete record with unsaved changes, or with id 0, is not to be deleted yet.
bool CDBResObject::ShouldDeleteObsolete() { return (resState & kResStateObsolete) && ResObjectNotUsed(); }

CString CDBResObject::GetSyncID(unsigned long key) {
  for (const CSyncID& s : syncIDs)
    if (s.key == key) return s.id;
  return CString();
}

void CDBResObject::SetSyncID(unsigned long key, const char* id) {
  for (CSyncID& s : syncIDs) {
    if (s.key == key) {
      s.id = id;
      return;
    }
  }
  syncIDs.emplace_back(key, id);
}
