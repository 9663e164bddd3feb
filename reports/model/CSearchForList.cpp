/*
 * Builds a report's column list and answers questions about it by scanning the lines until one
 * fits, so an empty list answers false.
 */
#include "reports/model/CSearchForList.h"

CDBObject* MakeSearchLine(unsigned short tag, long /*unused*/) {
  return tag == kTagSearchLine ? new CSearchLine : nullptr;
}

CSearchForList::CSearchForList() : CObjectList(true, false, false, false) { SetMasterProc(MakeSearchLine); }

bool CSearchForList::ContainsFilt1(OSType kind) {
  return FirstSuccess([kind](CDBObject* o) { return static_cast<CSearchLine*>(o)->GetFilter(0) == kind; }) != nullptr;
}

bool CSearchForList::ShouldCollect1(OSType kind) {
  // Both tests must hold in the same line: a total of this kind beside a single value of another
  // kind does not count.
  return FirstSuccess([kind](CDBObject* o) {
           auto* line = static_cast<CSearchLine*>(o);
           return line->GetFilter(0) == kind && line->GetCalcType() == kCalcSingle;
         }) != nullptr;
}

bool CSearchForList::ContainsNonSingleCalc() {
  return FirstSuccess([](CDBObject* o) { return static_cast<CSearchLine*>(o)->GetCalcType() != kCalcSingle; }) !=
         nullptr;
}
