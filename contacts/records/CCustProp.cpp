/*
 * Describes office-defined contact fields and the values customers hold for them, and moves both
 * through the stream. Definition and value share CustPropData, whose type byte decides which
 * default, limit and value members count and how their eight bytes are stored. A value copies that
 * data from a definition, then takes the default of that type, and from there lives apart from it.
 * Both load the base record, then CustPropData; a value goes on with its address id and one typed
 * field.
 */
#include "contacts/records/CCustProp.h"

#include <cmath>
#include <string>

#include "contacts/records/RecordTexts.h"
#include "contacts/records/RecordTimes.h"
#include "prefs/CLocale.h"
#include "store/stream/CDBStream.h"
#include "util/dates/DateText.h"
#include "util/dates/DateTime.h"
#include "util/text/NumberFormatting.h"
#include "util/text/NumberText.h"

namespace {

// Older layouts and what they hold.
constexpr long kPropDefaultsFrom = 42;
constexpr long kPropPersonLevelFrom = 55;
constexpr long kPropMultiselectFrom = 60;
// Dates as whole 64-bit seconds, before that as floating-point seconds.
constexpr long kPropWholeDatesFrom = 70;
// The same number as kPropPersonLevelFrom, but it governs the value's own address id, not the
// shared definition data.
constexpr long kValueAddressFrom = 55;

// Floating-point seconds of an older layout, truncated toward zero; a value
// no date can have (damaged data) reads as 0 rather than overflowing.
long long SecondsFromDouble(double seconds) {
  // Just below 2^63, about 9.223e18, so the cast below cannot overflow; -1.9 becomes -1, while NaN
  // and 1e19 give 0.
  constexpr double kLimit = 9.2e18;
  if (!std::isfinite(seconds) || seconds >= kLimit || seconds <= -kLimit) return 0;
  return static_cast<long long>(std::trunc(seconds));
}

void StoreEightBytes(CDBStream* stream, bool isDate, double number, long long seconds) {
  if (isDate)
    stream->StoreTime(seconds);
  else
    stream->StoreDouble(number);
}

// Fills the one target that fits `isDate` and leaves the other untouched. Each branch takes a
// single value, so the stream stays in step for the fields behind it.
void LoadEightBytes(CDBStream* stream, bool isDate, double* number, long long* seconds) {
  if (!isDate) {
    stream->LoadDouble(number);
  } else if (stream->GetVersionNum() >= kPropWholeDatesFrom) {
    stream->LoadTime(seconds);
  } else {
    double old = 0;
    stream->LoadDouble(&old);
    *seconds = SecondsFromDouble(old);
  }
}

}  // namespace

// ---- The definition's data.

void CustPropData::Store(CDBStream* stream) const {
  const bool isDate = type == kPropDateTime;
  stream->StoreChar(propAttrs);
  // The type goes out ahead of the defaults and limits because Load needs it to choose between
  // date and number.
  stream->StoreChar(type);
  stream->StoreBoolean(isPersonProp);
  stream->StoreBoolean(hasDefault);
  stream->StoreCString(defaultText);
  StoreEightBytes(stream, isDate, defaultValue, defaultDate);
  stream->StoreBoolean(hasLimits);
  stream->StoreCString(choices);
  StoreEightBytes(stream, isDate, lowLimit, lowDate);
  StoreEightBytes(stream, isDate, highLimit, highDate);
  stream->StoreBoolean(multiselect);
}

void CustPropData::Load(CDBStream* stream) {
  const long version = stream->GetVersionNum();
  stream->LoadChar(&propAttrs);
  stream->LoadChar(&type);
  const bool isDate = type == kPropDateTime;
  // Fields newer than the stream's layout are skipped and keep what they held. Version 50, say,
  // has the defaults and limits (42) but neither the person level (55) nor the multiselect flag
  // (60).
  if (version >= kPropPersonLevelFrom) stream->LoadBoolean(&isPersonProp);
  if (version >= kPropDefaultsFrom) {
    stream->LoadBoolean(&hasDefault);
    stream->LoadCString(defaultText);
    LoadEightBytes(stream, isDate, &defaultValue, &defaultDate);
    stream->LoadBoolean(&hasLimits);
    stream->LoadCString(choices);
    LoadEightBytes(stream, isDate, &lowLimit, &lowDate);
    LoadEightBytes(stream, isDate, &highLimit, &highDate);
  }
  if (version >= kPropMultiselectFrom) stream->LoadBoolean(&multiselect);
}

