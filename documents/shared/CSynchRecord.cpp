/*
 * Turns single shared records into small entries that can be matched, marked deleted and carried
 * through streams. An entry starts either from a record's leading bytes, parsed by one
 * constructor, or from a stream through LoadDB. The two owned text pointers say whether a string
 * id or name exists; the matching flag bits are brought into line with them in StoreDB, not in the
 * setters. The sub-file name reader is one pointer shared by the whole program, so it has to be
 * installed before the display names of sub-file records are asked for.
 */
#include "documents/shared/CSynchRecord.h"

#include <cstring>

#include "documents/base/CBaseDoc.h"
#include "framework/core/CException.h"
#include "platform/memory/Memory.h"
#include "store/objects/CObjectList.h"
#include "store/objects/StoreIds.h"
#include "store/recordfile/ObjRecord.h"
#include "store/stream/CDBStream.h"
#include "util/dates/DateTime.h"

namespace {

constexpr short kClassCSynchRecord = 5280;
// The first stream version whose entries store their names.
constexpr long kNamesFromVersion = 58;

// The stored-record header: version, tag, stamp, flags, tag, texts.
constexpr long kHeaderFlagsAt = 10;
constexpr long kTextsAt = 14;
constexpr long kOldestDescribedVersion = 35;

std::uint32_t GetU32(const unsigned char* p) {
  return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | std::uint32_t(p[3]);
}

// The zero-terminated text at `*at` within `size` bytes; the position moves
// past its terminator. Text without one is damaged data.
CString TextAt(const unsigned char* data, long size, long* at) {
  // Even an empty text needs its zero byte, so a position at the very end is already a failure.
  // The test also keeps the length given to memchr above zero.
  if (*at >= size) FailStore(kFailEndOfData);
  const void* end = std::memchr(data + *at, 0, std::size_t(size - *at));
  if (!end) FailStore(kFailEndOfData);
  // With `*at` 14 and the bytes A, B, 0 there, the length is 2 and the position moves on to 17.
  const long length = long(static_cast<const unsigned char*>(end) - (data + *at));
  CString text(reinterpret_cast<const char*>(data + *at), length);
  *at += length + 1;
  return text;
}

SubFileNameReader subFileNameReader = nullptr;

}  // namespace

CString RecordHeaderName(const unsigned char* data, long size) {
  // The size is tested before GetU32 reads the version. The comparison is signed, so a version
  // with its top bit set counts as negative and therefore as too old.
  if (!data || size < kTextsAt || std::int32_t(GetU32(data)) < kOldestDescribedVersion) return CString();
  // A big-endian pair whose low byte holds the two text bits: the bytes 0 and 3 give 3, so both a
  // string id and a name follow.
  const unsigned headerFlags = unsigned(data[kHeaderFlagsAt]) << 8 | data[kHeaderFlagsAt + 1];
  if (!(headerFlags & kSynchHasName)) return CString();
  try {
    long at = kTextsAt;
    // The string id lies in front of the name, so it has to be stepped over; only the moved
    // position matters here.
    if (headerFlags & kSynchHasStringID) (void)TextAt(data, size, &at);
    return TextAt(data, size, &at);
  } catch (const CException&) {
    // A text that is cut short gives an empty name here, whereas the constructor that parses the
    // same header lets the failure out.
    return CString();
  }
}

void SetSubFileNameReader(SubFileNameReader reader) { subFileNameReader = reader; }

CString SubFileDisplayName(const ObjRecord* record) {
  if (!subFileNameReader || !record->data) return CString();
  return subFileNameReader(reinterpret_cast<const unsigned char*>(*record->data),
                           long(plat::GetHandleSize(record->data)));
}

CSynchRecord::CSynchRecord() : CDBObject(kTagSynchRecord) {}

CSynchRecord::CSynchRecord(plat::OSType recordType, plat::SInt32 recordID)
    : CDBObject(kTagSynchRecord), type(recordType), id(recordID) {}

CSynchRecord::CSynchRecord(const ObjRecord* record, bool withName) : CDBObject(kTagSynchRecord) {
  type = record->type;
  id = record->id;
  const long size = record->data ? long(plat::GetHandleSize(record->data)) : 0;
  const auto* data = record->data ? reinterpret_cast<const unsigned char*>(*record->data) : nullptr;
  // A record without data has size 0 and ends here too, so `data` is not null below this block.
  if (size < kTextsAt) {
    // Too short even for its version: older than anything described.
    if (size >= 4 && std::int32_t(GetU32(data)) < kOldestDescribedVersion) FailStore(kErrFileTooOld);
    FailStore(kFailEndOfData);
  }
  if (std::int32_t(GetU32(data)) < kOldestDescribedVersion) FailStore(kErrFileTooOld);
  stamp = GetU32(data + kRecordStampAt);
  const unsigned headerFlags = unsigned(data[kHeaderFlagsAt]) << 8 | data[kHeaderFlagsAt + 1];
  long at = kTextsAt;
  // Read even when no name is wanted, because SameTypeAndID compares it and because the name can
  // only be found behind it. The header's bits are not copied into the entry's own flags, which
  // stay 0 until StoreDB sets them.
  if (headerFlags & kSynchHasStringID) stringID = std::make_unique<CString>(TextAt(data, size, &at));
  if (!withName) return;
  if (headerFlags & kSynchHasName) {
    name = std::make_unique<CString>(TextAt(data, size, &at));
  } else if (type == FourCC("scFi")) {
    // Without an installed reader this still makes a name, an empty one, so Name() is not null and
    // StoreDB writes it.
    name = std::make_unique<CString>(SubFileDisplayName(record));
  }
}

