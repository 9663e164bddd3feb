#pragma once
// The columns of a report: lines naming an object kind, a field and a
// calculation. The list owns its lines.

#include "documents/base/CSearchLine.h"
#include "store/objects/CObjectList.h"

class CSearchForList : public CObjectList {
 public:
  CSearchForList();
  CSearchForList(const CSearchForList& other) = default;
  ~CSearchForList() override = default;

  [[nodiscard]] CSearchForList* Copy() override { return new CSearchForList(*this); }

  CSearchLine* GetLine(long index) { return static_cast<CSearchLine*>(NthItem(index)); }
  // A column of that kind.
  bool ContainsFilt1(OSType kind);
  // A single-value column of that kind: the report wants a row per object.
  bool ShouldCollect1(OSType kind);
  // A total, average, lowest or highest column.
  bool ContainsNonSingleCalc();
};

// Report lists make a line for the line tag and nothing else.
CDBObject* MakeSearchLine(unsigned short tag, long unused);