// ---- CCustProp

CCustProp::CCustProp() = default;
CCustProp::CCustProp(const CCustProp& other) : CCustPropBase(other), data(other.data) {}
CCustProp::~CCustProp() = default;

CCustProp* CCustProp::Copy() { return new CCustProp(*this); }

void CCustProp::SetDefaultNumber(bool has, double number) {
  data.hasDefault = has;
  data.defaultValue = number;
}

// True when all the asked bits are set, so 0 bits gives true. With attributes 4, asking for 6
// gives false here (4 & 6 is 4, not 6), whereas CCustPropValue::GetPropAttr, which is content with
// one shared bit, gives true.
bool CCustProp::GetPropAttr(unsigned long bits) { return (data.propAttrs & bits) == bits; }

void CCustProp::SetPropAttr(unsigned char mask, unsigned char on) {
  if (on)
    data.propAttrs |= mask;
  else
    data.propAttrs &= (unsigned char)~mask;
}

// Leaves the name, default and limits as they were; the overload taking a definition copies the
// whole data and the name.
void CCustProp::BorrowPropData(CCustPropValueBase* value) {
  SetStringID(value->GetPropCode());
  data.type = (unsigned char)value->GetPropType();
  data.isPersonProp = value->IsPersonLevel();
}

CString CCustProp::GetTypeName() {
  itsTypeName = GetIndCString(kCustPropTypeNames, data.type);
  return itsTypeName;
}

void CCustProp::BorrowPropData(CCustProp* from) {
  SetStringID(from->GetStringID());
  SetName(from->GetName());
  data = from->data;
}

void CCustProp::GetDateTimeLimits(long long* low, long long* high) const {
  if (low) *low = data.lowDate;
  if (high) *high = data.highDate;
}

void CCustProp::SetDateTimeLimits(long long low, long long high) {
  data.lowDate = low;
  data.highDate = high;
}

void CCustProp::GetNumLimits(double* low, double* high) const {
  if (low) *low = data.lowLimit;
  if (high) *high = data.highLimit;
}

void CCustProp::SetNumLimits(double low, double high) {
  data.lowLimit = low;
  data.highLimit = high;
}

void CCustProp::StoreDB(CDBStream* stream) {
  CCustPropBase::StoreDB(stream);
  data.Store(stream);
}

void CCustProp::LoadDB(CDBStream* stream) {
  CCustPropBase::LoadDB(stream);
  data.Load(stream);
}

// ---- CCustPropValue

CCustPropValue::CCustPropValue() {
  // The value carries its definition's code and name in its stored form, as
  // the definition does, while it is addressed by its record id.
  stringID = std::make_unique<CString>();
  name = std::make_unique<CString>();
  aeClass = kClassCustPropValue;
  resType = kRecCustPropValue;
  ResetValue();
}

// The delegated constructor has already set the new-value defaults, so a definition without a
// default leaves those in place. `data` is copied before SetDefaultValue, which switches on its
// type.
CCustPropValue::CCustPropValue(CCustProp& prop) : CCustPropValue() {
  SetStringID(prop.GetStringID());
  SetName(prop.GetName());
  data = prop.Data();
  SetDefaultValue(&prop);
}

CCustPropValue::CCustPropValue(const CCustPropValue& other)
    : CCustPropValueBase(other),
      data(other.data),
      itsDateValue(other.itsDateValue),
      itsTextValue(other.itsTextValue),
      itsBoolValue(other.itsBoolValue),
      itsNumValue(other.itsNumValue),
      itsAddressID(other.itsAddressID) {}

CCustPropValue::~CCustPropValue() = default;

CCustPropValue* CCustPropValue::Copy() { return new CCustPropValue(*this); }

CString CCustPropValue::GetPropCode() { return *stringID; }

