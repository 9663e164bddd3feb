/*
 * Turns a description of a number's layout into a platform format record, then writes and reads
 * amounts with that record. Constructors and setters change fields and call MakeNumFormat, which
 * refreshes the separators, composes the pattern in FormatString and has the platform parse it.
 * Double2String and String2Double work from the stored result, so a field that shapes the pattern
 * has no effect until the next rebuild. The currency classes steer the pattern through the virtual
 * symbol and position getters. The exchange rate adds conversion between local and foreign amounts
 * on top.
 */
#include "prefs/CNumberFormat.h"

#include <algorithm>
#include <cmath>

#include "framework/core/Failures.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "prefs/CLocale.h"
#include "prefs/PrefsIds.h"
#include "store/stream/CDBStream.h"
#include "util/text/ExactMoney.h"
#include "util/text/NumberText.h"

namespace {

using prefs::Utf8Char;
constexpr short kBadFormatString = 4;
constexpr short kNotAvailable = 13;
constexpr short kErrorText = 3;
constexpr std::size_t kMaxCleanText = 255;

// Works in code points so that a separator or sign taking several bytes in UTF-8 is still one
// element to compare, count or erase.
std::u32string Decode(std::string_view text) {
  std::u32string out;
  std::size_t pos = 0;
  while (pos < text.size()) out.push_back(char32_t(plat::DecodeUtf8(text, &pos)));
  return out;
}

}  // namespace

// The rebuild here uses this class's own getters even when a derived object is being built,
// because virtual calls in a constructor do not reach overrides. Derived constructors therefore
// rebuild again once their own members are set.
CNumberFormat::CNumberFormat(CLocale* aLocale, short aIntDigits, short aDecimals, short aOptDecimals,
                             bool aTrimZeros, bool aThousands)
    : CDBObject(kTagNumberFormat), locale(aLocale ? aLocale : CLocale::Current()) {
  if (locale) parts = locale->GetParts();
  intDigits = aIntDigits;
  decimals = aDecimals;
  optDecimals = aOptDecimals;
  trimZeros = aTrimZeros;
  thousands = aThousands;
  MakeNumFormat();
}

CNumberFormat::CNumberFormat(const CNumberFormat& other) = default;
CNumberFormat::~CNumberFormat() = default;

// The constness of the object picks the overload: a non-const one yields a raw pointer the caller
// must delete, a const one a unique_ptr. Each derived class overrides both, or a copy would lose
// its own members.
CDBObject* CNumberFormat::Copy() { return new CNumberFormat(*this); }
std::unique_ptr<NumberPattern> CNumberFormat::Copy() const { return std::make_unique<CNumberFormat>(*this); }

void CNumberFormat::Define(short aIntDigits, short aDecimals, short aOptDecimals, bool aTrimZeros, bool aThousands) {
  intDigits = aIntDigits;
  decimals = aDecimals;
  optDecimals = aOptDecimals;
  trimZeros = aTrimZeros;
  thousands = aThousands;
  MakeNumFormat();
}

// Without a locale the bits come from a default-constructed settings record, as does the symbol
// below.
unsigned char CNumberFormat::LocaleCurrencyBits() const {
  return locale ? locale->GetIntl().currFmt : plat::Intl0Rec{}.currFmt;
}

std::string CNumberFormat::LocaleSymbol() const { return locale ? locale->GetIntl().currSym : plat::Intl0Rec{}.currSym; }

std::string CNumberFormat::GetCurrencySymbol() const { return LocaleSymbol(); }
bool CNumberFormat::GetCurrencyBefore() const { return (LocaleCurrencyBits() & plat::kCurrSymbolFirst) != 0; }
bool CNumberFormat::GetLeadingZero() const { return (LocaleCurrencyBits() & plat::kCurrLeadingZero) != 0; }
bool CNumberFormat::GetHasNeg() const { return (LocaleCurrencyBits() & plat::kCurrMinusSign) != 0; }

char32_t CNumberFormat::GetDecChar() const {
  if (decChar != kLocaleChar) return decChar;
  return locale ? locale->GetIntl().decimalPt : U'.';
}

// A custom 0 is returned as it is, since only kLocaleChar means "ask the locale"; MakeNumFormat
// checks for that 0.
char32_t CNumberFormat::GetThousChar() const {
  if (thousChar != kLocaleChar) return thousChar;
  return locale ? locale->GetIntl().thousSep : U',';
}

char32_t CNumberFormat::GetNegChar() const {
  if (negChar != kLocaleChar) return negChar;
  return locale ? locale->GetParts().minusSign : U'-';
}

