#include "reports/model/CSearchWhereLine.h"

void CSearchWhereLine::SetTest(short test) {
  itsWord = (unsigned short)((itsWord & ~kWhereTestMask) | (test & kWhereTestMask));
}

void CSearchWhereLine::SetOperator(unsigned short op) {
  itsWord = (unsigned short)((itsWord & ~kWhereOperatorMask) | (op & kWhereOperatorMask));
}

void CSearchWhereLine::SetBracket(unsigned short marks) {
  itsWord = (unsigned short)((itsWord & ~kWhereBracketMask) | (marks & kWhereBracketMask));
}
