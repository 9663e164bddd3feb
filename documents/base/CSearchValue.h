#pragma once
// One cell of a report or find: a line that holds one value. Records fill
// cells through the setters; a number is combined with what the cell
// already holds by the line's calculation, so that filling one cell from
// several records gives their total, average, lowest or highest. Every
// setter marks the value as set.

#include "documents/base/CSearchLine.h"
#include "framework/core/CString.h"

class CSearchValue : public CSearchLine {
 public:
  // The value defaults: the start of today, empty text, true, 0.0.
  CSearchValue();
  // A cell for a column: its four keys, the value at its defaults.
  explicit CSearchValue(const CSearchLine& line);
  CSearchValue(const CSearchValue& other) = default;
  ~CSearchValue() override = default;

  [[nodiscard]] CSearchValue* Copy() override { return new CSearchValue(*this); }
  // Keeps the value set flag clear, since the keys now name other data.
  void SetDef(OSType kind, OSType field, short type, OSType calc) override;

  // Every value field back to its default, unset.
  virtual void ResetValue();
  bool GetValueSet() const { return itsValueSet; }
  virtual void SetIsCurrency(unsigned char on) { itsIsCurrency = on; }
  virtual unsigned char GetIsCurrency() const { return itsIsCurrency; }

  // Combines `newValue` into `value` (and `count`, for averages) by the
  // line's calculation; an unset line, or a single value, takes it as it
  // stands. Marks the value set.
  virtual void SetCalcNumValue(double& value, double newValue, double& count);
  // The combined number as the calculation reads it back: the average
  // divides by the count (0 for no count).
  virtual double GetCalcNumValue(double value, double count) const;

  virtual long long GetDateValue() { return itsDateValue; }
  // Seconds since 1904, 64-bit.
  virtual void SetDateValue(long long date);
  virtual double GetNumValue() { return GetCalcNumValue(itsNumValue, itsCount); }
  virtual void SetNumValue(double number) { SetCalcNumValue(itsNumValue, number, itsCount); }
  virtual unsigned char GetBoolValue() { return itsBoolValue; }
  virtual void SetBoolValue(unsigned char flag);
  virtual const CString& GetTextValue() { return itsTextValue; }
  virtual void SetTextValue(const char* text);
  virtual void AppendTextValue(const char* text);

  // The value as the report shows it, through the getters (a condition
  // being tested shows what was found): the unset text when nothing was
  // set, money in the locale's currency, text cut to 255 bytes with each
  // carriage return shown as "¬".
  virtual CString GetValueDraw();

  // The line, the value by its type (boolean 1 byte; number 8 and the
  // money flag; date or time 8; text and a zero byte), the count and the
  // value-set flag.
  void StoreDB(CDBStream* stream) override;
  void LoadDB(CDBStream* stream) override;

 protected:
  void MarkSet() { itsValueSet = 1; }
  void ClearSet() { itsValueSet = 0; }

 private:
  long long itsDateValue = 0;
  CString itsTextValue;
  unsigned char itsBoolValue = 1;
  double itsNumValue = 0.0;
  double itsCount = 1.0;
  unsigned char itsValueSet = 0;
  unsigned char itsIsCurrency = 0;
};
