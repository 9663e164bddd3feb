/*
 * Mirrors the platform's regional settings and turns them into the number formats and the
 * utilities' number and date settings. SetCurrentEnvironment is the centre: it reads the platform,
 * checks the separators, rebuilds the formats, publishes the settings and tells the dependents, or
 * puts the old copies back. The constructor runs it forced before the locale becomes current, so
 * the formats exist by then. Conversions shape a format to the number or text at hand and pass on
 * its status, with 0 for success; the general format is shared and reshaped in place.
 */
#include "prefs/CLocale.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "framework/core/CException.h"
#include "framework/core/Failures.h"
#include "framework/core/PStrings.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "platform/intl/NumberFormat.h"
#include "prefs/CNumberFormat.h"
#include "prefs/PrefsIds.h"
#include "ui/dialogs/StandardDialogs.h"
#include "util/dates/DateSettings.h"
#include "util/text/NumberSettings.h"

namespace {

CLocale* gLocale = nullptr;

// One number serves both as the failure's code and as the index of its message in the failure
// list.
constexpr short kNoNumberParts = 2;
constexpr short kSeparatorAlert = 3;
constexpr short kSeparatorProblems = 2012;
// These values are also string indexes in kSeparatorProblems, so they start at 1 and leave 0 for
// no problem.
enum : short { kSameSeparators = 1, kReservedThousands = 2, kReservedDecimal = 3 };
constexpr LongDateTime kSecondsPerWeek = 604800;

struct RegionRow {
  const char* name;
  const char* locale;  // the locale whose formats the region's offices use
  const char* dialCode;
  const char* taxCode1;
  const char* taxName1;
  double taxRate1;
  const char* taxCode2;
  const char* taxName2;
  double taxRate2;
  std::array<unsigned char, 6> flags;
};

// Region r is row r - 1, and kAustralia and kSweden count on this order. International must stay
// last: kRegionCount doubles as its number wherever a region is unknown.
const RegionRow kRegions[kRegionCount] = {
    {"United Kingdom", "en_GB", "44", "N", "VAT", 0.175, "", "", 0, {1, 1, 1, 1, 0, 0}},
    {"United States/Canada", "en_US", "01", "N", "Sales Tax", 0.10, "", "", 0, {1, 0, 1, 0, 1, 0}},
    {"New Zealand", "en_NZ", "64", "N", "GST", 0.125, "", "", 0, {1, 1, 0, 0, 0, 0}},
    {"Australia", "en_AU", "61", "N", "Sales Tax", 0.22, "", "", 0, {1, 1, 1, 0, 1, 0}},
    {"Republic of Ireland", "en_IE", "353", "N", "VAT", 0.21, "S", "VAT-S", 0.125, {1, 1, 1, 1, 1, 0}},
    {"Sverige", "sv_SE", "46", "N", "Moms", 0.25, "", "", 0, {0, 1, 0, 0, 0, 1}},
    {"International", "", "99", "N", "Sales Tax", 0.10, "", "", 0, {1, 1, 1, 0, 1, 0}},
};
constexpr short kAustralia = 4;
constexpr short kSweden = 6;

// The quotes tested are those in the parts passed in. SetCurrentEnvironment has replaced clashing
// ones by then, so a separator equal to the platform's own quote is not reported as reserved.
bool IsReserved(char32_t c, const plat::NumberParts& parts) {
  return (c >= U'0' && c <= U'9') || c == U'#' || c == U'(' || c == U')' || c == U';' || c == parts.leftQuote ||
         c == parts.rightQuote || c == parts.minusSign;
}

// The settings' orders 0 to 5 in their own order; any other number is the
// last, as date fields take it.
DateOrder OrderOf(unsigned char order) {
  constexpr unsigned char kLastDateOrder = 5;
  return static_cast<DateOrder>(std::min(order, kLastDateOrder));
}

// Places before the decimals when a number is written in full: one more
// than the whole part of its logarithm, at least 1.
short IntPlacesFor(double number) {
  // Zero and non-finite numbers leave here because their logarithm could not be converted to a
  // short.
  if (number == 0 || !std::isfinite(number)) return 1;
  const double lg = std::log10(std::fabs(number));
  // The result can be a place more than the digits need: 500 gives 2.70 + 1.1, so 3, but 900 gives
  // 2.95 + 1.1, so 4. An exact power of ten gets another from the next line: 1000 gives 4, then 5.
  // Small fractions come out at 0 or below and are raised to 1.
  short places = short(std::trunc(lg + 1.1));
  if (lg + 1 == std::floor(lg + 1)) ++places;
  // Beyond what a format can hold the number cannot be written anyway;
  // the format then says so instead of failing to build.
  return std::clamp<short>(places, 1, plat::kMaxNumFormatPlaces);
}

}  // namespace