void CNumberFormat::SetCustomChars(char32_t neg, char32_t thousandsChar, char32_t decimal) {
  negChar = neg;
  thousChar = thousandsChar;
  decChar = decimal;
  // Grouping stays off after this, even if a later call gives a real character; Define is what
  // sets the flag again.
  if (thousandsChar == 0) thousands = false;
  MakeNumFormat();
}

void CNumberFormat::SetHasCurrency(bool on) {
  if (hasCurrency == on) return;
  hasCurrency = on;
  MakeNumFormat();
}

// With 7 integer places, 2 decimals, grouping, a leading zero, a minus sign and "$" in front, the
// result is "$ "#,###,##0.00;"$ "-#,###,##0.00, where the quotes mark literal text. The part
// before the semicolon is for positive numbers, the part after it for negative ones.
std::string CNumberFormat::FormatString() const {
  const std::string symbol = GetCurrencySymbol();
  const bool before = GetCurrencyBefore();
  std::string quoted;
  if (hasCurrency) {
    quoted = Utf8Char(parts.leftQuote);
    // One space separates symbol and digits, on the side facing the digits, unless the symbol
    // already brings its own there.
    if (!before && (symbol.empty() || symbol.front() != ' ')) quoted += ' ';
    quoted += symbol;
    if (before && (symbol.empty() || symbol.back() != ' ')) quoted += ' ';
    quoted += Utf8Char(parts.rightQuote);
  }
  std::string positive, negative;
  if (hasCurrency && before) positive = negative = quoted;
  // The sign or opening parenthesis goes after a leading symbol. The closing parenthesis is added
  // at the very end, so it also encloses a trailing symbol.
  negative += GetHasNeg() ? Utf8Char(parts.minusSign) : std::string("(");
  std::string digits;
  // At least one place is kept, so digits is never empty when its last character is replaced
  // below.
  const short places = intDigits > 0 ? intDigits : 1;
  const int groups = places / 3, rest = places % 3;
  digits.append(std::size_t(rest), '#');
  for (int g = 0; g < groups; ++g) {
    // No separator goes in front of the first group: 6 places give ###,###, while 7 give
    // #,###,###.
    if (thousands && (rest > 0 || g > 0)) digits += Utf8Char(parts.thousands);
    digits += "###";
  }
  if (GetLeadingZero()) digits.back() = '0';
  // Optional places follow fixed ones only; with no fixed decimals neither they nor the point are
  // written.
  if (decimals > 0) {
    digits += Utf8Char(parts.decimalPoint);
    digits.append(std::size_t(decimals), '0');
    digits.append(std::size_t(std::max<short>(optDecimals, 0)), '#');
  }
  positive += digits;
  negative += digits;
  if (hasCurrency && !before) {
    positive += quoted;
    negative += quoted;
  }
  std::string formatString = positive + ";" + negative;
  if (!GetHasNeg()) formatString += ")";
  return formatString;
}

void CNumberFormat::MakeNumFormat() {
  // The format's own parts write with the separators it uses.
  if (locale) parts = locale->GetParts();
  // These overlays must precede FormatString, which takes the separators from parts. Pattern and
  // parts then agree when the platform parses the one with the other.
  parts.minusSign = GetNegChar();
  parts.decimalPoint = GetDecChar();
  if (GetThousChar() != 0) parts.thousands = GetThousChar();
  plat::NumFormatString built;
  const plat::SInt16 status = plat::StringToFormatRec(FormatString(), parts, &built);
  if (status != plat::kNumFormatOK) Failure(status, SpecifyMsg(prefs::kFailureList, kBadFormatString));
  built.trimZeros = trimZeros;
  // Replaced only after the platform accepted the string, so a rejected one leaves the last good
  // record in place.
  format = std::move(built);
}

void CNumberFormat::GetNumFormat(plat::NumFormatString* record, plat::NumberParts* partsOut) const {
  if (record) *record = format;
  if (partsOut) *partsOut = parts;
}

// The not-available test comes first because that value is an ordinary double to the platform and
// would be written as an amount. On failure text still receives something to show, and the status
// is returned.
short CNumberFormat::Double2String(double number, std::string* text) const {
  if (IsMoneyNA(number)) {
    plat::GetIndString(*text, prefs::kMoneyTextList, kNotAvailable);
    return 0;
  }
  std::string out;
  const short status = plat::ExtendedToString(static_cast<long double>(number), format, parts, &out);
  if (status != plat::kNumFormatOK) {
    plat::GetIndString(*text, prefs::kDialogTextList, kErrorText);
    *text += std::to_string(status);
    return status;
  }
  *text = TidyDigits(number, out);
  return 0;
}

