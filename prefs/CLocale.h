#pragma once
// The system's view of the current regional settings: a copy of the
// platform's international settings and number parts, the region the
// office chose (its telephone dial code and default sales taxes), and the
// five number formats every money, number and percentage field uses. There
// is one locale; it tells its dependents when the formats were rebuilt
// (2005), when the platform's settings changed (2006) and when the day
// changed (2007). It is also the program's number formatting, installed in
// place of the utilities' default while it lives.

#include <array>
#include <memory>
#include <string>

#include "framework/core/CCollaborator.h"
#include "framework/core/CString.h"
#include "platform/intl/IntlSettings.h"
#include "prefs/CNumberFormat.h"
#include "util/dates/DateText.h"
#include "util/dates/DateTime.h"
#include "util/text/NumberFormatting.h"


constexpr long kNumberFormatsRebuilt = 2005;
constexpr long kIntlSettingsChanged = 2006;
constexpr long kCalendarDayChanged = 2007;

constexpr short kRegionCount = 7;
// Region flags (1 to 6).
enum : short {
  kRegionFlagStateLine = 1,   // default of user switch word 1, bit 0x4
  kRegionFlagLabels = 2,      // default of user switch word 1, bit 0x200000
  kRegionFlagNewCustomer = 3,
  kRegionFlagAddress = 4,
  kRegionFlagSeveralTaxes = 5,
  kRegionFlagExportTax = 6,
};

class CLocale : public CCollaborator, public NumberFormatting {
 public:
  // Region 0 with region 1's values; the formats built (forced).
  CLocale();
  ~CLocale() override;
  CLocale(const CLocale&) = delete;
  CLocale& operator=(const CLocale&) = delete;

  // The one locale, or null.
  static CLocale* Current();

  // The region's values over the constructor's.
  void InitLocalVars();
  // The region whose formats a locale name's territory uses ("en_GB": 1),
  // International for a territory of no region, 0 for a name without one.
  static short RegionOfLocale(const std::string& name);
  // Money and dates as the region writes them: when the desktop's locale
  // belongs to another region, the platform's settings become those of the
  // region's own locale (International and a region not chosen keep the
  // desktop's), and the formats follow.
  void UseRegionFormats();
  // Reads the platform's settings and rebuilds the formats.
  void SetCurrentEnvironment(bool force);
  void ResumeApp() { SetCurrentEnvironment(false); }

  // "International" for 0 and any number outside 1 to 7.
  static std::string GetLocaleName(short region);
  void GetLocaleName(StringPtr name, short region);

  short GetRegion() const { return region; }
  void SetRegion(short r) { region = r; }
  bool GetRegionFlag(short flag) const;
  void SetRegionFlag(short flag, bool on);
  double GetTaxRate(short which) const { return which == 2 ? taxRate2 : taxRate1; }
  const CString& GetTaxName(short which) const { return which == 2 ? taxName2 : taxName1; }
  const CString& GetTaxCode(short which) const { return which == 2 ? taxCode2 : taxCode1; }
  const CString& GetSpecialTaxCode() const { return specialTaxCode; }
  const CString& GetDialCode() const { return dialCode; }
  const CString& GetExportTaxCode() const { return exportTaxCode; }
  const CString& GetExportTaxName() const { return exportTaxName; }
  LongDateTime GetTodayStart() const { return todayStart; }

  const plat::Intl0Rec& GetIntl() const { return intl; }
  const plat::NumberParts& GetParts() const { return parts; }

  // In a buffer valid until the next call.
  const char* Date2CString(LongDateTime date, DateForm form);
  void GetDateFormat(char32_t* separator, short* order) const;
  void GetTimeFormat(char32_t* separator, short* cycle, std::string* morning, std::string* evening) const;
  short GetCurrencyPlaces() const { return currencyPlaces; }
  char32_t GetPercentFormat() const { return parts.percent; }