CLocale* CLocale::Current() { return gLocale; }

// The environment is read before the locale is installed, so Current and the utilities do not
// reach it while its formats are still null.
CLocale::CLocale() {
  todayStart = StartOfToday();
  SetCurrentEnvironment(true);
  gLocale = this;
  SetNumberFormatting(this);
}

// Both tests keep a locale that is no longer the installed one from removing its successor.
CLocale::~CLocale() {
  if (&TheNumberFormatting() == this) SetNumberFormatting(nullptr);
  if (gLocale == this) gLocale = nullptr;
}

void CLocale::InitLocalVars() {
  // Regions 0 and 1 copy no row and keep what the fields hold, which in a newly constructed locale
  // equals the first row. The special and export tax values below are set for any region.
  if (region >= 2 && region <= kRegionCount) {
    const RegionRow& row = kRegions[region - 1];
    dialCode = row.dialCode;
    taxCode1 = row.taxCode1;
    taxName1 = row.taxName1;
    taxRate1 = row.taxRate1;
    taxCode2 = row.taxCode2;
    taxName2 = row.taxName2;
    taxRate2 = row.taxRate2;
    regionFlags = row.flags;
  }
  specialTaxCode = region == kAustralia ? "E" : "*";
  exportTaxCode = region == kSweden ? "EU" : "";
  exportTaxName = region == kSweden ? "Export" : "";
}

short CLocale::RegionOfLocale(const std::string& name) {
  const std::size_t underscore = name.find('_');
  if (underscore == std::string::npos) return 0;
  // For "en_GB.UTF-8" the underscore is at 2 and the dot at 5, so two characters, "GB", are taken.
  // Without a dot or @ the length becomes huge and substr stops at the end of the name.
  const std::string territory = name.substr(underscore + 1, name.find_first_of(".@", underscore) - underscore - 1);
  // Canada writes money and dates as the United States' offices do.
  if (territory == "CA") return 2;
  // The loop ends before International, whose empty locale would match a name with nothing after
  // its underscore.
  for (short r = 1; r < kRegionCount; ++r) {
    const std::string locale = kRegions[r - 1].locale;
    if (territory == locale.substr(locale.find('_') + 1)) return r;
  }
  return kRegionCount;
}

void CLocale::UseRegionFormats() {
  // The test is on territory, not language: region 6 on a desktop set to "sv_FI" still switches to
  // "sv_SE", because FI maps to International. A desktop name without a territory gives 0 and
  // switches too.
  if (region < 1 || region >= kRegionCount || RegionOfLocale(plat::EnvironmentLocale()) == region) return;
  const std::string own = kRegions[region - 1].locale;
  plat::SetIntlSettings(plat::IntlSettingsOfLocale(own));
  plat::SetNumberParts(plat::NumberPartsOfLocale(own));
  SetCurrentEnvironment(false);
}

std::string CLocale::GetLocaleName(short r) {
  if (r < 1 || r > kRegionCount) return kRegions[kRegionCount - 1].name;
  return kRegions[r - 1].name;
}

void CLocale::GetLocaleName(StringPtr name, short r) { plat::SetPString(name, GetLocaleName(r)); }

// Flags count from 1 while the array counts from 0. A number outside 1 to 6 reads as off, and
// SetRegionFlag ignores it.
bool CLocale::GetRegionFlag(short flag) const {
  return flag >= 1 && flag <= 6 && regionFlags[std::size_t(flag - 1)] != 0;
}

void CLocale::SetRegionFlag(short flag, bool on) {
  if (flag >= 1 && flag <= 6) regionFlags[std::size_t(flag - 1)] = on ? 1 : 0;
}

