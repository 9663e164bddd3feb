#include "reports/model/CReportRow.h"

#include "reports/model/CSearchForList.h"

namespace {

CDBObject* MakeReportCell(unsigned short tag, long /*unused*/) {
  return tag == kTagSearchLine ? new CSearchValue : nullptr;
}

}  // namespace

CReportRow::CReportRow() : CObjectList(true, false, false, false) { SetMasterProc(MakeReportCell); }

CReportRow::CReportRow(CSearchForList* forList) : CReportRow() {
  for (long i = 1; forList && i <= forList->GetNumItems(); ++i) Append(new CSearchValue(*forList->GetLine(i)));
}

CReportRow::CReportRow(const CReportRow& other)
    : CObjectList(other), itsHotLink(other.itsHotLink ? other.itsHotLink->Copy() : nullptr) {}

CReportRow::~CReportRow() = default;

CSearchValue* CReportRow::GetColValue(const CSearchLine& line) {
  return static_cast<CSearchValue*>(
      FirstSuccess([&line](CDBObject* o) { return static_cast<CSearchValue*>(o)->SameFiltersAs(line); }));
}
