#pragma once
// The conditions of a report, in order; each line's connector joins it to
// the next. The list owns its lines.

#include "reports/model/CSearchWhereLine.h"
#include "store/objects/CObjectList.h"

class CSearchWhereList : public CObjectList {
 public:
  CSearchWhereList();
  ~CSearchWhereList() override = default;

  CSearchWhereLine* GetLine(long index) { return static_cast<CSearchWhereLine*>(NthItem(index)); }
  // A condition of that kind.
  bool ContainsFilt1(OSType kind);
};