void CLocale::SetCurrentEnvironment(bool force) {
  plat::NumberParts freshParts;
  // Number parts are required, whereas missing international settings merely leave the present
  // copy in use.
  if (!plat::GetNumberParts(&freshParts)) Failure(kNoNumberParts, SpecifyMsg(prefs::kFailureList, kNoNumberParts));
  plat::Intl0Rec freshIntl;
  const bool hasIntl = plat::GetIntlSettings(&freshIntl);
  const bool intlChanged = hasIntl && !(freshIntl == intl);
  // The comparison is with the untouched platform copy. Comparing with parts would report a change
  // on each call once a quote had been replaced there.
  const bool partsChanged = !(freshParts == platformParts);
  if (!(intlChanged || partsChanged || force)) return;

  const plat::Intl0Rec oldIntl = intl;
  const plat::NumberParts oldParts = parts, oldPlatformParts = platformParts;
  if (hasIntl) intl = freshIntl;
  platformParts = parts = freshParts;

  // Must be set before BuildFormats, which gives the money format this many decimals.
  currencyPlaces = (intl.currFmt & plat::kCurrTrailingDecimals) ? 2 : 0;
  if (parts.leftQuote == intl.thousSep || parts.leftQuote == intl.decimalPt) parts.leftQuote = kReplacedLeftQuote;
  if (parts.rightQuote == intl.thousSep || parts.rightQuote == intl.decimalPt) parts.rightQuote = kReplacedRightQuote;

  short problem = 0;
  // Just the first problem found is reported, with equal separators ahead of reserved ones.
  if (intl.decimalPt == intl.thousSep) problem = kSameSeparators;
  else if (IsReserved(intl.thousSep, parts)) problem = kReservedThousands;
  else if (IsReserved(intl.decimalPt, parts)) problem = kReservedDecimal;
  if (problem) {
    std::string message = plat::IndString(kStdAlertsList, kSeparatorAlert);
    message = ReplaceParam(message, plat::IndString(kSeparatorProblems, problem), 0);
    Str255 text;
    plat::SetPString(text, message);
    AlertDialog(text);
  }
  // A forced call builds even with a bad separator, because the constructor has no earlier formats
  // to fall back on.
  if (!problem || force) {
    BuildFormats();
    PublishSettings();
  } else {
    // The surviving formats were built from the old values, so the copies return to match them.
    // With the old platform copies back, the next call sees the difference again and makes another
    // attempt.
    intl = oldIntl;
    parts = oldParts;
    platformParts = oldPlatformParts;
    currencyPlaces = (intl.currFmt & plat::kCurrTrailingDecimals) ? 2 : 0;
  }
  // Sent after building and publishing, so dependents that ask back during the message find
  // formats and settings that agree.
  BroadcastChange(kNumberFormatsRebuilt, nullptr);
  if (intlChanged) BroadcastChange(kIntlSettingsChanged, nullptr);
}

// Replaces the format objects themselves, so pointers from GetMoneyFormat, GetCurrencyFormat and
// their like do not outlive a rebuild. The parse formats are just dropped; String2Double makes
// them again when needed.
void CLocale::BuildFormats() {
  // The old ones go first: a new one copies the locale's parts as built now.
  percentFormat = std::make_unique<CNumberFormat>(this, 13, 2, 0, false, false);
  generalFormat = std::make_unique<CNumberFormat>(this, 15, 0, 0, false, true);
  for (std::unique_ptr<CNumberFormat>& format : parseFormats) format.reset();
  moneyFormat = std::make_unique<CNumberFormat>(this, 13, currencyPlaces, 0, false, false);
  currencyFormat = std::make_unique<CCurrencyFormat>(this, 0, false);
  priceCurrencyFormat = std::make_unique<CCurrencyFormat>(this, 2, false);
}

void CLocale::PublishSettings() {
  NumberSettings numbers;
  numbers.decimalSeparator = prefs::Utf8Char(intl.decimalPt);
  numbers.thousandsSeparator = prefs::Utf8Char(intl.thousSep);
  numbers.currencyPlaces = currencyPlaces;
  numbers.currencySymbol = intl.currSym;
  numbers.currencyBefore = (intl.currFmt & plat::kCurrSymbolFirst) != 0;
  SetNumberSettings(numbers);

  // Starts from the present date settings, so fields not assigned here keep their values; the
  // number settings above start from a new object instead.
  DateSettings dates = GetDateSettings();
  dates.order = OrderOf(intl.dateOrder);
  dates.dateSeparator = prefs::Utf8Char(intl.dateSep);
  dates.dayLeadingZero = (intl.shrtDateFmt & plat::kDateDayLeadingZero) != 0;
  dates.monthLeadingZero = (intl.shrtDateFmt & plat::kDateMonthLeadingZero) != 0;
  dates.century = (intl.shrtDateFmt & plat::kDateCentury) != 0;
  dates.timeSeparator = prefs::Utf8Char(intl.timeSep);
  dates.clock24 = intl.timeCycle == plat::kTimeCycle24;
  dates.clockCycle = intl.timeCycle == plat::kTimeCycle24 ? 0 : intl.timeCycle == plat::kTimeCycleZero ? 1 : 2;
  dates.am = intl.mornStr;
  dates.pm = intl.eveStr;
  dates.fieldOrder = -1;
  SetDateSettings(dates);
}

