/*
 * Turns ICU locale data into the settings record and the number parts, and keeps one pair of them
 * for the whole process. The two per-locale builders start from the default members and overwrite
 * what ICU answers, so a failed lookup leaves usable values behind. The getters fill both cached
 * values on first use, from the locale the environment names, and copy them out under one mutex.
 * The setters replace one cached value and load the other if nothing is loaded yet; the reset
 * makes the next getter read the environment again. The builders take no lock, which lets them run
 * while the mutex is held.
 */
#include "platform/intl/IntlSettings.h"

#include <unicode/datefmt.h>
#include <unicode/dcfmtsym.h>
#include <unicode/decimfmt.h>
#include <unicode/dtfmtsym.h>
#include <unicode/locid.h>
#include <unicode/numfmt.h>
#include <unicode/smpdtfmt.h>
#include <unicode/ulocdata.h>
#include <unicode/unistr.h>

#include <cstdlib>
#include <memory>
#include <mutex>

#include "platform/text/Utf8.h"

namespace plat {

namespace {

// Guards the three variables below. An empty optional means "none" once gLoaded is true; before
// that it only means not loaded yet.
std::mutex gIntlLock;
bool gLoaded = false;
std::optional<Intl0Rec> gSettings;
std::optional<NumberParts> gParts;

}  // namespace

std::string EnvironmentLocale() {
  // The first variable that is set and not empty decides, even when it gives the default:
  // LC_ALL=C.UTF-8 is cut to "C" and returns "en_US" without a look at LANG. "de_DE.UTF-8" gives
  // "de_DE".
  for (const char* name : {"LC_ALL", "LC_NUMERIC", "LC_MONETARY", "LC_TIME", "LANG"}) {
    const char* value = std::getenv(name);
    if (value && *value) {
      std::string s = value;
      if (const auto cut = s.find_first_of(".@"); cut != std::string::npos) s.resize(cut);
      if (s.empty() || s == "C" || s == "POSIX") return "en_US";
      return s;
    }
  }
  return "en_US";
}

namespace {

icu::Locale LocaleNamed(const std::string& name) {
  // The temporary string from EnvironmentLocale() lives until the Locale is built, so its c_str()
  // stays valid here.
  return icu::Locale(name.empty() ? EnvironmentLocale().c_str() : name.c_str());
}

std::string Utf8Of(const icu::UnicodeString& s) {
  std::string out;
  s.toUTF8String(out);
  return out;
}

// The first code point of the text; `fallback` for an empty text.
char32_t FirstChar(const icu::UnicodeString& s, char32_t fallback) {
  return s.isEmpty() ? fallback : char32_t(s.char32At(0));
}

// Counts code points, not bytes, so the cut cannot split a multi-byte character; a text shorter
// than `count` comes back whole.
std::string FirstChars(const std::string& text, std::size_t count) {
  std::size_t pos = 0;
  for (std::size_t n = 0; n < count && pos < text.size(); ++n) DecodeUtf8(text, &pos);
  return text.substr(0, pos);
}

// The pattern of a formatter, or empty when it is not pattern-based.
icu::UnicodeString PatternOf(const icu::Format* format) {
  icu::UnicodeString pattern;
  // A null formatter fails both casts and gives the empty pattern too.
  if (auto* simple = dynamic_cast<const icu::SimpleDateFormat*>(format)) simple->toPattern(pattern);
  if (auto* decimal = dynamic_cast<const icu::DecimalFormat*>(format)) decimal->toPattern(pattern);
  return pattern;
}

// The first character of a date or time pattern that is neither a field
// letter nor inside quotes, after position `from`.
char32_t SeparatorAfter(const icu::UnicodeString& pattern, int32_t from, char32_t fallback) {
  bool quoted = false;
  for (int32_t i = from; i < pattern.length(); ++i) {
    const UChar c = pattern.charAt(i);
    if (c == u'\'') {
      quoted = !quoted;
      continue;
    }
    if (quoted) continue;
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')) continue;
    // A blank next to the separator is skipped unless a blank is the expected separator.
    if (c == u' ' && fallback != U' ') continue;
    return char32_t(pattern.char32At(i));
  }
  return fallback;
}

// Length of the first run of `letter`, 0 when absent: in "dd/MM/y" it is 2 for d and 1 for y.
int32_t FieldRun(const icu::UnicodeString& pattern, UChar letter) {
  const int32_t at = pattern.indexOf(letter);
  if (at < 0) return 0;
  int32_t n = 0;
  while (at + n < pattern.length() && pattern.charAt(at + n) == letter) ++n;
  return n;
}

}  // namespace

Intl0Rec IntlSettingsOfLocale(const std::string& name) {
  const icu::Locale locale = LocaleNamed(name);
  Intl0Rec rec;
  UErrorCode status = U_ZERO_ERROR;
  icu::DecimalFormatSymbols symbols(locale, status);
  if (U_SUCCESS(status)) {
    rec.decimalPt = FirstChar(symbols.getSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol), U'.');
    rec.thousSep = FirstChar(symbols.getSymbol(icu::DecimalFormatSymbols::kGroupingSeparatorSymbol), U',');
    rec.currSym = FirstChars(Utf8Of(symbols.getSymbol(icu::DecimalFormatSymbols::kCurrencySymbol)), 3);
  }
  // Locales that write decimals with a comma separate lists with a semicolon
  // already; so do the others, as spreadsheets do.
  rec.listSep = U';';

