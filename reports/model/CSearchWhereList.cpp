#include "reports/model/CSearchWhereList.h"

namespace {

CDBObject* MakeWhereLine(unsigned short tag, long /*unused*/) {
  return tag == kTagSearchLine ? new CSearchWhereLine : nullptr;
}

}  // namespace

CSearchWhereList::CSearchWhereList() : CObjectList(true, false, false, false) { SetMasterProc(MakeWhereLine); }

bool CSearchWhereList::ContainsFilt1(OSType kind) {
  return FirstSuccess([kind](CDBObject* o) { return static_cast<CSearchWhereLine*>(o)->GetFilter(0) == kind; }) !=
         nullptr;
}