const char* CLocale::Date2CString(LongDateTime date, DateForm form) {
  // The returned string is a temporary that ends with this statement, so its text is kept in a
  // member for the caller.
  dateText = MyLongDateString(date, form).c_str();
  return dateText;
}

void CLocale::GetDateFormat(char32_t* separator, short* order) const {
  *separator = intl.dateSep;
  *order = intl.dateOrder;
}

void CLocale::GetTimeFormat(char32_t* separator, short* cycle, std::string* morning, std::string* evening) const {
  *separator = intl.timeSep;
  *cycle = intl.timeCycle;
  *morning = intl.mornStr;
  *evening = intl.eveStr;
}

LongDateTime CLocale::WeekNum2Date(short week, short year) {
  const LongDateTime first = LongDateToSeconds(year, 1, 1);
  const int d = MyLongSecondsToDate(first).dayOfWeek;
  // Days count from Sunday as 1, so 2 - d leads to a Monday. If January 1 is a Thursday (5), week
  // 1 starts three days earlier, on December 29. If it is a Friday (6), the step back of four days
  // plus the seven added below gives January 4.
  LongDateTime start = first + (2 - d) * kSecondsPerDay;
  if (d == 6 || d == 7) start += 7 * kSecondsPerDay;
  return start + LongDateTime(week - 1) * kSecondsPerWeek;
}

short CLocale::Date2WeekNum(LongDateTime date) {
  const short year = MyLongSecondsToDate(date).year;
  // The last days of December can belong to week 1 of the next year, so that year's start is tried
  // first. A date up to three days before its own year's week 1 gives a negative difference of
  // less than a week, which the division truncates to 0, hence week 1.
  const LongDateTime next = WeekNum2Date(1, short(year + 1));
  if (date >= next) return short(1 + (date - next) / kSecondsPerWeek);
  return short(1 + (date - WeekNum2Date(1, year)) / kSecondsPerWeek);
}

// ---- Formatting and parsing.

short CLocale::Money2String(double amount, std::string* text, bool withSymbol) {
  return (withSymbol ? static_cast<CNumberFormat*>(currencyFormat.get()) : moneyFormat.get())
      ->Double2String(amount, text);
}

short CLocale::Dec2PcntStr(double fraction, std::string* text, bool withSign) {
  // Takes a fraction: 0.175 is formatted as 17.5. The sign and its blank are added only on
  // success, so a failed conversion gets no stray sign.
  const short status = percentFormat->Double2String(fraction * 100, text);
  if (status == 0 && withSign) *text += " " + prefs::Utf8Char(parts.percent);
  return status;
}

short CLocale::Double2String(double number, std::string* text, bool thousands) {
  // Reshapes the shared general format on each call, so its holder sees the shape of the last
  // number written.
  BuildDefFmtNum(number, generalFormat.get(), thousands);
  return generalFormat->Double2String(number, text);
}

const char* CLocale::Double2CString(double number, bool thousands) {
  std::string text;
  numberText = Double2String(number, &text, thousands) == 0 ? text.c_str() : "";
  return numberText;
}

const char* CLocale::Money2CString(double amount, bool withSymbol) {
  // The local string ends with the call, so the result lives in a member. Money and plain numbers
  // have separate members, so one result of each can be held at the same time.
  std::string text;
  moneyText = Money2String(amount, &text, withSymbol) == 0 ? text.c_str() : "";
  return moneyText;
}

