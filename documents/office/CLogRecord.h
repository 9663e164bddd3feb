#pragma once
// One entry of the office's change log: who changed what, in which file,
// when, and which parts of the record.

#include "framework/core/CString.h"
#include "documents/office/LogChange.h"
#include "store/objects/CDBObject.h"

constexpr unsigned short kTagLogRecord = 16717;
constexpr short kClassCLogRecord = 4110;

class CLogRecord : public CDBObject {
 public:
  CLogRecord() : CDBObject(kTagLogRecord) {}
  CLogRecord(const CLogRecord& other) = default;
  ~CLogRecord() override = default;

  void* GetBasedOn(short classId) override;
  [[nodiscard]] CLogRecord* Copy() override;

  // After the class tag: u32 user, time (the older 32-bit form up to stream
  // version 73), u8 kind, file name, first and second text (plain texts),
  // the two change words (u32 each).
  void StoreDB(CDBStream* stream) override;
  void LoadDB(CDBStream* stream) override;

  unsigned long user = 0;
  long long time = 0;  // seconds since 1904
  unsigned char kind = 0;
  CString fileName;
  CString text1;
  CString text2;
  LogChange change;
};
