#pragma once
// A record that reports and finds can test: it carries the result of the
// last match against the current search, which lives only in memory.

#include "store/objects/CDBResObject.h"

class CSearchValue;

// Match results.
enum : short { kMatchUnknown = 0, kMatchNo = 1, kMatchYes = 2 };

class CDBReportObject : public CDBResObject {
 public:
  CDBReportObject() = default;
  CDBReportObject(unsigned short tag, OSType aeClass, OSType recordType, unsigned char hasStringID,
                  unsigned char hasName)
      : CDBResObject(tag, aeClass, recordType, hasStringID, hasName) {}
  // Copies the record and its match result.
  CDBReportObject(const CDBReportObject& other) = default;
  ~CDBReportObject() override = default;

  void* GetBasedOn(short classId) override;
  [[nodiscard]] CDBReportObject* Copy() override;

  // The record's contribution to a report value; records that reports read
  // fill it in, the base adds nothing.
  virtual void FillReportValue(CSearchValue* value);
  short GetMatchResult() const { return matchResult; }
  void SetMatchResult(short result) { matchResult = result; }

 protected:
  short matchResult = kMatchUnknown;
};