short CLocale::String2Double(const char* text, double* number) {
  // The format depends only on the digits before the decimal point, and
  // building one asks the platform to check it: an import reading a column
  // of 100,000 amounts builds each shape once, until the formats are rebuilt.
  const long digits = IntDigitsOf(text);
  CNumberFormat* format = generalFormat.get();
  // The 16 slots serve 0 to 15 digits: "1,234.50" has four before the point and uses slot 4.
  if (digits < long(parseFormats.size())) {
    std::unique_ptr<CNumberFormat>& slot = parseFormats[std::size_t(digits)];
    if (!slot) {
      try {
        auto made = std::make_unique<CNumberFormat>(this, 15, 0, 0, false, true);
        BuildDefFmtStr(text, made.get());
        // The slot is filled after the shape has been accepted, so a failure leaves it empty and
        // not holding an unfinished format.
        slot = std::move(made);
      } catch (const CException& failure) {
        return failure.Code();
      }
    }
    format = slot.get();
  } else {
    // A text of more digits than a format can be built for (an imported
    // column, a pasted value) answers that status like any text that does
    // not parse, rather than failing the import or paste it is part of.
    try {
      // Borrowing the general format does no harm to Double2String, which defines it anew before
      // each use.
      BuildDefFmtStr(text, format);
    } catch (const CException& failure) {
      return failure.Code();
    }
  }
  return format->String2Double(text, number, true);
}

std::unique_ptr<NumberPattern> CLocale::NewFormat(short intDigits, short decimals, short optionalDecimals,
                                                  bool automatic, bool thousands) {
  return std::make_unique<CNumberFormat>(this, intDigits, decimals, optionalDecimals, automatic, thousands);
}

short CLocale::Double2StringFmt(double value, std::string* out, const NumberPattern& format) {
  // A pattern of another class cannot be used here and is answered with a bad-format status;
  // String2DoubleFmt does the same.
  const auto* ours = dynamic_cast<const CNumberFormat*>(&format);
  if (!ours) return plat::kNumFormatBadString;
  return ours->Double2String(value, out);
}

short CLocale::String2DoubleFmt(const char* text, double* value, const NumberPattern& format, bool clean) {
  const auto* ours = dynamic_cast<const CNumberFormat*>(&format);
  if (!ours) return plat::kNumFormatBadString;
  return ours->String2Double(text, value, clean);
}

std::string CLocale::Double2String(double value, bool thousands) {
  std::string text;
  return Double2String(value, &text, thousands) == 0 ? text : std::string();
}

void CLocale::BuildDefFmtNum(double value, NumberPattern* format, bool thousands) {
  const short places = IntPlacesFor(value);
  // Whole places and decimals share 15 digits: 1234.56 gets 4 and 11. From 15 places on there are
  // no decimals, and zero gets 1 and 14.
  const short decimals = value == 0 ? short(14) : short(std::max(0, 15 - places));
  format->Define(places, decimals, 0, true, thousands);
}

long CLocale::IntDigitsOf(const char* text) const {
  const std::string dec = prefs::Utf8Char(intl.decimalPt);
  const std::string_view typed(text ? text : "");
  const std::size_t point = typed.find(dec);
  long digits = 0;
  // Thousands separators and signs are passed over, but leading zeros count. The decimal point is
  // searched for as UTF-8 text because it may take several bytes; if it is absent the whole text
  // is counted, and a null text gives 0.
  for (char c : typed.substr(0, point))
    if (c >= '0' && c <= '9') ++digits;
  return digits;
}

void CLocale::BuildDefFmtStr(const char* text, NumberPattern* format) {
  const auto digits = short(IntDigitsOf(text));
  // A text such as ".5" has no whole digits but still needs one place, so it gets 1 and 14; four
  // digits get 4 and 11.
  if (digits == 0) format->Define(1, 14, 0, true, true);
  else format->Define(digits, short(std::max(0, 15 - digits)), 0, true, true);
}

bool CLocale::DifferentCurrencies(const NumberPattern& a, const NumberPattern& b) {
  // The leading :: reaches the free function, which this member's name hides.
  return ::DifferentCurrencies(&a, &b);
}

// Hands out a copy, so a caller can redefine its pattern without changing the shared format.
std::unique_ptr<NumberPattern> CLocale::CurrencyFormat() { return std::as_const(*currencyFormat).Copy(); }

std::unique_ptr<NumberPattern> CLocale::PlainMoneyFormat() { return std::as_const(*moneyFormat).Copy(); }
