#pragma once
// The tests behind the find window, report conditions and list filters: a
// field's value against the criterion the user typed, in one of these modes:
//   1 the value contains the criterion   2 equal   3 the same beginning (the
//   two agree over the shorter one)   4 the value is less than the criterion
//   5 the value is greater
// and 6 to 10, the same negated. Any other base mode never matches (and its
// negation always does). An empty criterion never matches, negated or not.

#include "framework/core/CString.h"
#include "framework/core/Toolbox.h"
#include "util/dates/DateTime.h"

constexpr short kMatchContains = 1;
constexpr short kMatchEqual = 2;
constexpr short kMatchBeginning = 3;
constexpr short kMatchLess = 4;
constexpr short kMatchGreater = 5;
constexpr short kMatchNegated = 5;  // added to a base mode

// String list of the find messages.
constexpr short kFindMessagesList = 2021;
constexpr short kBadNumberCriterion = 7;
constexpr short kBadDateCriterion = 8;
// The words for yes and no: 59 and 60, and the second pair 72 and 73.
constexpr short kBooleanWordsList = 2007;

// Texts compare without case in the system's collation order. An empty value
// matches only in mode 2 (and only an empty criterion).
bool CompareStringMatch(const char* criterion, const char* value, short mode);
// Modes 1 and 3 look at the value's text in the locale's number format; the
// others read the criterion as a number in that format. A criterion that
// cannot be read is shown to the user (string list 2021 item 7) and fails
// with 1, which ends the whole find as a cancel.
bool CompareNumberMatch(const char* criterion, double value, short mode);
// Kind 2 compares times of day; any other kind dates, a date criterion
// standing for midnight at its start ("today", "yesterday" and "tomorrow"
// are understood). Modes 1 and 3 look at the value's long date text. A
// criterion that cannot be read queues an idle alert (2021 item 8), since
// finds may run off the main thread, and fails with 1.
bool CompareDateMatch(const char* criterion, LongDateTime value, short mode, short kind);
constexpr short kMatchTimeOfDay = 2;
// The criterion against the words for the value (yes or no), either pair.
bool CompareBooleanMatch(const char* criterion, bool value, short mode);

// The number as a number criterion shows it, in the locale's format.
void MakeCompareNumberValue(double number, StringPtr text);
void MakeCompareNumberValue(double number, CString* text);

// +1 when a is greater, -1 when it is less, 0 when equal.
short CompareLongs(long a, long b);
short CompareDoubles(double a, double b);
// +1 when a is the EARLIER date, -1 when it is later: lists of dates show
// the newest first.
short CompareDates(LongDateTime a, LongDateTime b);
// Character by character in collation order, the shorter text first when
// it is the beginning of the other; an empty text sorts first.
short CompareCStrings(const char* a, const char* b, bool ignoreCase);
