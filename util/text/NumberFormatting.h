#pragma once
// The locale's number formats as the number fields use them. The
// preferences layer, above the utilities, implements both classes (its
// locale and number-format classes) and installs its own with
// SetNumberFormatting; until then a default built on NumberSettings serves.
//
// Result codes of the conversions: 0 exact, 1 a best guess, 8 the value does
// not fit the format, anything else an error.

#include <memory>
#include <string>

// One number format: integer digits, decimals, optional further decimals,
// automatic decimals (following the value or the typed text), thousands
// separators, and a currency symbol shown or not.
class NumberPattern {
 public:
  virtual ~NumberPattern() = default;
  virtual void Define(short intDigits, short decimals, short optionalDecimals, bool automatic, bool thousands) = 0;
  [[nodiscard]] virtual std::unique_ptr<NumberPattern> Copy() const = 0;
  virtual void SetHasCurrency(bool shown) = 0;
  virtual std::string GetCurrencySymbol() const = 0;
  // Whether the symbol comes before the amount.
  virtual bool GetCurrencyBefore() const = 0;
};

class NumberFormatting {
 public:
  virtual ~NumberFormatting() = default;

  [[nodiscard]] virtual std::unique_ptr<NumberPattern> NewFormat(short intDigits, short decimals,
                                                                 short optionalDecimals, bool automatic,
                                                                 bool thousands) = 0;
  // Into `out` (UTF-8, at most 255 bytes).
  virtual short Double2StringFmt(double value, std::string* out, const NumberPattern& format) = 0;
  virtual short String2DoubleFmt(const char* text, double* value, const NumberPattern& format, bool strict) = 0;
  // The locale's default form: as many decimals as the value has, thousands separators.
  virtual std::string Double2String(double value, bool thousands) = 0;
  // The decimals follow the value / the typed text.
  virtual void BuildDefFmtNum(double value, NumberPattern* format, bool thousands) = 0;
  virtual void BuildDefFmtStr(const char* text, NumberPattern* format) = 0;
  virtual bool DifferentCurrencies(const NumberPattern& a, const NumberPattern& b) = 0;

  virtual short GetMoneyDecimals() = 0;
  // 13 integer digits, the money decimals, separators and the symbol.
  [[nodiscard]] virtual std::unique_ptr<NumberPattern> CurrencyFormat() = 0;
  // 13 integer digits, the money decimals, no separators, no symbol.
  [[nodiscard]] virtual std::unique_ptr<NumberPattern> PlainMoneyFormat() = 0;
};

enum : short {
  kFormatExact = 0,
  kFormatGuess = 1,
  kFormatOverflow = 8,
  kFormatBadText = 9,
  kFormatBadValue = 10,
};

// The one in use: the installed one, else the default on NumberSettings.
NumberFormatting& TheNumberFormatting();
// Not owned; null puts the default back.
void SetNumberFormatting(NumberFormatting* formatting);
