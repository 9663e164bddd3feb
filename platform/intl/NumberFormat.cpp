/*
 * Parses a format string into a record of literal text and digit-place counts, then uses that
 * record to write numbers and to read typed ones. Work is done on UTF-32 text, so a token such as
 * a narrow no-break space is one element to compare. The record does not store the separator
 * tokens, so the caller passes the number parts to each call. The three public functions write
 * their output argument only when they succeed or make a best guess; an error leaves it as it was.
 */
#include "platform/intl/NumberFormat.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/text/Utf8.h"

namespace plat {

namespace {

std::u32string Decode(std::string_view text) {
  std::u32string out;
  std::size_t pos = 0;
  while (pos < text.size()) out.push_back(char32_t(DecodeUtf8(text, &pos)));
  return out;
}

std::string Encode(std::u32string_view text) {
  std::string out;
  for (char32_t c : text) AppendUtf8(out, UInt32(c));
  return out;
}

// Includes the no-break and narrow no-break spaces, which some locales use to group digits.
bool IsBlank(char32_t c) { return c == U' ' || c == U'\u00A0' || c == U'\u202F' || c == U'\t'; }

std::u32string WithoutBlanks(std::u32string_view s) {
  std::u32string out;
  for (char32_t c : s)
    if (!IsBlank(c)) out.push_back(c);
  return out;
}

// Walks the part once through the states before, integer, decimals and after, adding to *part as
// it goes. With ',' and '.' as tokens, "#,##0.0#" gives four integer places, one of them required,
// grouping, one fixed and one optional decimal.
SInt16 ParsePart(std::u32string_view text, const NumberParts& parts, NumFormatPart* part) {
  enum class Where { before, integer, decimals, after } where = Where::before;
  bool quoted = false;
  for (char32_t c : text) {
    if (quoted) {
      if (c == parts.rightQuote) quoted = false;
      else (where == Where::before ? part->prefix : part->suffix).push_back(c);
      continue;
    }
    if (c == parts.leftQuote) {
      quoted = true;
      // Quoted text after a digit place ends the number, so a further digit place is refused as
      // split digits.
      if (where != Where::before) where = Where::after;
      continue;
    }
    const bool digitPlace = c == U'#' || c == U'0';
    if (digitPlace) {
      if (where == Where::after) return kNumFormatBadString;
      if (where == Where::before) where = Where::integer;
      if (where == Where::integer) {
        ++part->intPlaces;
        if (c == U'0') ++part->intRequired;
      } else if (c == U'0') {
        ++part->fixedDecimals;
      } else {
        ++part->optionalDecimals;
      }
      continue;
    }
    // The point may come before any integer place, as in ".00". Once the digits have ended it is
    // plain suffix text.
    if (c == parts.decimalPoint && where != Where::after) {
      if (where == Where::decimals) return kNumFormatExtraDecimal;
      part->hasDecimal = true;
      where = Where::decimals;
      continue;
    }
    // Only among the integer places does this token mean grouping; elsewhere it falls through and
    // is kept as literal text.
    if (c == parts.thousands && where == Where::integer) {
      part->grouping = true;
      continue;
    }
    if (where == Where::integer || where == Where::decimals) where = Where::after;
    (where == Where::before ? part->prefix : part->suffix).push_back(c);
  }
  if (quoted) return kNumFormatMissingQuote;
  if (part->intPlaces + part->fixedDecimals + part->optionalDecimals == 0) return kNumFormatBadString;
  // Digits sizes its buffer from this limit.
  if (part->intPlaces + part->fixedDecimals + part->optionalDecimals > kMaxNumFormatPlaces) return kNumFormatBadString;
  return kNumFormatOK;
}

// The decimal digits of |value| at `places` decimals, rounded half away
// from zero, as integer and fraction digit strings.
void Digits(long double value, int places, std::string* whole, std::string* fraction) {
  // Enough further digits that the one after the last place decides alone.
  constexpr int kGuard = 25;
  // Callers must have checked that |value| is below 10 to the power of intPlaces + 1. That is at
  // most 61 integer digits, which fit with the point, the decimals and the terminator; a longer
  // text would be cut by snprintf.
  std::vector<char> buf(std::size_t(kMaxNumFormatPlaces + places + kGuard + 16));
  std::snprintf(buf.data(), buf.size(), "%.*Lf", places + kGuard, std::fabs(value));
  std::string s(buf.data());
  const std::size_t point = s.find('.');
  std::string intDigits = s.substr(0, point);
  std::string fracDigits = s.substr(point + 1);
  // 0.125 at two places keeps "012" and sees '5' next, so it becomes "013": an empty whole part
  // and the fraction "13".
  const bool up = fracDigits[std::size_t(places)] >= '5';
  std::string kept = intDigits + fracDigits.substr(0, std::size_t(places));
  if (up) {
    std::size_t i = kept.size();
    // The carry runs left through nines and may add a digit: 99.5 at no places turns "99" into
    // "100".
    while (i > 0) {
      --i;
      if (kept[i] == '9') {
        kept[i] = '0';
        if (i == 0) kept.insert(kept.begin(), '1');
      } else {
        ++kept[i];
        break;
      }
    }
  }
  *whole = kept.substr(0, kept.size() - std::size_t(places));
  *fraction = kept.substr(kept.size() - std::size_t(places));
  // Leading zeros go, so a value below 1 has an empty whole part; the caller compares this length
  // with the integer places and pads it afterwards.
  const std::size_t first = whole->find_first_not_of('0');
  whole->erase(0, first == std::string::npos ? whole->size() : first);
}

bool StartsWith(std::u32string_view s, std::u32string_view p) { return s.substr(0, p.size()) == p; }
bool EndsWith(std::u32string_view s, std::u32string_view p) {
  return s.size() >= p.size() && s.substr(s.size() - p.size()) == p;
}

}  // namespace

SInt16 StringToFormatRec(std::string_view format, const NumberParts& parts, NumFormatString* record) {
  if (format.empty()) return kNumFormatEmpty;
  const std::u32string text = Decode(format);
  std::vector<std::u32string> pieces(1);
  // Quotes are followed here as well, so that a ';' inside literal text does not split the format.
  bool quoted = false;
  for (char32_t c : text) {
    if (c == parts.leftQuote && !quoted) quoted = true;
    else if (c == parts.rightQuote && quoted) quoted = false;
    if (c == U';' && !quoted) {
      pieces.emplace_back();
      continue;
    }
    pieces.back().push_back(c);
  }
  if (pieces.size() > 2) return kNumFormatBadString;
  NumFormatString built;
  if (SInt16 err = ParsePart(pieces[0], parts, &built.positive)) return err;
  if (pieces.size() == 2) {
    // A format ending in ';' has an empty second piece, which fails here for want of digit places.
    if (SInt16 err = ParsePart(pieces[1], parts, &built.negative)) return err;
    built.hasNegative = true;
  }
  // The flag belongs to the caller and is not in the format string, so it is carried over the
  // replacement of the record.
  built.trimZeros = record->trimZeros;
  *record = std::move(built);
  return kNumFormatOK;
}

SInt16 ExtendedToString(long double value, const NumFormatString& record, const NumberParts& parts,
                        std::string* text) {
  if (!std::isfinite(value)) return kNumFormatNotANumber;
  const bool negative = value < 0;
  // Chosen by the sign first: the places of the negative part decide how
  // the value rounds.
  const NumFormatPart* part = negative && record.hasNegative ? &record.negative : &record.positive;
  const int places = part->fixedDecimals + part->optionalDecimals;
  // A coarse bound that keeps the buffer in Digits large enough. It leaves one digit of slack
  // because the exact test comes after rounding: with one integer place, 9.5 passes here, rounds
  // to 10 and overflows below.
  if (std::fabs(value) >= std::pow(10.0L, part->intPlaces + 1)) return kNumFormatOverflow;
  std::string whole, fraction;
  Digits(value, places, &whole, &fraction);
  if (whole.size() > std::size_t(part->intPlaces)) return kNumFormatOverflow;
  while (fraction.size() > std::size_t(part->fixedDecimals) && fraction.back() == '0') fraction.pop_back();
  // Judged after rounding, so -0.004 under "0.00;(0.00)" is written "0.00", without parentheses or
  // minus. The fraction was already made with the negative part's places; prefix, suffix, padding
  // and grouping then come from the positive part.
  const bool zero = whole.empty() && fraction.find_first_not_of('0') == std::string::npos;
  if (negative && zero) part = &record.positive;
  while (whole.size() < std::size_t(part->intRequired)) whole.insert(whole.begin(), '0');
  std::u32string out;
  // The minus goes before the prefix, so -5 under "$0" gives "-$5".
  if (negative && !zero && !record.hasNegative) out.push_back(parts.minusSign);
  out += part->prefix;
  for (std::size_t i = 0; i < whole.size(); ++i) {
    // A separator goes wherever a multiple of three digits remains: "1234567" gets one before '2'
    // and one before '5'. Padding zeros are grouped too, so 5 under "0,000" gives "0,005".
    if (part->grouping && i > 0 && (whole.size() - i) % 3 == 0) out.push_back(parts.thousands);
    out.push_back(char32_t(whole[i]));
  }
  // No point is written when no decimals remain: 3 under "0.##" gives "3".
  if (!fraction.empty()) {
    out.push_back(parts.decimalPoint);
    for (char d : fraction) out.push_back(char32_t(d));
  }
  out += part->suffix;
  *text = Encode(out);
  return kNumFormatOK;
}

SInt16 StringToExtended(std::string_view text, const NumFormatString& record, const NumberParts& parts,
                        long double* value) {
  // Blanks are dropped from the text and from the literals alike, so spacing does not affect the
  // match. A blank used as thousands separator disappears here too.
  std::u32string s = WithoutBlanks(Decode(text));
  bool negative = false;
  const std::u32string negPrefix = WithoutBlanks(record.negative.prefix);
  const std::u32string negSuffix = WithoutBlanks(record.negative.suffix);
  const std::u32string posPrefix = WithoutBlanks(record.positive.prefix);
  const std::u32string posSuffix = WithoutBlanks(record.positive.suffix);
  // The negative form is tried first and needs both its prefix and suffix: under "0;(0)" the text
  // "(5)" leaves "5" and sets the sign. The length test stops one character from serving as both
  // prefix and suffix.
  if (record.hasNegative && !(negPrefix.empty() && negSuffix.empty()) && negPrefix != posPrefix &&
      s.size() >= negPrefix.size() + negSuffix.size() && StartsWith(s, negPrefix) && EndsWith(s, negSuffix)) {
    s = s.substr(negPrefix.size(), s.size() - negPrefix.size() - negSuffix.size());
    negative = true;
  } else {
    // Each positive literal is optional by itself, so "$5" and "5" read the same under "$0".
    if (!posPrefix.empty() && StartsWith(s, posPrefix)) s.erase(0, posPrefix.size());
    if (!posSuffix.empty() && EndsWith(s, posSuffix)) s.resize(s.size() - posSuffix.size());
  }
  if (!s.empty() && (s.front() == parts.minusSign || s.front() == U'-')) {
    // Flips rather than sets the sign, so a minus inside the negative form turns the value
    // positive again.
    negative = !negative;
    s.erase(0, 1);
  } else if (!s.empty() && (s.front() == parts.plusSign || s.front() == U'+')) {
    s.erase(0, 1);
  }
  // Rebuilt with ASCII digits and '.' for strtold, whatever the decimal token is.
  std::string plain;
  bool point = false, digit = false;
  int decimals = 0;
  for (char32_t c : s) {
    if (c >= U'0' && c <= U'9') {
      plain.push_back(char(c));
      digit = true;
      if (point) ++decimals;
    } else if (c == parts.decimalPoint) {
      if (point) return kNumFormatExtraDecimal;
      point = true;
      plain.push_back('.');
    } else if (c == parts.thousands && !point) {
      // The position of separators is not checked, so "1,23" reads as 123; after the decimal point
      // one is refused.
      continue;
    } else {
      return kNumFormatBadText;
    }
  }
  // Refuses an empty text, a lone sign and a lone point.
  if (!digit) return kNumFormatBadText;
  char* end = nullptr;
  long double read = std::strtold(plain.c_str(), &end);
  // A number too large for long double comes back from strtold as infinity and is refused.
  if (!end || *end != '\0' || !std::isfinite(read)) return kNumFormatBadText;
  *value = negative ? -read : read;
  const NumFormatPart& part = negative && record.hasNegative ? record.negative : record.positive;
  // The value is not rounded to the format: "1.234" under "0.00" yields 1.234 and a best guess.
  return decimals > part.fixedDecimals + part.optionalDecimals ? kNumFormatBestGuess : kNumFormatOK;
}

}  // namespace plat
