/*
 * Packs a condition's test, connector and bracket marks into one 16-bit word, stored after the
 * value line's own form. Each setter clears and refills just the bits under its mask, so the other
 * two parts survive.
 */
#include "reports/model/CSearchWhereLine.h"

#include "platform/resources/Resources.h"
#include "store/stream/CDBStream.h"

// With the word at 0x1102, test 4 gives 0x1104: the open bracket and the "or" stay.
void CSearchWhereLine::SetTest(short test) {
  itsWord = (unsigned short)((itsWord & ~kWhereTestMask) | (test & kWhereTestMask));
}

void CSearchWhereLine::SetOperator(unsigned short op) {
  itsWord = (unsigned short)((itsWord & ~kWhereOperatorMask) | (op & kWhereOperatorMask));
}

void CSearchWhereLine::SetBracket(unsigned short marks) {
  itsWord = (unsigned short)((itsWord & ~kWhereBracketMask) | (marks & kWhereBracketMask));
}

const CString& CSearchWhereLine::GetTestDraw() {
  itsTestText = plat::IndString(kReportTestNames, GetTest()).c_str();
  return itsTestText;
}

const CString& CSearchWhereLine::GetSuffixDraw() {
  // Any connector bits other than "and" pick the second name.
  itsSuffix = plat::IndString(kReportConnectorNames, GetOperator() != kWhereAnd ? 2 : 1).c_str();
  return itsSuffix;
}

void CSearchWhereLine::StoreDB(CDBStream* stream) {
  CSearchValue::StoreDB(stream);
  stream->StoreUnsignedShort(itsWord);
}

void CSearchWhereLine::LoadDB(CDBStream* stream) {
  CSearchValue::LoadDB(stream);
  stream->LoadUnsignedShort(&itsWord);
}
