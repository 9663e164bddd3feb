/*
 * Turns the conditions into readable text, line by line, from each line's own word and the
 * connector of the line before it. The results are kept in members, so a returned text changes
 * with the next call; drawing the whole text also overwrites the single line's.
 */
#include "reports/model/CSearchWhereList.h"

#include <string>

namespace {

// The tag is the one a column list uses, but here it must give a condition line, because the casts
// in this list count on that class.
CDBObject* MakeWhereLine(unsigned short tag, long /*unused*/) {
  return tag == kTagSearchLine ? new CSearchWhereLine : nullptr;
}

}  // namespace

CSearchWhereList::CSearchWhereList() : CObjectList(true, false, false, false) { SetMasterProc(MakeWhereLine); }

bool CSearchWhereList::ContainsFilt1(OSType kind) {
  return FirstSuccess([kind](CDBObject* o) { return static_cast<CSearchWhereLine*>(o)->GetFilter(0) == kind; }) !=
         nullptr;
}

const CString& CSearchWhereList::GetWhereLineDraw(long n) {
  const long count = GetNumItems();
  CSearchWhereLine* line = GetLine(n);
  // The builder keeps an empty entry line at the end, which joins nothing.
  const bool last = n == count || (n == count - 1 && GetLine(count)->GetFilter(0) == 0);
  // The connector sits on the earlier line, so the line before is asked too: in A or B and C, A
  // and B are in the group and C is not.
  const bool inGroup = line->GetOperator() == kWhereOr || (n >= 2 && GetLine(n - 1)->GetOperator() == kWhereOr);
  const bool closes = (line->GetBracket() & kWhereCloseBracket) != 0;
  std::string text;
  if (line->GetBracket() & kWhereOpenBracket) {
    text = "( ";
  } else if (last ? closes && inGroup : inGroup) {
    text = "   ";
  }
  text += static_cast<const char*>(line->GetNameDraw());
  // A line without a field shows its name alone, with no test, closing bracket or connector.
  if (line->GetFilter(1) != 0) {
    text += " ";
    text += static_cast<const char*>(line->GetTestDraw());
    text += " ";
    const CString value = line->GetValueDraw();
    if (line->GetType() == kSearchTypeText && static_cast<const char*>(value)[0] != '"') {
      text += "\"";
      text += static_cast<const char*>(value);
      text += "\"";
    } else {
      text += static_cast<const char*>(value);
    }
    // The carriage return comes before the connector, which therefore starts the next line of text
    // after a closed group.
    text += closes ? " ) \r" : " ";
    if (!last) text += static_cast<const char*>(line->GetSuffixDraw());
  }
  itsLineText = text.c_str();
  return itsLineText;
}

const CString& CSearchWhereList::GetWhereDraw() {
  std::string text;
  for (long n = 1; n <= GetNumItems(); ++n) {
    if (n > 1) text += "\r";
    text += static_cast<const char*>(GetWhereLineDraw(n));
  }
  itsWhereText = text.c_str();
  return itsWhereText;
}
