#include "documents/base/CSearchValue.h"

#include <algorithm>

#include "util/dates/DateTime.h"

CSearchValue::CSearchValue() : itsDateValue(StartOfToday()) {}

CSearchValue::CSearchValue(const CSearchLine& line) : CSearchLine(line), itsDateValue(StartOfToday()) {}

void CSearchValue::SetDef(OSType kind, OSType field, short type, OSType calc) {
  CSearchLine::SetDef(kind, field, type, calc);
  ClearSet();
}

void CSearchValue::ResetValue() {
  itsDateValue = StartOfToday();
  itsTextValue = "";
  itsBoolValue = 1;
  itsNumValue = 0.0;
  itsCount = 1.0;
  itsValueSet = 0;
  itsIsCurrency = 0;
}

void CSearchValue::SetCalcNumValue(double& value, double newValue, double& count) {
  const OSType calc = GetCalcType();
  if (!itsValueSet || calc == kCalcSingle) {
    value = newValue;
    count = 1.0;
  } else if (calc == kCalcTotal) {
    value += newValue;
  } else if (calc == kCalcAverage) {
    value += newValue;
    count += 1.0;
  } else if (calc == kCalcLowest) {
    value = std::min(value, newValue);
  } else if (calc == kCalcHighest) {
    value = std::max(value, newValue);
  }
  MarkSet();
}

double CSearchValue::GetCalcNumValue(double value, double count) const {
  const OSType calc = GetCalcType();
  if (calc == kCalcAverage) return count == 0.0 ? 0.0 : value / count;
  if (calc == kCalcSingle || calc == kCalcTotal || calc == kCalcLowest || calc == kCalcHighest) return value;
  return 0.0;
}

void CSearchValue::SetDateValue(long long date) {
  itsDateValue = date;
  MarkSet();
}

void CSearchValue::SetBoolValue(unsigned char flag) {
  itsBoolValue = flag;
  MarkSet();
}

void CSearchValue::SetTextValue(const char* text) {
  itsTextValue = text ? text : "";
  MarkSet();
}

void CSearchValue::AppendTextValue(const char* text) {
  itsTextValue += text ? text : "";
  MarkSet();
}