CSynchRecord::CSynchRecord(const CSynchRecord& other)
    : CDBObject(other), type(other.type), id(other.id), stamp(other.stamp), flags(other.flags) {
  // Each entry owns its texts, so a copy gets its own strings and stays valid after the other is
  // deleted.
  if (other.stringID) stringID = std::make_unique<CString>(*other.stringID);
  if (other.name) name = std::make_unique<CString>(*other.name);
}

void* CSynchRecord::GetBasedOn(short classId) {
  return classId == kClassCSynchRecord ? this : CDBObject::GetBasedOn(classId);
}

CSynchRecord* CSynchRecord::Copy() { return new CSynchRecord(*this); }

bool CSynchRecord::SameTypeAndID(const CSynchRecord* other) const {
  if (type != other->type) return false;
  // When only one side has a string id the numeric ids decide: "X" with id 5 matches an entry
  // without a string id and id 5, but not "Y" with id 5.
  if (stringID && other->stringID) return std::strcmp(*stringID, *other->stringID) == 0;
  return id == other->id;
}

void CSynchRecord::SetDeleted(unsigned char deleted) {
  if (deleted) {
    flags |= kSynchDeleted;
    stamp = static_cast<plat::UInt32>(GetLongDateTime());
  } else {
    flags &= static_cast<unsigned char>(~kSynchDeleted);
  }
}

void CSynchRecord::SetStringID(const char* text) {
  if (text) stringID = std::make_unique<CString>(text);
  else stringID.reset();
}

void CSynchRecord::SetName(const char* text) {
  if (text) name = std::make_unique<CString>(text);
  else name.reset();
}

void CSynchRecord::StoreDB(CDBStream* stream) {
  // This changes the entry itself, so Name() answers null after a deleted entry was stored. It
  // must come before the flags are worked out, or they would announce a name that is not written.
  if (GetDeleted()) name.reset();
  // Only the two text bits are rebuilt; the deleted bit survives. A deleted entry with flags 6 and
  // a string id has lost its name above and is stored with 4 + 1 = 5.
  flags = static_cast<unsigned char>(flags & ~(kSynchHasStringID | kSynchHasName));
  if (stringID) flags |= kSynchHasStringID;
  if (name) flags |= kSynchHasName;
  CDBObject::StoreDB(stream);
  stream->StoreUnsignedLong(type);
  stream->StoreLong(id);
  stream->StoreUnsignedLong(stamp);
  // The flags go ahead of the texts because LoadDB needs them to know which texts follow.
  stream->StoreChar(flags);
  if (stringID) stream->StoreCString(*stringID);
  if (name) stream->StoreCString(*name);
}

void CSynchRecord::LoadDB(CDBStream* stream) {
  // Into locals first, so a damaged entry leaves this one as it was.
  CDBObject::LoadDB(stream);
  unsigned long t = 0, s = 0;
  long i = 0;
  unsigned char f = 0;
  stream->LoadUnsignedLong(&t);
  stream->LoadLong(&i);
  stream->LoadUnsignedLong(&s);
  stream->LoadChar(&f);
  std::unique_ptr<CString> sid, nm;
  if (f & kSynchHasStringID) {
    sid = std::make_unique<CString>();
    stream->LoadCString(*sid);
  }
  // In an older stream the bit can be set with no text behind it, and reading one would eat into
  // whatever comes next. From version 57 with flags 3 only the string id is read, and the flags
  // become 1.
  if ((f & kSynchHasName) && stream->GetVersionNum() >= kNamesFromVersion) {
    nm = std::make_unique<CString>();
    stream->LoadCString(*nm);
  } else {
    f = static_cast<unsigned char>(f & ~kSynchHasName);
  }
  type = plat::OSType(t);
  id = plat::SInt32(i);
  stamp = plat::UInt32(s);
  flags = f;
  stringID = std::move(sid);
  name = std::move(nm);
}

CDBObject* CLastSynchList_(unsigned short tag, long) { return tag == kTagSynchRecord ? new CSynchRecord : nullptr; }

CObjectList* NewSynchList() {
  auto* list = new CObjectList(true, false, false, false);
  list->SetMasterProc(CLastSynchList_);
  return list;
}

CSynchRecord* FindSynchInList(CObjectList* list, const CSynchRecord* entry) {
  const long count = list->GetNumItems();
  // Places in the list count from 1. The first match wins, and the answer is the list's own entry,
  // not a copy; an item that is not a CSynchRecord is passed over.
  for (long i = 1; i <= count; ++i) {
    auto* other = static_cast<CSynchRecord*>(list->NthItem(i)->GetBasedOn(kClassCSynchRecord));
    if (other && other->SameTypeAndID(entry)) return other;
  }
  return nullptr;
}
