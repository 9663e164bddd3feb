/*
 * Evaluates a report's conditions on match lines built from them, one group of "or" lines after
 * another. An empty list matches, since no group can fail.
 */
#include "reports/model/CWhereMatchList.h"

#include "reports/model/CSearchWhereList.h"

CWhereMatchList::CWhereMatchList(CSearchWhereList& whereList) : CObjectList(true, false, false, false) {
  for (long i = 1; i <= whereList.GetNumItems(); ++i) Append(new CMatchValue(*whereList.GetLine(i)));
}

void CWhereMatchList::ResetMatch(OSType kind) {
  for (long i = 1; i <= GetNumItems(); ++i)
    if (GetLine(i)->GetFilter(0) == kind) GetLine(i)->ResetMatch();
}

bool CWhereMatchList::DoesMatchFilt1(OSType kind) {
  const long count = GetNumItems();
  long i = 1;
  while (i <= count) {
    bool tested = false;
    bool satisfied = false;
    // One group: up to and including the first line not joined by "or".
    for (;; ++i) {
      CMatchValue* line = GetLine(i);
      const bool last = i == count || line->GetOperator() != kWhereOr;
      // Once one line holds, the rest of the group is no longer tested but still walked, so that
      // the next group starts at the right line.
      if (!satisfied && (kind == 0 || line->GetFilter(0) == kind)) {
        tested = true;
        satisfied = line->DoesMatch();
      }
      if (last) break;
    }
    ++i;
    if (tested && !satisfied) return false;
  }
  return true;
}

bool CWhereMatchList::ContainsFilt1(OSType kind) {
  return FirstSuccess([kind](CDBObject* o) { return static_cast<CMatchValue*>(o)->GetFilter(0) == kind; }) != nullptr;
}

bool CWhereMatchList::ContainsNonSingleCalc() {
  return FirstSuccess([](CDBObject* o) { return static_cast<CMatchValue*>(o)->GetCalcType() != kCalcSingle; }) !=
         nullptr;
}

bool CWhereMatchList::ContainsOrs() {
  // The last line is left out because its connector joins nothing.
  for (long i = 1; i < GetNumItems(); ++i)
    if (GetLine(i)->GetOperator() == kWhereOr) return true;
  return false;
}