std::string CNumberFormat::TidyDigits(double number, const std::string& written) const {
  // The number's own digits lie between the literal text of the part it
  // was written with (a currency symbol, a sign, parentheses) at either
  // end; a symbol such as "Fr." or "kr." holds a point that is no decimal
  // point.
  std::u32string out = Decode(written);
  std::size_t lead = 0;
  const plat::NumFormatPart* part = &format.positive;
  // The length test runs first: it keeps both compares inside the text and ensures that prefix and
  // suffix do not overlap, so begin never passes end below.
  auto fits = [&out](const plat::NumFormatPart& p, std::size_t from) {
    return out.size() >= from + p.prefix.size() + p.suffix.size() && out.compare(from, p.prefix.size(), p.prefix) == 0 &&
           out.compare(out.size() - p.suffix.size(), p.suffix.size(), p.suffix) == 0;
  };
  // A negative number is either written with the format's own negative part or, where there is
  // none, with the positive part behind a minus sign. In the second case matching starts one
  // character later.
  if (number < 0 && format.hasNegative && fits(format.negative, 0)) {
    part = &format.negative;
  } else if (number < 0 && !format.hasNegative && !out.empty() && out.front() == parts.minusSign) {
    lead = 1;
  }
  // Text that matches neither layout is handed back untouched rather than trimmed at guessed
  // positions.
  if (!fits(*part, lead)) return written;
  const std::size_t begin = lead + part->prefix.size();
  std::size_t end = out.size() - part->suffix.size();
  if (trimZeros) {
    const std::size_t point = out.find(parts.decimalPoint, begin);
    if (point != std::u32string::npos && point < end) {
      std::size_t last = end;
      while (last > point + 1 && out[last - 1] == U'0') --last;
      // Nothing but zeros followed the point, so the point goes too: 12.50 becomes 12.5, but 12.00
      // becomes 12. A bare .00 becomes empty, which the digit check below turns into 0.
      if (last == point + 1) last = point;
      out.erase(last, end - last);
      end = last;
    }
  }
  // Without a leading zero a zero has no digit left: it is still written.
  if (std::none_of(out.begin() + long(begin), out.begin() + long(end), [](char32_t c) { return c >= U'0' && c <= U'9'; }))
    out.insert(begin, 1, U'0');
  std::string text;
  for (char32_t c : out) plat::AppendUtf8(text, plat::UInt32(c));
  return text;
}

// The number is written only on success; on any error status the caller's value stays as it was.
short CNumberFormat::String2Double(const char* text, double* number, bool clean) const {
  if (!text) return plat::kNumFormatBadText;
  const std::u32string typed = Decode(text);
  bool negative = false;
  // Only an opening parenthesis with a closing one somewhere after it makes the amount negative;
  // "(5" alone does not.
  if (const std::size_t open = typed.find(U'('); open != std::u32string::npos)
    negative = typed.find(U')', open + 1) != std::u32string::npos;
  std::string kept;
  if (clean) {
    const char32_t dec = parts.decimalPoint;
    const char32_t minus = parts.minusSign;
    std::size_t count = 0;
    // Keeps digits, the decimal character and, where negatives use it, the minus sign: "$1,234.50"
    // reaches the platform as "1234.50". The limit counts characters kept, not characters typed.
    for (char32_t c : typed) {
      if (count >= kMaxCleanText) break;
      const bool digit = c >= U'0' && c <= U'9';
      bool keep = digit || c == dec;
      if (GetHasNeg()) {
        keep = keep || c == minus;
      } else if (c == U'-' && dec != U'-') {
        negative = true;
      }
      // The parentheses decided the sign above; the engine reads the rest.
      if (!keep) continue;
      plat::AppendUtf8(kept, plat::UInt32(c));
      ++count;
    }
  } else {
    kept = text;
    if (negative) {
      std::string plain;
      // Comparing single bytes is enough, because no byte of a multi-byte UTF-8 character equals
      // an ASCII parenthesis.
      for (char c : kept)
        if (c != '(' && c != ')') plain += c;
      kept = plain;
    }
  }
  long double read = 0;
  const short status = plat::StringToExtended(kept, format, parts, &read);
  if (status > plat::kNumFormatBestGuess) return status;
  double value = static_cast<double>(read);
  // Negates only a positive result, so a value the platform already read as negative is not
  // flipped back.
  if (negative && value > 0) value = -value;
  *number = value;
  return 0;
}

// ---- CCurrencyFormat

namespace {
// Repeats the base constructor's fallback to the current locale, since its arguments are evaluated
// before the locale member is set.
short CurrencyPlacesOf(CLocale* locale) {
  if (!locale) locale = CLocale::Current();
  return locale ? locale->GetCurrencyPlaces() : short(2);
}
}  // namespace

