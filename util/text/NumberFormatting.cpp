/*
 * Turns doubles into text in the locale's style and back, and makes the patterns that steer both
 * directions. A pattern copies separators and currency symbol out of the number settings when it
 * is built, and the conversions read those copies, so a later change of settings leaves an
 * existing pattern as it was. The formatter object keeps no state of its own. Callers reach it
 * through TheNumberFormatting, which prefers an installed replacement; a pattern of another class
 * gets an error code from the conversions here.
 */
#include "util/text/NumberFormatting.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "util/text/NumberSettings.h"

namespace {

// Counts bytes of the finished text, with separators, sign and symbol included.
constexpr std::size_t kMaxText = 255;
// The separators are taken when the format is defined, so a format made
// before the locale changed still reads the text it wrote.
class DefaultPattern : public NumberPattern {
 public:
  // The currency is the locale's when the format is made; a format made
  // under another locale keeps that one's, as a custom currency does.
  DefaultPattern(short intDigits, short decimals, short optional, bool automatic, bool thousands)
      : symbol(GetNumberSettings().currencySymbol), before(GetNumberSettings().currencyBefore) {
    Define(intDigits, decimals, optional, automatic, thousands);
  }
  // Negative counts become 0, so that their sum can serve as a printf precision. Calling this
  // again takes the current separators, but symbol and before keep their values from construction.
  void Define(short i, short d, short o, bool a, bool t) override {
    intDigits = i;
    decimals = d < 0 ? 0 : d;
    optional = o < 0 ? 0 : o;
    automatic = a;
    thousands = t;
    const NumberSettings& s = GetNumberSettings();
    decimalSep = s.decimalSeparator;
    thousandsSep = s.thousandsSeparator;
  }
  // The copy keeps this pattern's separators and symbol, not those of the current settings.
  std::unique_ptr<NumberPattern> Copy() const override { return std::make_unique<DefaultPattern>(*this); }
  void SetHasCurrency(bool shown) override { currency = shown; }
  std::string GetCurrencySymbol() const override { return symbol; }
  bool GetCurrencyBefore() const override { return before; }

  short intDigits = 15;
  short decimals = 0;
  short optional = 0;
  bool automatic = false;
  bool thousands = true;
  bool currency = false;
  std::string symbol;
  bool before = true;
  std::string decimalSep = ".";
  std::string thousandsSep = ",";
};

const DefaultPattern* AsDefault(const NumberPattern& p) { return dynamic_cast<const DefaultPattern*>(&p); }

// Digits after the point of the shortest text that reads back as the value.
short ShortestDecimals(double value) {
  char buf[64];
  // Without a precision to_chars writes the shortest digits: 1.25 gives 2, 0.1 gives 1, and 5 has
  // no point and gives 0.
  const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
  const std::string_view s(buf, std::size_t(r.ptr - buf));
  const std::size_t point = s.find('.');
  return point == std::string_view::npos ? 0 : short(s.size() - point - 1);
}

// An empty prefix must not match: String2DoubleFmt would otherwise remove nothing for an empty
// separator and loop for ever.
bool StartsWith(std::string_view s, std::string_view p) { return !p.empty() && s.substr(0, p.size()) == p; }

class DefaultFormatting : public NumberFormatting {
 public:
  std::unique_ptr<NumberPattern> NewFormat(short i, short d, short o, bool a, bool t) override {
    return std::make_unique<DefaultPattern>(i, d, o, a, t);
  }

  // Formats the absolute value as digits, then puts grouping, symbol and sign around them: -1234.5
  // with two decimals and a leading $ goes from 1234.50 over 1,234.50 to -$1,234.50. *out is
  // written only when the answer is kFormatExact.
  short Double2StringFmt(double value, std::string* out, const NumberPattern& format) override {
    const DefaultPattern* p = AsDefault(format);
    if (!p) return kFormatBadValue;
    if (!std::isfinite(value)) return kFormatBadValue;
    // Required and optional places are printed together and surplus zeros cut afterwards. With 2
    // and 2, 1.5 prints as 1.5000 and is cut to 1.50, while 1.235 keeps its third decimal.
    const int places = p->decimals + p->optional;
    char buf[400];
    const int n = std::snprintf(buf, sizeof buf, "%.*f", places, std::fabs(value));
    // snprintf returns the length it needed, so a result of the buffer size or more means the
    // digits were cut off.
    if (n <= 0 || n >= int(sizeof buf)) return kFormatOverflow;
    std::string digits(buf, std::size_t(n));
    std::string whole = digits, fraction;
    if (const std::size_t point = digits.find('.'); point != std::string::npos) {
      whole = digits.substr(0, point);
      fraction = digits.substr(point + 1);
    }
    // Optional decimals show only as far as they are not zero.
    while (fraction.size() > std::size_t(p->decimals) && fraction.back() == '0') fraction.pop_back();
    // Tested after rounding: 999.999 with two decimals has become 1000.00 and counts four integer
    // digits.
    if (whole.size() > std::size_t(p->intDigits)) return kFormatOverflow;
    std::string grouped;
    for (std::size_t i = 0; i < whole.size(); ++i) {
      // A separator goes in where a multiple of three digits remains: for 1234567 that is before
      // the 2 and before the 5.
      if (p->thousands && i > 0 && (whole.size() - i) % 3 == 0) grouped += p->thousandsSep;
      grouped += whole[i];
    }
    // Looks at the rounded digits, so -0.004 with two decimals gives 0.00 without a minus sign.
    const bool zero = whole.find_first_not_of('0') == std::string::npos && fraction.find_first_not_of('0') == std::string::npos;
    std::string text = value < 0 && !zero ? "-" : "";
    if (p->currency && p->before) text += p->symbol;
    text += grouped;
    if (!fraction.empty()) text += p->decimalSep + fraction;
    if (p->currency && !p->before) text += " " + p->symbol;
    if (text.size() > kMaxText) return kFormatOverflow;
    *out = text;
    return kFormatExact;
  }

