#pragma once
// A shared file's records as they stood at the end of the last
// synchronisation: type, id and modification stamp of each, kept in the
// file as record 'synk' 500. Stored forms in documents/FORMATS.md.

#include <memory>

#include "platform/types.h"
#include "store/objects/CDBObject.h"
#include "store/objects/CDBResObject.h"

struct ObjRecord;
class CObjectList;
class CSynchRecord;

constexpr unsigned short kTagSyncRecordSummary = 16972;
constexpr unsigned short kTagSynchRecordSummaryList = 107;
constexpr OSType kSynchSummaryType = FourCC("synk");
constexpr long kSynchSummaryID = 500;

class CSyncRecordSummary : public CDBObject {
 public:
  CSyncRecordSummary();
  explicit CSyncRecordSummary(const CSynchRecord* entry);
  // Type and id of the record, the stamp from bytes 6-9 of its data (0 when
  // the data is too short to hold one).
  explicit CSyncRecordSummary(const ObjRecord* record);
  CSyncRecordSummary(const CSyncRecordSummary& other) = default;

  void* GetBasedOn(short classId) override;
  [[nodiscard]] CSyncRecordSummary* Copy() override;
  void StoreDB(CDBStream* stream) override;
  void LoadDB(CDBStream* stream) override;

  plat::SInt32 id = 0;
  plat::OSType type = 0;
  plat::UInt32 stamp = 0;
};

// The summaries' factory: a CSyncRecordSummary for tag 16972 only.
CDBObject* CSynchRecordSummaryList_summaries(unsigned short tag, long masterData);

class CSynchRecordSummaryList : public CDBResObject {
 public:
  CSynchRecordSummaryList();
  ~CSynchRecordSummaryList() override;

  void* GetBasedOn(short classId) override;
  void StoreDB(CDBStream* stream) override;
  void LoadDB(CDBStream* stream) override;

  // The first entry of the record's type and id, or null.
  CSyncRecordSummary* GetSyncRecordSummary(const CSynchRecord* entry);
  CObjectList* GetList() { return list.get(); }

 private:
  std::unique_ptr<CObjectList> list;
};