  // ICU calls do nothing when handed a failed status, so it is cleared before the next lookup;
  // otherwise one failure would spoil those after it.
  status = U_ZERO_ERROR;
  std::unique_ptr<icu::NumberFormat> money(icu::NumberFormat::createCurrencyInstance(locale, status));
  if (U_SUCCESS(status) && money) {
    const icu::UnicodeString pattern = PatternOf(money.get());
    // A currency pattern may hold a negative form after ';'. Without one `negative` stays empty,
    // no '(' is found and the minus sign bit is set.
    const int32_t semicolon = pattern.indexOf(u';');
    const icu::UnicodeString positive = semicolon < 0 ? pattern : icu::UnicodeString(pattern, 0, semicolon);
    const icu::UnicodeString negative = semicolon < 0 ? icu::UnicodeString() : icu::UnicodeString(pattern, semicolon + 1);
    // U+00A4 is the pattern's placeholder for the currency symbol. "¤#,##0.00" with two decimals
    // sets all four bits, 0xF0; with ";(¤#,##0.00)" added the minus bit stays off, giving 0xD0.
    const int32_t symbolAt = positive.indexOf(u'\u00A4');
    const int32_t digitAt = positive.indexOf(u'0') < 0 ? positive.indexOf(u'#') : positive.indexOf(u'0');
    UInt8 bits = 0;
    if (digitAt >= 0 && positive.indexOf(u'0') >= 0) bits |= kCurrLeadingZero;
    if (money->getMaximumFractionDigits() > 0) bits |= kCurrTrailingDecimals;
    if (negative.indexOf(u'(') < 0) bits |= kCurrMinusSign;
    if (symbolAt >= 0 && (digitAt < 0 || symbolAt < digitAt)) bits |= kCurrSymbolFirst;
    rec.currFmt = bits;
  }

  status = U_ZERO_ERROR;
  std::unique_ptr<icu::DateFormat> date(icu::DateFormat::createDateInstance(icu::DateFormat::kShort, locale));
  if (date) {
    const icu::UnicodeString pattern = PatternOf(date.get());
    const int32_t y = pattern.indexOf(u'y'), m = pattern.indexOf(u'M'), d = pattern.indexOf(u'd');
    // A pattern that lacks one of the three letters leaves the default order and separator in
    // place.
    if (y >= 0 && m >= 0 && d >= 0) {
      // "dd.MM.yy" has d before M and gives DMY; "M/d/yy" passes neither test and gives MDY.
      if (y < m && m < d) rec.dateOrder = kDateOrderYMD;
      else if (d < m) rec.dateOrder = kDateOrderDMY;
      else rec.dateOrder = kDateOrderMDY;
      const int32_t first = std::min({y, m, d});
      rec.dateSep = SeparatorAfter(pattern, first, U'/');
    }
    UInt8 bits = 0;
    // In ICU patterns a single y writes the year in full, while yy writes two digits, so run
    // lengths 1 and 4 both mean the century shows.
    if (FieldRun(pattern, u'y') >= 4 || FieldRun(pattern, u'y') == 1) bits |= kDateCentury;
    if (FieldRun(pattern, u'M') >= 2) bits |= kDateMonthLeadingZero;
    if (FieldRun(pattern, u'd') >= 2) bits |= kDateDayLeadingZero;
    rec.shrtDateFmt = bits;
  }

