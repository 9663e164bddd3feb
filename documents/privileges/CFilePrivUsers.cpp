/*
 * Holds the per-user rights of one shared file and moves them to and from a database stream.
 * StoreDB and LoadDB must keep the same field order, base class part first.
 */
#include "documents/privileges/CFilePrivUsers.h"

#include <algorithm>

#include "documents/office/PropsIds.h"
#include "store/objects/StoreIds.h"
#include "store/stream/CDBStream.h"

namespace {
// Bytes of one entry as stored: 1 for the rights, 1 reserved, 4 for the user.
constexpr long kFilePrivEntryBytes = 6;
}

CFilePrivUsers::CFilePrivUsers() : CDBResObject(kTagPrivList, kAEClassNone, kRecPrivileges, false, false) {
  // CPrivList uses the same tag and record type, so this id is what tells the two records apart.
  SetResID(kFilePrivsID);
}

CFilePrivUsers::CFilePrivUsers(const char* name) : CFilePrivUsers() { SetFileName(name); }

void* CFilePrivUsers::GetBasedOn(short classId) {
  return classId == kClassCFilePrivUsers ? this : CDBResObject::GetBasedOn(classId);
}

CFilePrivUsers* CFilePrivUsers::Copy() { return new CFilePrivUsers(*this); }

void CFilePrivUsers::SetFileName(const char* text) {
  // A name of at most 255 bytes, cut on a character boundary.
  Str255 p;
  CString(text ? text : "").GetPStr(p);
  fileName = CString(p);
}

void CFilePrivUsers::StoreDB(CDBStream* stream) {
  CDBResObject::StoreDB(stream);
  stream->StoreUnsignedLong(entries.size());
  for (const FilePrivEntry& e : entries) {
    stream->StoreChar(e.rights);
    stream->StoreChar(e.reserved);
    stream->StoreUnsignedLong(e.user);
  }
}

void CFilePrivUsers::LoadDB(CDBStream* stream) {
  CDBResObject::LoadDB(stream);
  unsigned long count = 0;
  stream->LoadUnsignedLong(&count);
  // The division comes first so that the product cannot overflow: at most 357913941 entries pass,
  // which is 2147483646 bytes. The size check also keeps a damaged count from allocating a huge
  // vector.
  if (count > 0x7FFFFFFFUL / kFilePrivEntryBytes || !stream->CanReadMore(long(count) * kFilePrivEntryBytes))
    Failure(kFailEndOfData, SpecifyMsg(kDataErrorList, kFailEndOfData));
  std::vector<FilePrivEntry> read(count);
  for (FilePrivEntry& e : read) {
    stream->LoadChar(&e.rights);
    stream->LoadChar(&e.reserved);
    stream->LoadUnsignedLong(&e.user);
  }
  entries = std::move(read);
}

FilePrivEntry* CFilePrivUsers::Find(unsigned long user) {
  for (FilePrivEntry& e : entries)
    if (e.user == user) return &e;
  return nullptr;
}

bool CFilePrivUsers::AllowsEverything() const {
  // An empty list answers true as well, so SetFilesUserPrivs removes the record for it.
  return std::all_of(entries.begin(), entries.end(), [](const FilePrivEntry& e) { return e.rights == kRightsAll; });
}
