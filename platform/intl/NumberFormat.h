#pragma once
// The number-format engine: a format string is built once into a record,
// which then writes numbers as text and reads typed text back.
//
// A format string has a positive part and, after ';', a negative part. In
// each part '#' is an optional digit place and '0' a required one; the
// number parts' thousands token among the integer places asks for groups
// of three, their decimal token separates the decimals ('0' places always
// shown, then '#' places shown as far as they are not zero). Text between
// the left and the right quote token is literal, as are '(' and ')', the
// minus and plus tokens and blanks. Without a negative part, negatives are
// written with the minus token before the positive part.

#include <string>
#include <string_view>

#include "platform/intl/IntlSettings.h"
#include "platform/types.h"

namespace plat {

// Statuses of the three calls.
enum : SInt16 {
  kNumFormatOK = 0,
  kNumFormatBestGuess = 1,   // read, but the text did not quite fit the format
  kNumFormatEmpty = 2,       // an empty format string
  kNumFormatBadString = 3,   // no digit places, digits split, a third part
  kNumFormatMissingQuote = 4,
  kNumFormatExtraDecimal = 5,
  kNumFormatOverflow = 8,    // more integer digits than the format has places
  kNumFormatBadText = 9,     // characters that are no part of a number
  kNumFormatNotANumber = 10, // infinity or NaN
};

struct NumFormatPart {
  std::u32string prefix, suffix;  // literal text before and after the digits
  SInt16 intPlaces = 0;
  SInt16 intRequired = 0;  // '0' places among the integer places
  bool grouping = false;
  bool hasDecimal = false;
  SInt16 fixedDecimals = 0;
  SInt16 optionalDecimals = 0;
};

struct NumFormatString {
  NumFormatPart positive, negative;
  bool hasNegative = false;
  bool trimZeros = false;  // kept for the caller, which drops trailing zeros itself
};

// The longest part the engine builds: integer and decimal places together.
inline constexpr int kMaxNumFormatPlaces = 60;

SInt16 StringToFormatRec(std::string_view format, const NumberParts& parts, NumFormatString* record);
// Rounds half away from zero at the last place the part shows.
SInt16 ExtendedToString(long double value, const NumFormatString& record, const NumberParts& parts,
                        std::string* text);
// A best guess counts as read: the value is set.
SInt16 StringToExtended(std::string_view text, const NumFormatString& record, const NumberParts& parts,
                        long double* value);

}  // namespace plat