  std::unique_ptr<icu::DateFormat> time(icu::DateFormat::createTimeInstance(icu::DateFormat::kShort, locale));
  if (time) {
    const icu::UnicodeString pattern = PatternOf(time.get());
    int32_t hourAt = -1;
    // The first hour letter found settles the cycle: H and k are 24-hour clocks, h runs from 12, K
    // from 0.
    for (UChar letter : {u'H', u'k', u'h', u'K'}) {
      const int32_t at = pattern.indexOf(letter);
      if (at < 0) continue;
      hourAt = at;
      rec.timeCycle = letter == u'h' ? kTimeCycle12 : letter == u'K' ? kTimeCycleZero : kTimeCycle24;
      // Added to the default minute and second bits, so "HH:mm" ends with 0xE0.
      if (FieldRun(pattern, letter) >= 2) rec.timeFmt |= kTimeHoursLeadingZero;
      break;
    }
    // The search starts at the hour because a day-period marker may stand before it in the
    // pattern.
    if (hourAt >= 0) rec.timeSep = SeparatorAfter(pattern, hourAt, U':');
  }
  status = U_ZERO_ERROR;
  icu::DateFormatSymbols dateSymbols(locale, status);
  if (U_SUCCESS(status)) {
    int32_t count = 0;
    const icu::UnicodeString* ampm = dateSymbols.getAmPmStrings(count);
    if (ampm && count >= 2) {
      // Cut to four code points, the length the record allows.
      rec.mornStr = FirstChars(Utf8Of(ampm[0]), 4);
      rec.eveStr = FirstChars(Utf8Of(ampm[1]), 4);
    }
  }

  status = U_ZERO_ERROR;
  const UMeasurementSystem system = ulocdata_getMeasurementSystem(locale.getName(), &status);
  // ICU reports the US and UK systems separately from SI, so both give false here.
  rec.metricSys = U_SUCCESS(status) && system == UMS_SI;
  return rec;
}

// Fills the five tokens ICU knows; the quotes and the two digit-place tokens keep their defaults.
NumberParts NumberPartsOfLocale(const std::string& name) {
  NumberParts parts;
  UErrorCode status = U_ZERO_ERROR;
  icu::DecimalFormatSymbols symbols(LocaleNamed(name), status);
  if (U_FAILURE(status)) return parts;
  using S = icu::DecimalFormatSymbols;
  parts.decimalPoint = FirstChar(symbols.getSymbol(S::kDecimalSeparatorSymbol), U'.');
  parts.thousands = FirstChar(symbols.getSymbol(S::kGroupingSeparatorSymbol), U',');
  parts.percent = FirstChar(symbols.getSymbol(S::kPercentSymbol), U'%');
  // Some locales mark the minus sign with invisible direction marks: the
  // sign is the last character then.
  const icu::UnicodeString minus = symbols.getSymbol(S::kMinusSignSymbol);
  // moveIndex32 steps back one whole code point from the end, so a sign stored as a surrogate pair
  // is read complete.
  parts.minusSign = minus.isEmpty() ? U'-' : char32_t(minus.char32At(minus.moveIndex32(minus.length(), -1)));
  const icu::UnicodeString plus = symbols.getSymbol(S::kPlusSignSymbol);
  parts.plusSign = plus.isEmpty() ? U'+' : char32_t(plus.char32At(plus.moveIndex32(plus.length(), -1)));
  return parts;
}

bool GetIntlSettings(Intl0Rec* settings) {
  std::lock_guard lock(gIntlLock);
  // Both values are loaded together because gLoaded speaks for both.
  if (!gLoaded) {
    gSettings = IntlSettingsOfLocale({});
    gParts = NumberPartsOfLocale({});
    gLoaded = true;
  }
  // Reached with no record only after SetIntlSettings was given none; *settings is then left
  // untouched.
  if (!gSettings) return false;
  *settings = *gSettings;
  return true;
}

bool GetNumberParts(NumberParts* parts) {
  std::lock_guard lock(gIntlLock);
  if (!gLoaded) {
    gSettings = IntlSettingsOfLocale({});
    gParts = NumberPartsOfLocale({});
    gLoaded = true;
  }
  if (!gParts) return false;
  *parts = *gParts;
  return true;
}

void SetIntlSettings(std::optional<Intl0Rec> settings) {
  std::lock_guard lock(gIntlLock);
  // The number parts must be loaded before gLoaded is set, or GetNumberParts would take the empty
  // optional for "none".
  if (!gLoaded) gParts = NumberPartsOfLocale({});
  gSettings = std::move(settings);
  gLoaded = true;
}

void SetNumberParts(std::optional<NumberParts> parts) {
  std::lock_guard lock(gIntlLock);
  // Loads the settings record first, for the same reason as in SetIntlSettings.
  if (!gLoaded) gSettings = IntlSettingsOfLocale({});
  gParts = std::move(parts);
  gLoaded = true;
}

// Also undoes a "none" put in by a setter, since clearing gLoaded forces a fresh load.
void UseProcessIntlSettings() {
  std::lock_guard lock(gIntlLock);
  gLoaded = false;
  gSettings.reset();
  gParts.reset();
}

}  // namespace plat
