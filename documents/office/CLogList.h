#pragma once
// A change log: the current log ("logC" 1) of the properties file, or one
// of its archives ("logA" from 100 up). Entries are kept newest first.

#include <memory>

#include "store/objects/CDBResObject.h"
#include "store/objects/CObjectList.h"

class CLogRecord;

constexpr unsigned short kTagLogList = 16718;
constexpr short kClassCLogList = 4111;
constexpr OSType kRecLogArchive = FourCC("logA");
constexpr OSType kRecLogCurrent = FourCC("logC");
constexpr long kLogCurrentID = 1;
constexpr long kFirstLogArchiveID = 100;

class CLogList : public CDBResObject {
 public:
  CLogList();
  CLogList(const CLogList& other);
  ~CLogList() override;

  void* GetBasedOn(short classId) override;
  [[nodiscard]] CLogList* Copy() override;

  // After the record part: i32 archive number, then the list of entries.
  void StoreDB(CDBStream* stream) override;
  void LoadDB(CDBStream* stream) override;

  CObjectList* GetRecords() { return records.get(); }
  long GetNumRecords() { return records->GetNumItems(); }
  CLogRecord* NthRecord(long n);
  // Takes the record as the newest entry.
  void InsertNewest(CLogRecord* record);

  // In the current log the number the next archive gets; in an archive its
  // own.
  long archiveNumber = 0;

 private:
  std::unique_ptr<CObjectList> records;
};

// A list that makes only logs (the archive list of the administrator).
CObjectList* NewLogListList();

// The factory of the list that holds them.
CDBObject* CPropsDoc_CLogListtheLog(unsigned short tag, long masterData);
CDBObject* CPropsDoc_logArchive(unsigned short tag, long masterData);

// Reads a log from an archive file's bytes (a stream with the log's record
// part); whatever is wrong with them fails with 7.
[[nodiscard]] std::unique_ptr<CLogList> LoadLogArchiveBytes(const char* bytes, long length);
