/*
 * Tests a condition against the value one object supplies. The setters here store the found value
 * and raise the value set flag, and DoesMatch then compares it with the comparison value kept in
 * the base class, choosing the comparing function by the line's type. Between objects ResetValue
 * clears the found value, since AppendTextValue adds to whatever is there.
 */
#include "reports/model/CMatchValue.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/text/Utf8.h"
#include "util/find/MatchTests.h"
#include "util/text/TextSearch.h"

CMatchValue::CMatchValue(const CSearchWhereLine& line) : CSearchWhereLine(line) {
  // The line's own flag says its comparison value was given; here the flag
  // is about the found value, which nothing has supplied yet.
  ClearSet();
}

void CMatchValue::ResetValue() {
  itsFoundDate = 0;
  itsFoundText = "";
  itsFoundBool = 0;
  itsFoundNum = 0.0;
  itsFoundCount = 1.0;
  ClearSet();
}

void CMatchValue::SetDateValue(long long date) {
  itsFoundDate = date;
  MarkSet();
}

void CMatchValue::SetBoolValue(unsigned char flag) {
  itsFoundBool = flag;
  MarkSet();
}

void CMatchValue::SetTextValue(const char* text) {
  itsFoundText = text ? text : "";
  MarkSet();
}

// A null adds no text but still marks the value as supplied.
void CMatchValue::AppendTextValue(const char* text) {
  itsFoundText += text ? text : "";
  MarkSet();
}

bool CMatchValue::DoesMatch() {
  short test = GetTest();
  // Returning here keeps the defaults from being compared as if they were found: a number
  // condition "equal to 0" fails for an object that supplied nothing, although itsFoundNum is 0.
  if (!GetValueSet()) return test == kMatchEqual + kMatchNegated;
  const bool negated = test > kMatchNegated;
  // The comparing functions know only the plain tests. Test 9 becomes 4, less: a found 3 against a
  // comparison of 5 gives true, which the final return turns into false.
  if (negated) test = short(test - kMatchNegated);
  bool result = false;
  switch (GetType()) {
    case kSearchTypeBool:
      result = BoolCompare(GetCompareBool(), GetBoolValue(), test);
      break;
    case kSearchTypeNumber:
      result = NumCompare(GetCompareNum(), GetNumValue(), test);
      break;
    case kSearchTypeDate:
    case kSearchTypeTime:
      result = DateCompare(GetCompareDate(), GetDateValue(), test);
      break;
    case kSearchTypeText:
      result = TextCompare(GetCompareText(), GetTextValue(), test);
      break;
    default:
      break;
  }
  return negated ? !result : result;
}

bool BoolCompare(unsigned char comparison, unsigned char found, short test) {
  // Both sides are reduced to zero or not zero, so 1 and 2 count as equal.
  return test == kMatchEqual && (comparison != 0) == (found != 0);
}

namespace {

// Numbers and dates know only equal, less and greater.
template <typename T>
bool OrderedCompare(T comparison, T found, short test) {
  switch (test) {
    case kMatchEqual:
      return found == comparison;
    case kMatchLess:
      return found < comparison;
    case kMatchGreater:
      return found > comparison;
    default:
      return false;
  }
}

}  // namespace

bool NumCompare(double comparison, double found, short test) { return OrderedCompare(comparison, found, test); }

bool DateCompare(long long comparison, long long found, short test) { return OrderedCompare(comparison, found, test); }

bool TextCompare(const char* comparison, const char* found, short test) {
  comparison = comparison ? comparison : "";
  found = found ? found : "";
  switch (test) {
    case kMatchContains:
      return StringOffset(comparison, found, true) >= 0;
    case kMatchEqual:
      // The found text goes first, so that a negative answer in the less test below means found
      // comes before comparison.
      return CompareCStrings(found, comparison, true) == 0;
    case kMatchBeginning: {
      // The comparison as a length-prefixed string holds at most 255 bytes,
      // cut on a character boundary.
      const std::size_t length = plat::Utf8CutLength(comparison, 255);
      // Without this check the copy of length bytes below could read past the end of found. With
      // comparison "Ber", "Be" stops here, while "Berlin" is cut to "Ber" and matches.
      if (std::strlen(found) < length) return false;
      return CompareCStrings(std::string(found, length).c_str(), std::string(comparison, length).c_str(), true) == 0;
    }
    case kMatchLess:
      return CompareCStrings(found, comparison, true) < 0;
    case kMatchGreater:
      return CompareCStrings(found, comparison, true) > 0;
    default:
      return false;
  }
}
