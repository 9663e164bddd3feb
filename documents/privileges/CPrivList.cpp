/*
 * Holds function rights by privilege id and user, and moves them to and from a database stream.
 * CPropsPrivileges looks entries up here and applies its queued changes through Set.
 */
#include "documents/privileges/CPrivList.h"

#include "documents/office/PropsIds.h"
#include "store/objects/StoreIds.h"
#include "store/stream/CDBStream.h"

namespace {
// Bytes of one entry as stored: 4 for the id, 1 for the rights, 1 reserved, 4 for the user.
constexpr long kPrivEntryBytes = 10;
}

CPrivList::CPrivList() : CDBResObject(kTagPrivList, kAEClassNone, kRecPrivileges, false, false) {
  SetResID(kFunctionPrivsID);
}

void* CPrivList::GetBasedOn(short classId) {
  return classId == kClassCPrivList ? this : CDBResObject::GetBasedOn(classId);
}

CPrivList* CPrivList::Copy() { return new CPrivList(*this); }

void CPrivList::StoreDB(CDBStream* stream) {
  CDBResObject::StoreDB(stream);
  stream->StoreUnsignedLong(entries.size());
  for (const PrivEntry& e : entries) {
    stream->StoreLong(e.id);
    stream->StoreChar(e.rights);
    stream->StoreChar(e.reserved);
    stream->StoreUnsignedLong(e.user);
  }
}

void CPrivList::LoadDB(CDBStream* stream) {
  CDBResObject::LoadDB(stream);
  unsigned long count = 0;
  stream->LoadUnsignedLong(&count);
  // Dividing first keeps the multiplication in range: the largest count that passes is 214748364,
  // or 2147483640 bytes. A count larger than the data left fails before anything is allocated.
  if (count > 0x7FFFFFFFUL / kPrivEntryBytes || !stream->CanReadMore(long(count) * kPrivEntryBytes))
    Failure(kFailEndOfData, SpecifyMsg(kDataErrorList, kFailEndOfData));
  std::vector<PrivEntry> read(count);
  for (PrivEntry& e : read) {
    stream->LoadLong(&e.id);
    stream->LoadChar(&e.rights);
    stream->LoadChar(&e.reserved);
    stream->LoadUnsignedLong(&e.user);
  }
  entries = std::move(read);
}

const PrivEntry* CPrivList::Find(long id, unsigned long user) const {
  for (const PrivEntry& e : entries)
    if (e.id == id && e.user == user) return &e;
  return nullptr;
}

// Searching before appending keeps one entry per id and user, which matters because Find stops at
// the first match. A replaced entry keeps its reserved byte; a new one gets 0.
void CPrivList::Set(long id, unsigned char rights, unsigned long user) {
  for (PrivEntry& e : entries) {
    if (e.id == id && e.user == user) {
      e.rights = rights;
      return;
    }
  }
  entries.push_back(PrivEntry{.id = id, .rights = rights, .user = user});
}