void CCustPropValue::SetDefinition(CCustPropBase* prop) {
  SetStringID(prop->GetStringID());
  SetName(prop->GetName());
  data.isPersonProp = prop->IsPersonLevel();
  // SetType compares with the old type, so a value of unchanged type survives a new definition;
  // attributes, default, limits and choices are not taken over.
  SetType((unsigned char)prop->GetPropType());
}

void CCustPropValue::BorrowPropData(CCustProp* prop) {
  SetStringID(prop->GetStringID());
  SetName(prop->GetName());
  // Copied directly rather than through SetType, so nothing is reset: without a default in the
  // definition, the value fields keep what they held.
  data = prop->Data();
  SetDefaultValue(prop);
}

void CCustPropValue::SetDefaultValue(CCustProp* prop) {
  if (!prop->HasDefaultValue()) return;
  switch (data.type) {
    case kPropNumber:
      itsNumValue = prop->GetDefaultNumValue();
      break;
    case kPropYesNo: {
      const double d = prop->GetDefaultNumValue();
      // The default is a double, and converting one outside a byte's range is undefined, so such
      // values and NaN count as no: 1.0 gives 1, 256 and -1 give 0, and 0.5 truncates to 0.
      itsBoolValue = std::isfinite(d) && d >= 0 && d < 256 ? (unsigned char)d : 0;
      break;
    }
    case kPropDateTime:
      itsDateValue = prop->GetDefaultDateTimeValue();
      break;
    case kPropText:
      itsTextValue = prop->GetDefaultTextValue();
      break;
    default:
      break;
  }
}

void CCustPropValue::ResetValue() {
  CLocale* locale = CLocale::Current();
  itsDateValue = locale ? locale->GetTodayStart() : StartOfToday();
  itsTextValue = "";
  itsBoolValue = 1;
  itsNumValue = 0;
  itsAddressID = 0;
}

void CCustPropValue::SetType(unsigned char type) {
  if (type != data.type) ResetValue();
  data.type = type;
}

CString CCustPropValue::GetValueName() {
  CString text;
  switch (data.type) {
    case kPropYesNo:
      text = GetIndCString(kCustPropYesNoList, itsBoolValue ? kCustPropYesIndex : kCustPropNoIndex);
      break;
    case kPropNumber: {
      const std::string number = TheNumberFormatting().Double2String(itsNumValue, false);
      text = number.c_str();
      break;
    }
    case kPropDateTime:
      text = MyLongDateString(itsDateValue, kShortDate).c_str();
      break;
    case kPropText:
      text = FlattenReturns(itsTextValue);
      break;
    default:
      break;
  }
  CutToBytes(text, 255);
  return text;
}

void CCustPropValue::StoreDB(CDBStream* stream) {
  CCustPropValueBase::StoreDB(stream);
  data.Store(stream);
  stream->StoreLong(itsAddressID);
  // One value field is stored, chosen by the type that data.Store has already written, so LoadDB
  // can choose the same one; a type outside these four stores no value.
  switch (data.type) {
    case kPropNumber:
      stream->StoreDouble(itsNumValue);
      break;
    case kPropYesNo:
      stream->StoreBoolean(itsBoolValue);
      break;
    case kPropDateTime:
      stream->StoreTime(itsDateValue);
      break;
    case kPropText:
      stream->StoreCString(itsTextValue);
      break;
    default:
      break;
  }
}

void CCustPropValue::LoadDB(CDBStream* stream) {
  CCustPropValueBase::LoadDB(stream);
  data.Load(stream);
  const long version = stream->GetVersionNum();
  // Cleared first so that an object loaded from a layout before 55 does not keep an earlier
  // address id.
  itsAddressID = 0;
  if (version >= kValueAddressFrom) stream->LoadLong(&itsAddressID);
  switch (data.type) {
    case kPropNumber:
      stream->LoadDouble(&itsNumValue);
      break;
    case kPropYesNo:
      stream->LoadBoolean(&itsBoolValue);
      break;
    case kPropDateTime:
      LoadRecordTime(stream, &itsDateValue, kPropWholeDatesFrom);
      break;
    case kPropText:
      stream->LoadCString(itsTextValue);
      break;
    default:
      break;
  }
}
