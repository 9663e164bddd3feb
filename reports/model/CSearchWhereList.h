#pragma once
// The conditions of a report, in order; each line's connector joins it to
// the next. The list owns its lines.

#include "reports/model/CSearchWhereLine.h"
#include "store/objects/CObjectList.h"

class CSearchWhereList : public CObjectList {
 public:
  CSearchWhereList();
  CSearchWhereList(const CSearchWhereList& other) = default;
  ~CSearchWhereList() override = default;

  [[nodiscard]] CSearchWhereList* Copy() override { return new CSearchWhereList(*this); }

  CSearchWhereLine* GetLine(long index) { return static_cast<CSearchWhereLine*>(NthItem(index)); }
  // A condition of that kind.
  bool ContainsFilt1(OSType kind);

  // The text of line n (from 1): its name, indented inside an "or" group
  // or after "( " where a group opens, its test and value, " ) " and a
  // line break where a group closes, and the connector to the next line
  // unless it is the last (the empty entry line at the end not counted).
  const CString& GetWhereLineDraw(long n);
  // Every line's text, a carriage return between them.
  const CString& GetWhereDraw();

 private:
  CString itsWhereText;
  CString itsLineText;
};
