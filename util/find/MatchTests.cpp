/*
 * Tests text, numbers, dates and booleans against a typed criterion, and offers three-way
 * comparisons of plain values. Each match test splits its mode into a base and a negation, works
 * out the base result and flips it last; the boolean test does so through the string test. Early
 * answers for empty input bypass the flip. Numbers and dates are compared as shown text for
 * "contains" and "beginning", and as values otherwise. A criterion that cannot be read as a value
 * raises a failure instead of counting as no match.
 */
#include "util/find/MatchTests.h"

#include <cstring>
#include <string>
#include <string_view>

#include "framework/app/CApplication.h"
#include "framework/app/CIdleAlert.h"
#include "framework/core/Failures.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "util/dates/DateText.h"
#include "util/services/StandardDialogService.h"
#include "util/text/Collation.h"
#include "util/text/NumberFormatting.h"
#include "util/text/NumberText.h"
#include "util/text/TextSearch.h"

namespace {

// Null is treated as an empty string, so the emptiness tests below cover both.
std::string_view View(const char* s) { return s ? std::string_view(s) : std::string_view(); }

// Splits a mode into its base and whether it is negated.
short BaseMode(short mode, bool* negate) {
  *negate = mode > kMatchNegated;
  // A mode of kMatchNegated + kMatchEqual yields kMatchEqual with negate set. kMatchNegated by
  // itself is not above the limit and stays an ordinary, unnegated mode.
  return *negate ? short(mode - kMatchNegated) : mode;
}

bool Negated(bool result, bool negate) { return negate ? !result : result; }

bool Contains(const char* criterion, const std::string& value) {
  return StringOffset(criterion, value.c_str(), true) >= 0;
}

// Bases 1 and 3 on a value shown as text.
bool TextMatch(short base, const char* criterion, const std::string& value) {
  if (base == kMatchContains) return Contains(criterion, value);
  return SameBeginningIgnoringCase(View(criterion), value);
}

}  // namespace

bool CompareStringMatch(const char* criterion, const char* value, short mode) {
  bool negate = false;
  const short base = BaseMode(mode, &negate);
  const std::string_view c = View(criterion);
  const std::string_view v = View(value);
  // An empty criterion never matches, negated or not, except that an empty
  // value equals it; an empty value matches nothing else either.
  if (c.empty()) return mode == kMatchEqual && v.empty();
  // This answer is not negated: an empty value fails "does not contain" as well. Equality goes on,
  // so "not equal" to a non-empty criterion is true for an empty value.
  if (v.empty() && base != kMatchEqual) return false;
  bool result = false;
  switch (base) {
    case kMatchContains:
      result = StringOffset(criterion, value, true) >= 0;
      break;
    case kMatchEqual:
      result = CollateCharacters(c, v, true) == 0;
      break;
    case kMatchBeginning:
      result = SameBeginningIgnoringCase(c, v);
      break;
    case kMatchLess:
      // The criterion is the first argument, so a positive result means that the value sorts
      // before it: criterion "m" and value "b" satisfy kMatchLess.
      result = CollateCharacters(c, v, true) > 0;
      break;
    case kMatchGreater:
      result = CollateCharacters(c, v, true) < 0;
      break;
    default:
      result = false;
  }
  return Negated(result, negate);
}

bool CompareNumberMatch(const char* criterion, double value, short mode) {
  if (View(criterion).empty()) return false;
  bool negate = false;
  const short base = BaseMode(mode, &negate);
  bool result = false;
  switch (base) {
    case kMatchContains:
    case kMatchBeginning: {
      CString shown;
      // The value is formatted by the program's own number formatting, so the criterion is matched
      // against that text and not against a fixed notation.
      MakeCompareNumberValue(value, &shown);
      result = TextMatch(base, criterion, std::string(static_cast<const char*>(shown)));
      break;
    }
    case kMatchEqual:
    case kMatchLess:
    case kMatchGreater: {
      double wanted = 0;
      if (!MyString2Double(criterion, &wanted)) {
        if (CStandardDialogService* dialogs = StandardDialogService()) {
          dialogs->AlertDialogString(kFindMessagesList, kBadNumberCriterion);
        }
        // The failure leaves the function, so the comparison below never runs with the placeholder
        // 0 in place of a real criterion.
        Failure(kFailCancelled, 0);
      }
      // The value stands on the left: criterion "10" with value 7.5 is true for kMatchLess.
      // Equality is exact, without a tolerance for rounding.
      result = base == kMatchEqual ? value == wanted : base == kMatchLess ? value < wanted : value > wanted;
      break;
    }
    default:
      result = false;
  }
  return Negated(result, negate);
}

bool CompareDateMatch(const char* criterion, LongDateTime value, short mode, short kind) {
  if (View(criterion).empty()) return false;
  bool negate = false;
  const short base = BaseMode(mode, &negate);
  bool result = false;
  switch (base) {
    case kMatchContains:
    case kMatchBeginning:
      result = TextMatch(base, criterion, MyLongDateString(value, kLongDate));
      break;
    case kMatchEqual:
    case kMatchLess:
    case kMatchGreater: {
      LongDateTime wanted = 0;
      // The kind decides only how the criterion is read, as a time of day or as a date; the
      // comparison below is the same for both.
      const bool read =
          kind == kMatchTimeOfDay ? MyString2Time(View(criterion), wanted) : MyString2Date(View(criterion), wanted);
      if (!read) {
        // The alert deletes itself once shown; without an application
        // there is no one to show it.
        if (gApplication) new CIdleAlert(kFindMessagesList, kBadDateCriterion);
        Failure(kFailCancelled, 0);
      }
      result = base == kMatchEqual ? value == wanted : base == kMatchLess ? value < wanted : value > wanted;
      break;
    }
    default:
      result = false;
  }
  return Negated(result, negate);
}

// Each truth value has two words in the list, and a match with either is enough. The second is
// looked up only when the first fails.
bool CompareBooleanMatch(const char* criterion, bool value, short mode) {
  std::string word;
  plat::GetIndString(word, kBooleanWordsList, value ? 59 : 60);
  if (CompareStringMatch(criterion, word.c_str(), mode)) return true;
  word.clear();
  plat::GetIndString(word, kBooleanWordsList, value ? 72 : 73);
  return CompareStringMatch(criterion, word.c_str(), mode);
}

void MakeCompareNumberValue(double number, StringPtr text) {
  plat::SetPString(text, TheNumberFormatting().Double2String(number, false));
}

void MakeCompareNumberValue(double number, CString* text) {
  *text = TheNumberFormatting().Double2String(number, false).c_str();
}

// Comparing instead of subtracting avoids overflow for values far apart.
short CompareLongs(long a, long b) { return a > b ? 1 : a < b ? -1 : 0; }

// A NaN on either side makes both tests false and so counts as equal.
short CompareDoubles(double a, double b) { return a > b ? 1 : a < b ? -1 : 0; }

// The sign is the reverse of the number comparisons: an earlier first date gives 1, so an
// ascending sort with this function puts the latest date first.
short CompareDates(LongDateTime a, LongDateTime b) { return a < b ? 1 : a > b ? -1 : 0; }

short CompareCStrings(const char* a, const char* b, bool ignoreCase) {
  return short(CollateCharacters(View(a), View(b), ignoreCase));
}