// Optional decimals are taken out of the integer places: 2 optional decimals leave 11. The base
// constructor builds without a currency, hence the second rebuild.
CCurrencyFormat::CCurrencyFormat(CLocale* aLocale, short aOptDecimals, bool aTrimZeros)
    : CNumberFormat(aLocale, short(13 - aOptDecimals), CurrencyPlacesOf(aLocale), aOptDecimals, aTrimZeros, true) {
  hasCurrency = true;
  MakeNumFormat();
}

CDBObject* CCurrencyFormat::Copy() { return new CCurrencyFormat(*this); }
std::unique_ptr<NumberPattern> CCurrencyFormat::Copy() const { return std::make_unique<CCurrencyFormat>(*this); }

// ---- CCustomCurrency

CCustomCurrency::CCustomCurrency(CLocale* aLocale, short aOptDecimals, bool aTrimZeros)
    : CCurrencyFormat(aLocale, aOptDecimals, aTrimZeros) {
  // Starts from the locale's currency. The rebuild is needed because the base constructors ran
  // before this class's symbol and position getters took effect.
  currencyBefore = (LocaleCurrencyBits() & plat::kCurrSymbolFirst) != 0;
  symbol = LocaleSymbol().c_str();
  MakeNumFormat();
}

CDBObject* CCustomCurrency::Copy() { return new CCustomCurrency(*this); }
std::unique_ptr<NumberPattern> CCustomCurrency::Copy() const { return std::make_unique<CCustomCurrency>(*this); }

void CCustomCurrency::SetCurrencySymbol(const char* text) {
  const CString fresh(text ? text : "");
  if (std::string_view(static_cast<const char*>(fresh)) == std::string_view(static_cast<const char*>(symbol))) return;
  symbol = fresh;
  MakeNumFormat();
}

void CCustomCurrency::SetCurrencyBefore(bool before) {
  if (currencyBefore == before) return;
  currencyBefore = before;
  MakeNumFormat();
}

// Only position and symbol are stored; places and trimming are those the object was constructed
// with.
void CCustomCurrency::StoreDB(CDBStream* stream) {
  CDBObject::StoreDB(stream);
  stream->StoreBoolean(currencyBefore);
  stream->StoreCString(symbol);
}

void CCustomCurrency::LoadDB(CDBStream* stream) {
  if (stream->GetVersionNum() > kLastCurrencyWithoutObjectPart) CDBObject::LoadDB(stream);
  // Both values are read before either member changes, so a read that raises leaves the currency
  // matching its built format.
  unsigned char before = 0;
  stream->LoadBoolean(&before);
  CString loaded;
  stream->LoadCString(loaded);
  currencyBefore = before != 0;
  symbol = loaded;
  MakeNumFormat();
}

// ---- CExchangeRate

CExchangeRate::CExchangeRate(CLocale* aLocale) : CCustomCurrency(aLocale, 2, true) {}

CDBObject* CExchangeRate::Copy() { return new CExchangeRate(*this); }
std::unique_ptr<NumberPattern> CExchangeRate::Copy() const { return std::make_unique<CExchangeRate>(*this); }

// Not available is recognised by its bits: divided or multiplied it would
// become a tiny real amount.
double CExchangeRate::ConvertToLocal(double amount) const {
  return IsMoneyNA(amount) ? amount : MoneyQuotient(amount, rate);
}
// The rate counts foreign units per local unit, so 10 local at 0.8 is 8 foreign.
double CExchangeRate::ConvertToForeign(double amount) const {
  return IsMoneyNA(amount) ? amount : MoneyProduct(amount, rate);
}

bool IsUsableRate(double rate) { return !IsMoneyNA(rate) && std::isfinite(rate) && rate > 0; }

// Whatever comes in, rate ends up finite and positive, so ConvertToLocal never divides by zero.
// The refused value survives in rateAsRead for StoreDB.
void CExchangeRate::SetRate(double newRate) {
  needsRate = !IsUsableRate(newRate);
  rate = needsRate ? 1.0 : newRate;
  rateAsRead = newRate;
}

void CExchangeRate::StoreDB(CDBStream* stream) {
  CCustomCurrency::StoreDB(stream);
  // A rate the user has not given yet goes back as it came, so that every
  // reader of the file still sees that the currency needs one.
  stream->StoreDouble(needsRate ? rateAsRead : rate);
}

void CExchangeRate::LoadDB(CDBStream* stream) {
  CCustomCurrency::LoadDB(stream);
  double loaded = 1.0;
  stream->LoadDouble(&loaded);
  // Goes through SetRate so that a stored 0 converts at 1.0, is flagged, and is written back as 0.
  SetRate(loaded);
}

bool DifferentCurrencies(const NumberPattern* a, const NumberPattern* b) {
  if (!a && !b) return false;
  if (!a || !b) return true;
  return a->GetCurrencyBefore() != b->GetCurrencyBefore() || a->GetCurrencySymbol() != b->GetCurrencySymbol();
}