  // Rewrites the text as a plain number with a point and lets strtod read it. *value is set for
  // kFormatExact and kFormatGuess and left alone on an error.
  short String2DoubleFmt(const char* text, double* value, const NumberPattern& format, bool /*strict*/) override {
    const DefaultPattern* p = AsDefault(format);
    if (!p || !text) return kFormatBadText;
    std::string_view s(text);
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    std::string plain;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
      if (s.front() == '-') plain += '-';
      s.remove_prefix(1);
    }
    // The sign was taken first because Double2StringFmt writes it before the symbol, as in -$5.00.
    // The symbol is accepted on either side, whatever the pattern says.
    if (StartsWith(s, p->symbol)) s.remove_prefix(p->symbol.size());
    if (!p->symbol.empty() && s.size() >= p->symbol.size() && s.substr(s.size() - p->symbol.size()) == p->symbol) {
      s.remove_suffix(p->symbol.size());
      while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    }
    bool point = false, digit = false;
    std::size_t fractionDigits = 0;
    // Thousands separators are dropped wherever they stand before the decimal point, without a
    // check of the grouping: 1,2,3 reads as 123. After the point only digits are accepted.
    while (!s.empty()) {
      if (s.front() >= '0' && s.front() <= '9') {
        plain += s.front();
        digit = true;
        if (point) ++fractionDigits;
        s.remove_prefix(1);
      } else if (!point && StartsWith(s, p->decimalSep)) {
        plain += '.';
        point = true;
        s.remove_prefix(p->decimalSep.size());
      } else if (!point && StartsWith(s, p->thousandsSep)) {
        s.remove_prefix(p->thousandsSep.size());
      } else {
        return kFormatBadText;
      }
    }
    // Needed for empty text, which strtod would turn into 0 with end already at the terminator.
    if (!digit) return kFormatBadText;
    char* end = nullptr;
    const double v = std::strtod(plain.c_str(), &end);
    // A number too large for a double comes back from strtod as infinity and is refused here.
    if (!end || *end != '\0' || !std::isfinite(v)) return kFormatBadText;
    *value = v;
    // More decimals than the format keeps: read, but only as a best guess.
    if (!p->automatic && fractionDigits > std::size_t(p->decimals + p->optional)) return kFormatGuess;
    return kFormatExact;
  }

  std::string Double2String(double value, bool thousands) override {
    // The pattern is built for this one call and so uses the current separators. Any code but
    // exact, such as overflow at 18 integer digits, becomes empty text.
    DefaultPattern p(17, ShortestDecimals(value), 0, true, thousands);
    std::string out;
    return Double2StringFmt(value, &out, p) == kFormatExact ? out : std::string();
  }

  void BuildDefFmtNum(double value, NumberPattern* format, bool /*thousands*/) override {
    // Only the required decimals change; optional places and separators stay as the pattern had
    // them.
    if (auto* p = dynamic_cast<DefaultPattern*>(format)) p->decimals = std::isfinite(value) ? ShortestDecimals(value) : 0;
  }

  void BuildDefFmtStr(const char* text, NumberPattern* format) override {
    auto* p = dynamic_cast<DefaultPattern*>(format);
    if (!p || !text) return;
    const std::string_view s(text);
    // Counts the digits directly after the first decimal separator and stops at anything else:
    // 12.50 $ gives 2, and text without a separator gives 0.
    const std::size_t point = s.find(p->decimalSep);
    short count = 0;
    if (point != std::string_view::npos)
      for (std::size_t i = point + p->decimalSep.size(); i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) ++count;
    p->decimals = count;
  }

  bool DifferentCurrencies(const NumberPattern& a, const NumberPattern& b) override {
    // Compares the symbols alone; their position and the decimals play no part.
    return a.GetCurrencySymbol() != b.GetCurrencySymbol();
  }

  short GetMoneyDecimals() override { return GetNumberSettings().currencyPlaces; }

  std::unique_ptr<NumberPattern> CurrencyFormat() override {
    auto p = std::make_unique<DefaultPattern>(13, GetMoneyDecimals(), 0, false, true);
    p->currency = true;
    return p;
  }

  std::unique_ptr<NumberPattern> PlainMoneyFormat() override {
    return std::make_unique<DefaultPattern>(13, GetMoneyDecimals(), 0, false, false);
  }
};

DefaultFormatting gDefaultFormatting;
NumberFormatting* gFormatting = nullptr;

}  // namespace

// Looked up on each call, so a replacement takes effect at once. The installed object must live
// until it is replaced.
NumberFormatting& TheNumberFormatting() { return gFormatting ? *gFormatting : gDefaultFormatting; }

void SetNumberFormatting(NumberFormatting* formatting) { gFormatting = formatting; }
