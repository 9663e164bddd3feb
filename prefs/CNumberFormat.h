#pragma once
// Number formats: how money, prices, quantities, rates and percentages are
// written and read. A format is described by its integer places, fixed and
// optional decimals, grouping and currency symbol, built into the
// platform's number-format record with the locale's number parts, and then
// formats and parses with it, adding two things of its own: dropping
// trailing zeros, and a tolerant reading of typed text.
//
// The family shares one class tag. CCurrencyFormat shows the locale's
// currency; CCustomCurrency carries a currency of its own; CExchangeRate is
// a custom currency with a rate.

#include <memory>
#include <string>

#include "platform/intl/NumberFormat.h"
#include "store/objects/CDBObject.h"
#include "util/text/NumberFormatting.h"

class CLocale;

constexpr unsigned short kTagNumberFormat = 16722;
// A custom character that follows the locale's.
constexpr char32_t kLocaleChar = 0xFFFFFFFF;
// Stored forms of this version or older have no object part.
constexpr long kLastCurrencyWithoutObjectPart = 65;

class CNumberFormat : public CDBObject, public NumberPattern {
 public:
  // Null takes the current locale.
  CNumberFormat(CLocale* locale, short intDigits, short decimals, short optDecimals, bool trimZeros,
                bool thousands);
  CNumberFormat(const CNumberFormat& other);
  ~CNumberFormat() override;

  [[nodiscard]] CDBObject* Copy() override;
  [[nodiscard]] std::unique_ptr<NumberPattern> Copy() const override;

  // Stores the five values and rebuilds.
  void Define(short intDigits, short decimals, short optDecimals, bool trimZeros, bool thousands) override;
  // The not-available money value gives its text (string list 2007, 13)
  // and success; an error gives "Error " and the status. Never raises.
  virtual short Double2String(double number, std::string* text) const;
  // A best guess counts as read (0).
  virtual short String2Double(const char* text, double* number, bool clean) const;
  virtual void GetNumFormat(plat::NumFormatString* record, plat::NumberParts* parts) const;
  // Rebuilds the platform record; a string the platform rejects raises its
  // status with the message of string list 2001, 4.
  virtual void MakeNumFormat();
  // The format string the description gives.
  std::string FormatString() const;

  void SetHasCurrency(bool on) override;
  virtual bool GetHasCurrency() const { return hasCurrency; }
  std::string GetCurrencySymbol() const override;
  bool GetCurrencyBefore() const override;
  virtual char32_t GetNegChar() const;
  virtual char32_t GetThousChar() const;
  virtual char32_t GetDecChar() const;
  // A thousands character 0 also turns grouping off.
  virtual void SetCustomChars(char32_t neg, char32_t thousands, char32_t decimal);
  virtual bool GetLeadingZero() const;
  // Negatives with a minus sign (else in parentheses).
  virtual bool GetHasNeg() const;

  short GetIntDigits() const { return intDigits; }
  short GetDecimals() const { return decimals; }
  short GetOptDecimals() const { return optDecimals; }
  bool GetTrimZeros() const { return trimZeros; }
  bool GetThousands() const { return thousands; }
  CLocale* GetLocale() const { return locale; }

 protected:
  // What the platform wrote, trimmed (when the format trims) inside the
  // number's own digits: trailing zeros after the decimal point, then the
  // point, never left of it and never in the literal text around it. A
  // number left without any digit is written as "0".
  std::string TidyDigits(double number, const std::string& written) const;
  // Currency bits of the locale's settings record.
  unsigned char LocaleCurrencyBits() const;
  std::string LocaleSymbol() const;

  plat::NumFormatString format;
  plat::NumberParts parts;  // the locale's, with the custom characters
  short intDigits = 0;
  short decimals = 0;
  short optDecimals = 0;
  bool trimZeros = false;
  bool thousands = false;
  bool hasCurrency = false;
  CLocale* locale = nullptr;  // not owned
  char32_t decChar = kLocaleChar;
  char32_t thousChar = kLocaleChar;
  char32_t negChar = kLocaleChar;
};

// The locale's currency, grouped.
class CCurrencyFormat : public CNumberFormat {
 public:
  CCurrencyFormat(CLocale* locale, short optDecimals, bool trimZeros);
  CCurrencyFormat(const CCurrencyFormat&) = default;
  [[nodiscard]] CDBObject* Copy() override;
  [[nodiscard]] std::unique_ptr<NumberPattern> Copy() const override;
};

class CCustomCurrency : public CCurrencyFormat {
 public:
  CCustomCurrency(CLocale* locale, short optDecimals, bool trimZeros);
  CCustomCurrency(const CCustomCurrency&) = default;
  [[nodiscard]] CDBObject* Copy() override;
  [[nodiscard]] std::unique_ptr<NumberPattern> Copy() const override;

  std::string GetCurrencySymbol() const override { return static_cast<const char*>(symbol); }
  bool GetCurrencyBefore() const override { return currencyBefore; }
  // Each rebuilds only when the value changes.
  virtual void SetCurrencySymbol(const char* text);
  virtual void SetCurrencyBefore(bool before);

  void StoreDB(CDBStream* stream) override;
  void LoadDB(CDBStream* stream) override;

 protected:
  bool currencyBefore = true;
  CString symbol;
};

class CExchangeRate : public CCustomCurrency {
 public:
  explicit CExchangeRate(CLocale* locale = nullptr);
  CExchangeRate(const CExchangeRate&) = default;
  [[nodiscard]] CDBObject* Copy() override;
  [[nodiscard]] std::unique_ptr<NumberPattern> Copy() const override;

  // The symbol doubles as the currency code.
  CString GetCode() const { return symbol; }
  void SetCode(const char* code) { SetCurrencySymbol(code); }
  double GetRate() const { return rate; }
  // Whether the rate read or given was no usable rate, so the currency
  // converts at 1.0 until the user gives it one.
  bool NeedsRate() const { return needsRate; }
  // Foreign units per local unit. A rate that is no finite positive number
  // (0, which would divide by zero, a negative one, not-a-number, an
  // infinity, the not-available value) is refused: the currency converts
  // at 1.0 and needs a rate.
  void SetRate(double newRate);
  // In exact decimals, rounded once as money: 12.34 at 0.8 is 15.43.
  double ConvertToLocal(double amount) const;
  double ConvertToForeign(double amount) const;

  void StoreDB(CDBStream* stream) override;
  void LoadDB(CDBStream* stream) override;

 private:
  double rate = 1.0;
  bool needsRate = false;
  double rateAsRead = 1.0;  // what SetRate was given
};

// A finite positive number other than the not-available value.
bool IsUsableRate(double rate);

// False when both are absent, true when one is; else whether the symbols
// stand in different places or differ.
bool DifferentCurrencies(const NumberPattern* a, const NumberPattern* b);
