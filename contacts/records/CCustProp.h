#pragma once
// The office's own contact fields. A definition (CCustProp) lives once in
// the properties file and says the field's code, name, type, level, who
// gets it, its default and its limits. A value (CCustPropValue) lives in a
// customer's file, one per customer or one per address, and carries a full
// copy of its definition so that the file stays readable without the
// properties file.

#include "documents/office/CustPropLayers.h"
#include "documents/office/PropsLayerObjects.h"
#include "framework/core/CString.h"

constexpr OSType kClassCustProp = FourCC("crpP");
constexpr OSType kClassCustPropValue = FourCC("crpV");
constexpr OSType kRecCustPropValue = FourCC("cPvl");

// Display texts of yes and no (2007), and the type names (2070, index the
// type).
constexpr short kCustPropYesNoList = 2007;
constexpr short kCustPropYesIndex = 59;
constexpr short kCustPropNoIndex = 60;
constexpr short kCustPropTypeNames = 2070;

// Attribute bit 4 (dates only): each value makes an automatic to-do.
constexpr unsigned char kPropAttrAutoTodo = 4;

// A definition's data, which a value keeps its own copy of. Limits and the
// default are stored in eight bytes each: a double for numbers and yes/no,
// whole seconds since 1904 for dates.
struct CustPropData {
  unsigned char propAttrs = 0;
  unsigned char hasDefault = 0;
  unsigned char hasLimits = 0;
  unsigned char isPersonProp = 0;
  unsigned char multiselect = 0;
  unsigned char type = 0;
  // Numbers and yes/no.
  double lowLimit = 0;
  double highLimit = 0;
  double defaultValue = 0;
  // Dates.
  long long lowDate = 0;
  long long highDate = 0;
  long long defaultDate = 0;
  CString choices;
  CString defaultText;

  // The stored form after the record part, and its reading by version.
  void Store(CDBStream* stream) const;
  void Load(CDBStream* stream);
};

class CCustProp : public CCustPropBase {
 public:
  CCustProp();
  CCustProp(const CCustProp& other);
  ~CCustProp() override;
  CCustProp& operator=(const CCustProp&) = delete;

  [[nodiscard]] CCustProp* Copy() override;

  // ---- What the properties file asks of a definition.
  short GetPropType() override { return data.type; }
  void SetPropType(short type) override { data.type = (unsigned char)type; }
  bool IsPersonLevel() override { return data.isPersonProp != 0; }
  void SetPersonLevel(bool person) override { data.isPersonProp = person; }
  bool HasLimits() override { return data.hasLimits != 0; }
  void SetHasLimits(bool on) override { data.hasLimits = on; }
  CString GetTextLimits() override { return data.choices; }
  void SetTextLimits(const char* text) override { data.choices = text ? text : ""; }
  void SetDefaultNumber(bool has, double number) override;
  // Whether every bit of `bits` is set, as the properties file asks it.
  bool GetPropAttr(unsigned long bits) override;
  // Takes over the code, level and type of a value's copy of a definition.
  void BorrowPropData(CCustPropValueBase* value) override;
  // String list 2070, index the type.
  CString GetTypeName() override;

  // ---- The definition's own accessors.
  // Takes over code, name, type, limits, attributes, has-default,
  // has-limits, level, choices, multiselect, default text and default.
  void BorrowPropData(CCustProp* from);
  unsigned char GetMultiselect() const { return data.multiselect; }
  void SetMultiselect(unsigned char on) { data.multiselect = on; }
  void SetPropAttr(unsigned char mask, unsigned char on);
  unsigned char GetProps() const { return data.propAttrs; }
  void SetProps(unsigned char attrs) { data.propAttrs = attrs; }
  unsigned char GetType() const { return data.type; }
  void GetDateTimeLimits(long long* low, long long* high) const;
  void SetDateTimeLimits(long long low, long long high);
  void GetNumLimits(double* low, double* high) const;
  void SetNumLimits(double low, double high);
  CString GetDefaultTextValue() const { return data.defaultText; }
  void SetDefaultTextValue(const char* text) { data.defaultText = text ? text : ""; }
  double GetDefaultNumValue() const { return data.defaultValue; }
  long long GetDefaultDateTimeValue() const { return data.defaultDate; }
  void SetDefaultDateTimeValue(long long seconds) { data.defaultDate = seconds; }
  bool HasDefaultValue() const { return data.hasDefault != 0; }
  void SetHasDefault(unsigned char on) { data.hasDefault = on; }
  const CustPropData& Data() const { return data; }

