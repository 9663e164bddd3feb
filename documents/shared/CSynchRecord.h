#pragma once
// What synchronisation knows of one record of a shared record file: its
// type, id, optional string id and name, modification stamp and whether it
// was deleted. It is read from the first bytes of the record's data (the
// stored-record header), never from the record's own fields, and travels in
// the deleted-records list and the synchronisation lists. Stored form in
// documents/FORMATS.md.

#include <memory>

#include "framework/core/CString.h"
#include "platform/types.h"
#include "store/objects/CDBObject.h"
#include "store/recordfile/RecordIndex.h"  // IsSynchRecord

struct ObjRecord;
class CObjectList;

constexpr unsigned short kTagSynchRecord = 106;

// Entry flags.
// Where a stored record's modification stamp lies in its bytes, after the
// stream version and the class tag.
constexpr long kRecordStampAt = 6;

constexpr unsigned char kSynchHasStringID = 1;
constexpr unsigned char kSynchHasName = 2;
constexpr unsigned char kSynchDeleted = 4;

class CSynchRecord : public CDBObject {
 public:
  CSynchRecord();
  CSynchRecord(plat::OSType type, plat::SInt32 id);
  // Reads the record's header; fails with 14 for a stream older than 35 and
  // with 7 for a header cut short. `withName` reads the display name too.
  CSynchRecord(const ObjRecord* record, bool withName);
  CSynchRecord(const CSynchRecord& other);
  ~CSynchRecord() override = default;

  void* GetBasedOn(short classId) override;
  [[nodiscard]] CSynchRecord* Copy() override;

  // By type, then by string id (byte for byte) when both have one, else by id.
  bool SameTypeAndID(const CSynchRecord* other) const;
  // Marking deleted stamps the entry with now; clearing keeps the stamp.
  void SetDeleted(unsigned char deleted);
  bool GetDeleted() const { return flags & kSynchDeleted; }

  // A deleted entry is stored without its name.
  void StoreDB(CDBStream* stream) override;
  // Names are stored from version 58 on.
  void LoadDB(CDBStream* stream) override;

  const CString* StringID() const { return stringID.get(); }
  const CString* Name() const { return name.get(); }
  void SetStringID(const char* text);
  void SetName(const char* text);

  plat::OSType type = 0;
  plat::SInt32 id = 0;
  plat::UInt32 stamp = 0;
  unsigned char flags = 0;

 private:
  std::unique_ptr<CString> stringID;
  std::unique_ptr<CString> name;
};

// The name in the header of a record's stream image of `size` bytes; empty
// text when the header names nothing, is older than 35 or is cut short.
// Nothing outside the bytes is read.
CString RecordHeaderName(const unsigned char* data, long size);

// A sub-file record ('scFi') keeps its display name in a record of the
// file image it holds, which only the layer that knows that record can
// find. It installs its reader here; without one the name is empty text.
using SubFileNameReader = CString (*)(const unsigned char* data, long size);
void SetSubFileNameReader(SubFileNameReader reader);
CString SubFileDisplayName(const ObjRecord* record);

// The factory of synchronisation lists: a CSynchRecord for tag 106 only.
CDBObject* CLastSynchList_(unsigned short tag, long masterData);
// An owning list of CSynchRecord entries.
CObjectList* NewSynchList();
// The entry of the list that denotes the same record, or null.
CSynchRecord* FindSynchInList(CObjectList* list, const CSynchRecord* entry);
