#include "documents/base/CSearchLine.h"

void CSearchLine::SetDef(OSType kind, OSType field, short type, OSType calc) {
  itsKind = kind;
  itsField = field;
  itsType = type;
  itsCalc = calc;
}

bool CSearchLine::SameFiltersAs(const CSearchLine& other) const {
  return itsKind == other.itsKind && itsField == other.itsField && itsCalc == other.itsCalc;
}
