#pragma once
// A condition while one object is tested: a copy of the condition line
// that also holds the value the object found. The value setters and
// getters reach the found value, so a record filling the line through the
// cell interface never touches what it is compared with; the value set
// flag tells whether the object supplied anything since the last reset.

#include "reports/model/CSearchWhereLine.h"

class CMatchValue : public CSearchWhereLine {
 public:
  explicit CMatchValue(const CSearchWhereLine& line);
  CMatchValue(const CMatchValue& other) = default;
  ~CMatchValue() override = default;

  [[nodiscard]] CMatchValue* Copy() override { return new CMatchValue(*this); }

  // The found value back to its defaults, unset; the comparison value
  // stays, so a condition over a total can be filled afresh.
  void ResetValue() override;

  long long GetDateValue() override { return itsFoundDate; }
  void SetDateValue(long long date) override;
  double GetNumValue() override { return GetCalcNumValue(itsFoundNum, itsFoundCount); }
  void SetNumValue(double number) override { SetCalcNumValue(itsFoundNum, number, itsFoundCount); }
  unsigned char GetBoolValue() override { return itsFoundBool; }
  void SetBoolValue(unsigned char flag) override;
  const CString& GetTextValue() override { return itsFoundText; }
  void SetTextValue(const char* text) override;
  void AppendTextValue(const char* text) override;

  // The comparison value the line was made with.
  long long GetCompareDate() { return CSearchWhereLine::GetDateValue(); }
  double GetCompareNum() { return CSearchWhereLine::GetNumValue(); }
  unsigned char GetCompareBool() { return CSearchWhereLine::GetBoolValue(); }
  const CString& GetCompareText() { return CSearchWhereLine::GetTextValue(); }

  // Whether the found value passes the line's test. A line the object gave
  // no value holds only for "not equal to".
  virtual bool DoesMatch();
  // Forgets the found value's set flag.
  virtual void ResetMatch() { ClearSet(); }

 private:
  long long itsFoundDate = 0;
  CString itsFoundText;
  unsigned char itsFoundBool = 0;
  double itsFoundNum = 0.0;
  double itsFoundCount = 1.0;
};

// Tests 1 contains, 2 equal, 3 begins with, 4 less, 5 greater, read as
// "found <test> comparison"; 6 to 10 are not handled here (the caller
// inverts). Tests that make no sense for the type answer false.
bool BoolCompare(unsigned char comparison, unsigned char found, short test);
bool NumCompare(double comparison, double found, short test);
bool DateCompare(long long comparison, long long found, short test);
// Without case. Contains fails when either text is empty; begins with an
// empty text always holds.
bool TextCompare(const char* comparison, const char* found, short test);
