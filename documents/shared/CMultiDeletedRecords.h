#pragma once
// The records deleted from a shared record file, kept in the file as record
// 'delR' 1 so that synchronisation can tell a deletion on one side from an
// addition on the other. At most 300 entries, the newest last, one per
// record type and id; a list started for a new file begins with the entry of
// type 0 and id 0, which tells from when on deletions are remembered.

#include <memory>

#include "platform/types.h"
#include "store/objects/CDBResObject.h"
#include "store/recordfile/RecordIndex.h"

struct ObjRecord;
class CObjectList;
class CSynchRecord;

constexpr unsigned short kTagMultiDeletedRecords = 16970;
constexpr long kMaxDeletedRecords = 300;

class CMultiDeletedRecords : public CDBResObject {
 public:
  CMultiDeletedRecords();
  ~CMultiDeletedRecords() override;

  void* GetBasedOn(short classId) override;
  void StoreDB(CDBStream* stream) override;
  void LoadDB(CDBStream* stream) override;

  // Takes the entry over: drops older entries of its type and id, stamps it
  // now, marks it deleted, appends it and drops the oldest beyond 300.
  virtual void AppendDeletedRecord(CSynchRecord* entry);
  // Entries for a record, or a type and id, unless the type never takes part
  // in synchronisation. A record whose header cannot be read is remembered
  // by its type and id alone.
  virtual void AddDeletedRecord(const ObjRecord* record);
  virtual void AddDeletedRecord(plat::OSType type, plat::SInt32 id);
  virtual void DropMatchingRecords(plat::OSType type, plat::SInt32 id);
  virtual void AddDummyLastRec();
  // Appends a copy of every entry whose record `other` does not hold.
  virtual void FillOtherList(CObjectList* other);

  CObjectList* GetList() { return entries.get(); }

 private:
  std::unique_ptr<CObjectList> entries;
};