  // Weeks start on Monday; week 1 holds the year's first Thursday, and the
  // days of a year before its week 1 count as week 1.
  static LongDateTime WeekNum2Date(short week, short year);
  static short Date2WeekNum(LongDateTime date);

  // ---- Formatting and parsing on the shared formats; each answers the
  // platform's status (0 success).
  short Money2String(double amount, std::string* text, bool withSymbol);
  short Dec2PcntStr(double fraction, std::string* text, bool withSign);
  short Double2String(double number, std::string* text, bool thousands);
  // Empty on error; valid until the next call.
  const char* Double2CString(double number, bool thousands);
  const char* Money2CString(double amount, bool withSymbol);
  short String2Double(const char* text, double* number);
  short String2Money(const char* text, double* amount) { return String2Double(text, amount); }

  CNumberFormat* GetCurrencyFormat() { return currencyFormat.get(); }
  CNumberFormat* GetPriceCurrencyFormat() { return priceCurrencyFormat.get(); }
  CNumberFormat* GetMoneyFormat() { return moneyFormat.get(); }
  CNumberFormat* GetPercentFormatObject() { return percentFormat.get(); }
  CNumberFormat* GetGeneralFormat() { return generalFormat.get(); }

  // ---- NumberFormatting: the number fields format through these.
  [[nodiscard]] std::unique_ptr<NumberPattern> NewFormat(short intDigits, short decimals, short optionalDecimals,
                                                         bool automatic, bool thousands) override;
  short Double2StringFmt(double value, std::string* out, const NumberPattern& format) override;
  short String2DoubleFmt(const char* text, double* value, const NumberPattern& format, bool clean) override;
  std::string Double2String(double value, bool thousands) override;
  // Sizes a format for the number (or the typed text), trimming on.
  void BuildDefFmtNum(double value, NumberPattern* format, bool thousands) override;
  void BuildDefFmtStr(const char* text, NumberPattern* format) override;
  bool DifferentCurrencies(const NumberPattern& a, const NumberPattern& b) override;
  short GetMoneyDecimals() override { return currencyPlaces; }
  [[nodiscard]] std::unique_ptr<NumberPattern> CurrencyFormat() override;
  [[nodiscard]] std::unique_ptr<NumberPattern> PlainMoneyFormat() override;

 protected:
  // Fills the utilities' number and date settings from the copies.
  void PublishSettings();
  void BuildFormats();
  // The digits of a number's text before the locale's decimal point.
  long IntDigitsOf(const char* text) const;

  plat::Intl0Rec intl;
  plat::NumberParts parts;          // with clashing quotes replaced
  plat::NumberParts platformParts;  // as the platform gave them
  short region = 0;
  LongDateTime todayStart = 0;
  CString dateText, moneyText, numberText;
  std::unique_ptr<CCurrencyFormat> currencyFormat;
  std::unique_ptr<CCurrencyFormat> priceCurrencyFormat;
  std::unique_ptr<CNumberFormat> moneyFormat;
  std::unique_ptr<CNumberFormat> percentFormat;
  std::unique_ptr<CNumberFormat> generalFormat;
  // String2Double's formats, by the count of digits before the decimal
  // point; emptied whenever the formats are rebuilt.
  std::array<std::unique_ptr<CNumberFormat>, 16> parseFormats;
  short currencyPlaces = 2;
  double taxRate1 = 0.175;
  double taxRate2 = 0;
  CString taxName1 = "VAT", taxName2;
  CString taxCode1 = "N", taxCode2;
  CString specialTaxCode = "*";
  CString dialCode = "44";
  CString exportTaxCode, exportTaxName;
  std::array<unsigned char, 6> regionFlags{1, 1, 1, 1, 0, 0};
};

// The characters that stand in for quote tokens equal to a separator.
constexpr char32_t kReplacedLeftQuote = U'\u00F2';
constexpr char32_t kReplacedRightQuote = U'\u00F4';