  void StoreDB(CDBStream* stream) override;
  void LoadDB(CDBStream* stream) override;

 private:
  CustPropData data;
  CString itsTypeName;
};

class CCustPropValue : public CCustPropValueBase {
 public:
  // An empty value of no type.
  CCustPropValue();
  // A value of the definition: its copy of the definition, record id 0,
  // the new-value defaults (the start of today, "", yes, 0), then the
  // definition's default when it has one.
  explicit CCustPropValue(CCustProp& prop);
  CCustPropValue(const CCustPropValue& other);
  ~CCustPropValue() override;
  CCustPropValue& operator=(const CCustPropValue&) = delete;

  [[nodiscard]] CCustPropValue* Copy() override;

  // A value is addressed by its record id, which is also its element id.
  bool HasStringID() override { return false; }

  // ---- What the properties file asks of a value.
  short GetPropType() override { return data.type; }
  // As SetType.
  void SetPropType(short type) override { SetType((unsigned char)type); }
  bool GetYesNo() override { return itsBoolValue != 0; }
  void SetYesNo(bool on) override { itsBoolValue = on; }
  double GetNumber() override { return itsNumValue; }
  void SetNumber(double number) override { itsNumValue = number; }
  plat::SInt64 GetDateTime() override { return itsDateValue; }
  void SetDateTime(plat::SInt64 seconds) override { itsDateValue = seconds; }
  CString GetText() override { return itsTextValue; }
  void SetText(const char* text) override { itsTextValue = text ? text : ""; }
  long GetAddressID() override { return itsAddressID; }
  void SetAddressID(long id) override { itsAddressID = id; }
  CString GetPropCode() override;
  bool IsPersonLevel() override { return data.isPersonProp != 0; }
  // Takes over the definition's code, name, level and type.
  void SetDefinition(CCustPropBase* prop) override;

  // ---- The value's own accessors.
  // The definition part as a definition's BorrowPropData, then its default.
  void BorrowPropData(CCustProp* prop);
  // The definition's default, when it has one, by the value's type.
  void SetDefaultValue(CCustProp* prop);
  // A change of type puts every value field back to its new-value default
  // (and the address to the company); the same type changes nothing.
  void SetType(unsigned char type);
  unsigned char GetType() const { return data.type; }
  long long GetDateValue() const { return itsDateValue; }
  void SetDateValue(long long seconds) { itsDateValue = seconds; }
  double GetNumValue() const { return itsNumValue; }
  void SetNumValue(double number) { itsNumValue = number; }
  unsigned char GetBoolValue() const { return itsBoolValue; }
  void SetBoolValue(unsigned char on) { itsBoolValue = on; }
  const CString& GetTextValue() const { return itsTextValue; }
  void SetTextValue(const CString& text) { itsTextValue = text; }
  bool GetPropAttr(unsigned char mask) const { return (data.propAttrs & mask) != 0; }
  bool HasDefaultValue() const { return data.hasDefault != 0; }
  const CustPropData& Data() const { return data; }
  // The value's copy of its definition's level, attributes and choice mode.
  void SetPersonFlag(unsigned char on) { data.isPersonProp = on; }
  void SetPropAttrs(unsigned char attrs) { data.propAttrs = attrs; }
  void SetMultiselect(unsigned char on) { data.multiselect = on; }

  // The value as display text, at most 255 bytes: yes or no, the general
  // number format, the short date, or the text on one line (each return
  // shown as "¬"); empty while the value has no type.
  CString GetValueName();

  void StoreDB(CDBStream* stream) override;
  void LoadDB(CDBStream* stream) override;

 private:
  void ResetValue();

  CustPropData data;
  long long itsDateValue = 0;
  CString itsTextValue;
  unsigned char itsBoolValue = 1;
  double itsNumValue = 0;
  long itsAddressID = 0;
};
