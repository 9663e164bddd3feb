/*
 * Keeps one typed value for a report line, folds further numbers into it by the line's
 * calculation, and turns the result into display text or stream data. The setters mark the value
 * as set, and that flag decides whether the next number starts afresh or is combined with the
 * last. Averages are held as a sum and a count and divided only when read. StoreDB and LoadDB both
 * switch on the type that the base class handles first, so their fields must stay in the same
 * order.
 */
#include "documents/base/CSearchValue.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "store/stream/CDBStream.h"
#include "util/dates/DateText.h"
#include "util/dates/DateTime.h"
#include "util/text/NumberFormatting.h"
#include "util/text/NumberText.h"

CSearchValue::CSearchValue() : itsDateValue(StartOfToday()) {}

CSearchValue::CSearchValue(const CSearchLine& line) : CSearchLine(line), itsDateValue(StartOfToday()) {}

// Only the flag is cleared. The old number and count remain, but SetCalcNumValue replaces both on
// an unset line, so they do not leak into the new definition's result.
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

// For an average fed 10, 20 and 60, the first call stores 10 with count 1, the next two bring that
// to 90 with count 3, and GetCalcNumValue answers 30. A set line with an unknown calculation keeps
// its value.
void CSearchValue::SetCalcNumValue(double& value, double newValue, double& count) {
  const OSType calc = GetCalcType();
  // The first number has to replace the default 0.0; otherwise the lowest of 5 and 8 would come
  // out as 0.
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
  // Marked last, because the test above must see whether a number was there before this one.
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

// A null text adds nothing but still marks the value as set. No separator is put between the
// parts.
void CSearchValue::AppendTextValue(const char* text) {
  itsTextValue += text ? text : "";
  MarkSet();
}

CString CSearchValue::GetValueDraw() {
  const short type = GetType();
  if (type == kSearchTypeNone) return CString();
  if (!GetValueSet()) return CString(plat::IndString(kReportMiscList, kReportUnsetValue).c_str());
  std::string text;
  switch (type) {
    case kSearchTypeBool:
      text = plat::IndString(kReportMiscList, GetBoolValue() ? kReportYes : kReportNo);
      break;
    case kSearchTypeNumber: {
      NumberFormatting& formatting = TheNumberFormatting();
      if (GetIsCurrency()) {
        // A non-zero result means the formatting failed, and the cell is then shown empty.
        if (formatting.Double2StringFmt(RoundMoney(GetNumValue()), &text, *formatting.CurrencyFormat()) != 0)
          text.clear();
      } else {
        text = formatting.Double2String(GetNumValue(), true);
      }
      break;
    }
    case kSearchTypeDate:
      text = MyLongDateString(GetDateValue(), kShortDate);
      break;
    case kSearchTypeText: {
      const CString& value = GetTextValue();
      // The limit applies to the stored bytes, before the replacement below. Each carriage return
      // becomes two bytes, so the drawn text can be longer than 255.
      const std::string_view cut = plat::Utf8Cut(std::string_view(static_cast<const char*>(value), std::size_t(value.length())), 255);
      for (const char c : cut) {
        if (c == '\r') text += "\xC2\xAC";
        else text += c;
      }
      break;
    }
    case kSearchTypeTime:
      text = MyLongTimeString(GetDateValue(), false);
      break;
    default:
      break;
  }
  return CString(text.c_str());
}

void CSearchValue::StoreDB(CDBStream* stream) {
  CSearchLine::StoreDB(stream);
  switch (itsType) {
    case kSearchTypeBool:
      stream->StoreBoolean(itsBoolValue);
      break;
    case kSearchTypeNumber:
      stream->StoreDouble(itsNumValue);
      stream->StoreBoolean(itsIsCurrency);
      break;
    case kSearchTypeDate:
    case kSearchTypeTime:
      stream->StoreTime(itsDateValue);
      break;
    case kSearchTypeText:
      stream->StoreCString(itsTextValue);
      break;
    default:
      break;
  }
  // The count and flag follow for every type, even one that stores no value.
  stream->StoreDouble(itsCount);
  stream->StoreBoolean(itsValueSet);
}

void CSearchValue::LoadDB(CDBStream* stream) {
  CSearchLine::LoadDB(stream);
  const long version = stream->GetVersionNum();
  switch (itsType) {
    case kSearchTypeBool:
      stream->LoadBoolean(&itsBoolValue);
      break;
    case kSearchTypeNumber:
      stream->LoadDouble(&itsNumValue);
      stream->LoadBoolean(&itsIsCurrency);
      break;
    case kSearchTypeDate:
    case kSearchTypeTime:
      // Version 71 still holds the short form and 72 the long one; reading the wrong width would
      // shift everything after it.
      if (version < kReportLongTimeVersion) stream->LoadOldTime(&itsDateValue);
      else stream->LoadTime(&itsDateValue);
      break;
    case kSearchTypeText:
      stream->LoadCString(itsTextValue);
      break;
    default:
      break;
  }
  stream->LoadDouble(&itsCount);
  // Older streams have no flag to read, so their values count as set.
  if (version < kReportValueSetVersion) itsValueSet = 1;
  else stream->LoadBoolean(&itsValueSet);
}
