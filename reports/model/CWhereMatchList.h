#pragma once
// The conditions of a report while one customer is evaluated: one match
// line per condition, in order. Lines joined by "or" form a group that
// holds when any of its lines holds; the conditions hold when every group
// does, so "or" binds closer than "and". Never stored.

#include "reports/model/CMatchValue.h"
#include "store/objects/CObjectList.h"

class CSearchWhereList;

class CWhereMatchList : public CObjectList {
 public:
  explicit CWhereMatchList(CSearchWhereList& whereList);
  ~CWhereMatchList() override = default;

  CMatchValue* GetLine(long index) { return static_cast<CMatchValue*>(NthItem(index)); }
  // Forgets what the lines of that kind were given.
  void ResetMatch(OSType kind);
  // Whether the conditions hold, testing only the lines of `kind` (0: all);
  // a group without a line of that kind holds.
  bool DoesMatchFilt1(OSType kind);
  bool DoesMatch() { return DoesMatchFilt1(0); }
  bool ContainsFilt1(OSType kind);
  bool ContainsNonSingleCalc();
  // Some line but the last is joined to the next by "or".
  bool ContainsOrs();
};
