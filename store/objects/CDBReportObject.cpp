/*
 * Answers class queries through the record base, copies the whole object and leaves report values
 * untouched by default.
 */
#include "store/objects/CDBReportObject.h"

#include "store/objects/StoreIds.h"

void* CDBReportObject::GetBasedOn(short classId) {
  return classId == kClassCDBReportObject ? this : CDBResObject::GetBasedOn(classId);
}

CDBReportObject* CDBReportObject::Copy() { return new CDBReportObject(*this); }

void CDBReportObject::FillReportValue(CSearchValue* /*value*/) {}
