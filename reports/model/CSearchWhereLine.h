#pragma once
// A condition of a report: a value line whose value is what the field is
// compared with, and a condition word holding the test, the connector to
// the next line and the bracket marks the builder draws.

#include "documents/base/CSearchValue.h"

// The condition word.
constexpr unsigned short kWhereTestMask = 0x00FF;
constexpr unsigned short kWhereOperatorMask = 0x0F00;
constexpr unsigned short kWhereBracketMask = 0xF000;
constexpr unsigned short kWhereAnd = 0x0000;
constexpr unsigned short kWhereOr = 0x0100;
constexpr unsigned short kWhereOpenBracket = 0x1000;
constexpr unsigned short kWhereCloseBracket = 0x2000;

class CSearchWhereLine : public CSearchValue {
 public:
  // Test 1 (contains), joined by "and", no brackets.
  CSearchWhereLine() = default;
  CSearchWhereLine(const CSearchWhereLine& other) = default;
  ~CSearchWhereLine() override = default;

  [[nodiscard]] CSearchWhereLine* Copy() override { return new CSearchWhereLine(*this); }

  unsigned short GetWord() const { return itsWord; }
  virtual short GetTest() const { return short(itsWord & kWhereTestMask); }
  virtual void SetTest(short test);
  // Test 1 contains, 2 equal, 3 begins with, 4 less, 5 greater; 6 to 10
  // their negations.
  virtual unsigned short GetOperator() const { return itsWord & kWhereOperatorMask; }
  virtual void SetOperator(unsigned short op);
  virtual unsigned short GetBracket() const { return itsWord & kWhereBracketMask; }
  virtual void SetBracket(unsigned short marks);
  // The test's name, and the connector's to the next line.
  virtual const CString& GetTestDraw();
  virtual const CString& GetSuffixDraw();

  // The value line's form, then the condition word.
  void StoreDB(CDBStream* stream) override;
  void LoadDB(CDBStream* stream) override;

 private:
  unsigned short itsWord = 1;
  CString itsSuffix;
  CString itsTestText;
};
