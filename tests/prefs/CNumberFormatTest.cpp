/*
 * Checks the texts made from numbers, money, rates, percentages and dates, reading them back, and
 * the stored forms of exchange rates. The fixture keeps one CLocale for the length of a test; a
 * test changes the platform's settings and calls ResumeApp, and formats built on that locale
 * afterwards follow the new settings. The export functions take their choices from the global
 * gExportFormats instead, which can own a format built on the locale. Tests that change this
 * global reset it before they end, while the locale still exists.
 */
#include "prefs/CNumberFormat.h"

#include <functional>
#include <memory>
#include <string>

#include "prefs/CLocale.h"
#include "prefs/ExportTexts.h"
#include "store/stream/CDBStream.h"
#include "tests/prefs/PrefsFixture.h"
#include "util/dates/DateText.h"
#include "util/text/NumberSettings.h"
#include "util/text/NumberText.h"

namespace prefstest {
namespace c_number_format_test {

// Gives each test a live locale inside the set-up and tear-down of PrefsTest. The formats get it
// as a plain pointer, so they must not be used after TearDown.
class NumberFormatTest : public PrefsTest {
 protected:
  void SetUp() override {
    PrefsTest::SetUp();
    locale = std::make_unique<CLocale>();
  }
  void TearDown() override {
    // Dropped by hand, since the member would otherwise live until the fixture's destructor, after
    // PrefsTest::TearDown had already run.
    locale.reset();
    PrefsTest::TearDown();
  }
  // Settings whose negatives stand in parentheses.
  void UseParentheses() {
    // Starts from a default record, so calling this also discards other Intl settings the test had
    // made.
    plat::Intl0Rec rec;
    rec.currFmt &= static_cast<unsigned char>(~plat::kCurrMinusSign);
    plat::SetIntlSettings(rec);
    locale->ResumeApp();
  }
  std::unique_ptr<CLocale> locale;
};

TEST_F(NumberFormatTest, TheDescriptionGivesTheFormatString) {
  struct Case {
    short intDigits, decimals, optional;
    bool thousands, currency, parentheses, symbolAfter;
    const char* format;
  };
  // The part after the semicolon is for negatives. Digits are counted without separators, so 7
  // gives #,###,##0, and optional decimals add # after the zeros, but only where there are fixed
  // decimals: 0 and 3 give none. A currency symbol stands in quotes with its space, outside the
  // minus sign when it comes first and inside the parentheses when it comes last.
  const Case cases[] = {
      {7, 2, 0, true, false, false, false, "#,###,##0.00;-#,###,##0.00"},
      {7, 0, 0, false, false, false, false, "######0;-######0"},
      {6, 2, 2, true, false, false, false, "###,##0.00##;-###,##0.00##"},
      {5, 0, 3, true, false, false, false, "##,##0;-##,##0"},
      {12, 2, 0, true, true, false, false,
       "\u2018$ \u2019###,###,###,##0.00;\u2018$ \u2019-###,###,###,##0.00"},
      {4, 2, 0, true, false, true, false, "#,##0.00;(#,##0.00)"},
      {4, 2, 0, false, true, true, true, "###0.00\u2018 kr\u2019;(###0.00\u2018 kr\u2019)"},
  };
  for (const Case& c : cases) {
    plat::Intl0Rec rec;
    if (c.parentheses) rec.currFmt &= static_cast<unsigned char>(~plat::kCurrMinusSign);
    if (c.symbolAfter) {
      rec.currFmt &= static_cast<unsigned char>(~plat::kCurrSymbolFirst);
      rec.currSym = "kr";
    }
    plat::SetIntlSettings(rec);
    locale->ResumeApp();
    // Built after ResumeApp, so that the description meets the settings of this case and not those
    // of the one before.
    CNumberFormat format(locale.get(), c.intDigits, c.decimals, c.optional, false, c.thousands);
    format.SetHasCurrency(c.currency);
    EXPECT_EQ(format.FormatString(), c.format) << c.intDigits << " " << c.format;
  }
}

TEST_F(NumberFormatTest, WritesTrimsAndReadsNumbers) {
  std::string text;
  // A result of 0 means success, and the last argument asks for thousands separators.
  ASSERT_EQ(locale->Double2String(1234.5, &text, true), 0);
  EXPECT_EQ(text, "1,234.5");
  ASSERT_EQ(locale->Double2String(1234.5, &text, false), 0);
  EXPECT_EQ(text, "1234.5");
  ASSERT_EQ(locale->Double2String(0, &text, true), 0);
  EXPECT_EQ(text, "0");
  ASSERT_EQ(locale->Double2String(-12.5, &text, false), 0);
  EXPECT_EQ(text, "-12.5") << "a minus-sign format";

  CNumberFormat sized(locale.get(), 15, 0, 0, false, true);
  struct Sizing {
    double number;
    short places, decimals;
  };
  // Places and decimals add up to 15 in each row. Places are not a plain digit count: 99.9 gets 3
  // and 100 gets 4, yet 1234.5 also gets 4, and zero or a fraction gets 1.
  for (const Sizing& s : {Sizing{0, 1, 14}, Sizing{100, 4, 11}, Sizing{1234.5, 4, 11}, Sizing{0.25, 1, 14},
                          Sizing{99.9, 3, 12}}) {
    locale->BuildDefFmtNum(s.number, &sized, true);
    EXPECT_EQ(sized.GetIntDigits(), s.places) << s.number;
    EXPECT_EQ(sized.GetDecimals(), s.decimals) << s.number;
    // With up to 14 decimals in the format, a number like 1234.5 would trail zeros if they were
    // not trimmed.
    EXPECT_TRUE(sized.GetTrimZeros());
  }
  // The comma is not counted as a digit: five whole digits leave 15 - 5 = 10 decimals. A text that
  // starts with the point still gets one place.
  locale->BuildDefFmtStr("12,345.6", &sized);
  EXPECT_EQ(sized.GetIntDigits(), 5);
  EXPECT_EQ(sized.GetDecimals(), 10);
  locale->BuildDefFmtStr(".5", &sized);
  EXPECT_EQ(sized.GetIntDigits(), 1);
  EXPECT_EQ(sized.GetDecimals(), 14);

  // From here to the end of the test negatives are written in parentheses, yet the reads below
  // must accept "-7" as well as "(1,234.00)".
  UseParentheses();
  ASSERT_EQ(locale->Double2String(-12.5, &text, false), 0);
  EXPECT_EQ(text, "(12.5)") << "trimming keeps the closing parenthesis";
  CCurrencyFormat money(locale.get(), 0, true);
  ASSERT_EQ(money.Double2String(-12.5, &text), 0);
  EXPECT_EQ(text, "$ (12.5)") << "the symbol before the parenthesis";
  // Trimming removes the decimals of 100.00 and must stop there; going on would turn 100 into 1.
  ASSERT_EQ(money.Double2String(100, &text), 0);
  EXPECT_EQ(text, "$ 100") << "never past the decimal point";

  struct Read {
    const char* text;
    double value;
  };
  // Reading takes the number at the front and drops what follows, so "12abc" is 12, and it passes
  // over a currency symbol before the digits.
  for (const Read& r : {Read{"(1,234.00)", -1234}, Read{"12abc", 12}, Read{"$ 3.50", 3.5}, Read{"-7", -7},
                        Read{"1,234.5678", 1234.5678}}) {
    double value = 0;
    EXPECT_EQ(locale->String2Double(r.text, &value), 0) << r.text;
    EXPECT_DOUBLE_EQ(value, r.value) << r.text;
  }
  double value = 99;
  EXPECT_NE(locale->String2Double("abc", &value), 0);
  EXPECT_EQ(value, 99) << "a failed read changes nothing";
}

// Reading reuses a format per count of whole digits; new settings must
// reach the reuse as they reached every read before.
TEST_F(NumberFormatTest, ReadingFollowsChangedSeparators) {
  double value = 0;
  // These two reads leave formats for four whole digits and for one. The reads after the change
  // have the same counts, so a format kept from the old settings would be used again and misread
  // "1.234,5" or "(7)".
  ASSERT_EQ(locale->String2Double("1,234.5", &value), 0);
  EXPECT_DOUBLE_EQ(value, 1234.5);
  ASSERT_EQ(locale->String2Double("-7", &value), 0);
  EXPECT_DOUBLE_EQ(value, -7);

  plat::Intl0Rec rec;
  rec.decimalPt = U',';
  rec.thousSep = U'.';
  rec.currFmt &= static_cast<unsigned char>(~plat::kCurrMinusSign);
  plat::SetIntlSettings(rec);
  locale->ResumeApp();
  struct Read {
    const char* text;
    double value;
  };
  for (const Read& r : {Read{"1.234,5", 1234.5}, Read{"(7)", -7}, Read{"2,75", 2.75}, Read{"0,5", 0.5}}) {
    value = 0;
    EXPECT_EQ(locale->String2Double(r.text, &value), 0) << r.text;
    EXPECT_DOUBLE_EQ(value, r.value) << r.text;
  }
  // The general format, built per value, still writes after the reads.
  std::string text;
  ASSERT_EQ(locale->Double2String(1234.5, &text, true), 0);
  EXPECT_EQ(text, "1.234,5");
}

TEST_F(NumberFormatTest, NotAvailableAndErrorsHaveTheirTexts) {
  std::string text;
  // A value that is not available is no error: the result is 0 and the text is the one for such
  // values.
  EXPECT_EQ(locale->Money2String(MONEY_VALUE_NA, &text, true), 0);
  EXPECT_EQ(text, Text(2007, 13));
  CNumberFormat small(locale.get(), 3, 0, 0, false, false);
  // Five digits do not fit a format of three. The text is written on failure too, so it holds a
  // message and not the number from an earlier call.
  EXPECT_EQ(small.Double2String(12345, &text), plat::kNumFormatOverflow);
  EXPECT_EQ(text, Text(2040, 3) + "8");
  EXPECT_STREQ(locale->Double2CString(1e300, true), "") << "too long to write: empty, no failure";
  // The value is a fraction, multiplied by 100 for the text; unlike the general number format,
  // this one keeps both decimals.
  ASSERT_EQ(locale->Dec2PcntStr(0.175, &text, true), 0);
  EXPECT_EQ(text, "17.50 %");
}

TEST_F(NumberFormatTest, ExchangeRatesAndCurrencies) {
  CExchangeRate rate(locale.get());
  EXPECT_EQ(rate.GetRate(), 1.0);
  rate.SetRate(0);
  EXPECT_EQ(rate.GetRate(), 1.0) << "0 would divide by zero";
  rate.SetRate(2);
  // The rate is foreign units per local unit, so going to local divides, 10 / 2 = 5, and going to
  // foreign multiplies.
  EXPECT_EQ(rate.ConvertToLocal(10), 5);
  EXPECT_EQ(rate.ConvertToForeign(10.005), 20.01);
  EXPECT_TRUE(IsMoneyNA(rate.ConvertToLocal(MONEY_VALUE_NA))) << "not available stays so";
  EXPECT_TRUE(IsMoneyNA(rate.ConvertToForeign(MONEY_VALUE_NA)));
  rate.SetCode("EUR");
  EXPECT_EQ(rate.GetCurrencySymbol(), "EUR");

  CCustomCurrency local(locale.get(), 0, false);
  CCurrencyFormat plain(locale.get(), 0, false);
  // Two missing formats count as the same currency and one missing as different. The class does
  // not matter: a custom and a plain format with equal symbol and place are the same.
  EXPECT_FALSE(DifferentCurrencies(nullptr, nullptr));
  EXPECT_TRUE(DifferentCurrencies(&local, nullptr));
  EXPECT_FALSE(DifferentCurrencies(&local, &plain));
  EXPECT_TRUE(locale->DifferentCurrencies(rate, plain));
  local.SetCurrencyBefore(false);
  EXPECT_TRUE(DifferentCurrencies(&local, &plain)) << "the symbol's place counts too";
  // The const view selects the const Copy, which returns an owning NumberPattern pointer. The cast
  // below throws if the copy lost its own class.
  std::unique_ptr<NumberPattern> copy = std::as_const(rate).Copy();
  EXPECT_EQ(copy->GetCurrencySymbol(), "EUR");
  EXPECT_EQ(dynamic_cast<CExchangeRate&>(*copy).GetRate(), 2);
}

// Stored forms of versions 65 (no object part), 66 and 80, whole and cut
// at every byte: whole ones read back, cut ones fail with 7 and leave the
// object as it was.
TEST_F(NumberFormatTest, StoredCurrenciesAndRatesReadBackAndRefuseCutData) {
  for (long version : {65L, 66L, 80L}) {
    SCOPED_TRACE(version);
    CDBStream out(version);
    CExchangeRate rate(locale.get());
    rate.SetCode("SEK");
    // The settings put the symbol first, so a load that skipped this flag would leave true and be
    // noticed.
    rate.SetCurrencyBefore(false);
    rate.SetRate(10.5);
    if (version > kLastCurrencyWithoutObjectPart) {
      rate.StoreDB(&out);
    } else {
      // The version 65 form is written by hand as the flag for the symbol's place, the symbol and
      // the rate, in that order.
      out.StoreBoolean(false);
      out.StoreCString("SEK");
      out.StoreDouble(10.5);
    }
    const long length = out.GetStoredLength();
    // Unlike a loop over cuts alone, this one includes the full length, which is the single round
    // that must load. Each round gets a new object, so no earlier load can supply missing values.
    for (long cut = 4; cut <= length; ++cut) {
      CDBStream in(*out.GetDBHandle(), cut);
      CExchangeRate loaded(locale.get());
      if (cut == length) {
        loaded.LoadDB(&in);
        EXPECT_EQ(loaded.GetCurrencySymbol(), "SEK");
        EXPECT_FALSE(loaded.GetCurrencyBefore());
        EXPECT_EQ(loaded.GetRate(), 10.5);
        std::string text;
        ASSERT_EQ(loaded.Double2String(3, &text), 0);
        EXPECT_EQ(text, "3 SEK") << "rebuilt after loading; trimmed inside the digits, the symbol kept";
      } else {
        try {
          loaded.LoadDB(&in);
          ADD_FAILURE() << "read from " << cut << " of " << length << " bytes";
        } catch (const CException& e) {
          EXPECT_EQ(e.Code(), kFailEndOfData);
        }
      }
    }
  }
}

TEST_F(NumberFormatTest, ExportTextsFollowTheExportSettings) {
  // The global may still hold choices from another test, and the first checks need the state with
  // nothing set: two decimals and no thousands separator for money.
  gExportFormats = {};
  EXPECT_STREQ(MakeExportMoneyString(MONEY_VALUE_NA), "");
  EXPECT_STREQ(MakeExportMoneyString(1234.5), "1234.50");
  EXPECT_STREQ(MakeExportNumberString(1234.5), "1234.5");
  gExportFormats.percentTimes100 = true;
  EXPECT_STREQ(MakeExportPercentageString(0.175), "17.5");
  gExportFormats.moneySet = true;
  gExportFormats.moneyFormat = std::make_unique<CCurrencyFormat>(locale.get(), 0, false);
  EXPECT_STREQ(MakeExportMoneyString(1234.5), "$ 1,234.50");

  const LongDateTime date = LongDateToSeconds(2004, 3, 5);
  struct Case {
    const char* pattern;
    const char* text;
  };
  gExportFormats.dateSet = true;
  // The count of a letter sets the width: a single D or M has no leading zero, one Y gives the
  // last digit of 2004, two give 04, and six pad the year to 002004.
  for (const Case& c : {Case{"YYYY-MM-DD", "2004-03-05"}, Case{"D/M/Y", "5/3/4"}, Case{"DD/MM/YY", "05/03/04"},
                        Case{"YYYYYY", "002004"}}) {
    gExportFormats.datePattern = c.pattern;
    EXPECT_STREQ(MakeExportDateString(date), c.text) << c.pattern;
  }
  gExportFormats.datePattern = "1";
  EXPECT_EQ(std::string(MakeExportDateString(date)), GetMyDateString(date, 1)) << "a digit names a date style";
  // Also needed before TearDown, because the money format owned by the global was built on the
  // fixture's locale. Without a pattern set, dates use style 1.
  gExportFormats = {};
  EXPECT_EQ(std::string(MakeExportDateString(date)), GetMyDateString(date, 1));
}

// Number and date texts as the settings ask for them, each case with
// settings of its own: trimming stays inside the number's digits (never in
// a currency symbol), zero is "0" without a leading zero, an empty
// separator is no character, and the date switches and orders are used.
TEST_F(NumberFormatTest, NumberAndDateTextsFollowEverySetting) {
  using Settings = std::function<void(plat::Intl0Rec&)>;
  // The bit operators give an int, which is brought back to the record's byte type here.
  const auto bits = [](plat::UInt8 on) { return static_cast<plat::UInt8>(on); };
  const Settings wholeMoney = [&](plat::Intl0Rec& r) { r.currFmt = bits(r.currFmt & ~plat::kCurrTrailingDecimals); };
  const Settings noLeadingZero = [&](plat::Intl0Rec& r) { r.currFmt = bits(r.currFmt & ~plat::kCurrLeadingZero); };
  // Returns a setter to be run later, so it copies order and format; references to these
  // parameters would dangle once this call returned. Orders 3, 4 and 5 stand for month-year-day,
  // day-year-month and year-day-month in the table.
  const auto dates = [&](plat::UInt8 order, plat::UInt8 format) {
    return Settings([=](plat::Intl0Rec& r) {
      r.dateOrder = order;
      r.shrtDateFmt = format;
    });
  };
  const plat::UInt8 allDigits = bits(plat::kDateCentury | plat::kDateDayLeadingZero | plat::kDateMonthLeadingZero);
  // Trims, because of the true, and builds the format at the time of the call, so it must run
  // after the case's settings are in force.
  const auto currency = [this](const char* symbol, bool before, double amount) {
    CCustomCurrency format(locale.get(), 0, true);
    format.SetCurrencySymbol(symbol);
    format.SetCurrencyBefore(before);
    std::string text;
    EXPECT_EQ(format.Double2String(amount, &text), 0);
    return text;
  };
  const LongDateTime march5 = LongDateToSeconds(2004, 3, 5);
  const auto shortDate = [march5] { return MyLongDateString(march5, kShortDate); };
  // The text is a function and not a string, since it may only be worked out after the loop has
  // applied the settings.
  struct Case {
    const char* what;
    Settings settings;
    std::function<std::string()> text;
    std::string expected;
  };
  // "Fr." and "kr." contain a point themselves. With whole money "Fr. 100" has no other, so
  // trimming that looked for a decimal point in the whole text would find the symbol's and eat the
  // zeros of 100.
  const Case cases[] = {
      {"Fr. before 100, whole money", wholeMoney, [&] { return currency("Fr.", true, 100); }, "Fr. 100"},
      {"Fr. before 2500, whole money", wholeMoney, [&] { return currency("Fr.", true, 2500); }, "Fr. 2,500"},
      {"kr. after 12.5", {}, [&] { return currency("kr.", false, 12.5); }, "12.5 kr."},
      {"kr. after 12", {}, [&] { return currency("kr.", false, 12); }, "12 kr."},
      {"zero, no leading zero", noLeadingZero, [&] { return locale->Double2String(0, true); }, "0"},
      {"zero exported as a number", noLeadingZero, [] { return std::string(MakeExportNumberString(0)); }, "0"},
      {"zero exported as a percentage", noLeadingZero, [] { return std::string(MakeExportPercentageString(0)); },
       "0"},
      {"a rate of zero", noLeadingZero,
       [&] {
         CExchangeRate rate(locale.get());
         rate.SetCode("USD");
         std::string text;
         rate.Double2String(0, &text);
         return text;
       },
       "USD 0"},
      {"a half, no leading zero", noLeadingZero, [&] { return locale->Double2String(0.5, true); }, ".5"},
      {"empty date separator", [&](plat::Intl0Rec& r) { dates(plat::kDateOrderYMD, allDigits)(r), r.dateSep = 0; },
       shortDate, "20040305"},
      {"empty time separator",
       [](plat::Intl0Rec& r) {
         // Zero stands for an empty separator. In the 24-hour cycle, 14 hours and 30 minutes after
         // midnight then reads "1430".
         r.timeSep = 0;
         r.timeCycle = plat::kTimeCycle24;
       },
       [march5] { return MyLongTimeString(march5 + 14 * 3600 + 30 * 60, false); }, "1430"},
      {"empty thousands separator", [](plat::Intl0Rec& r) { r.thousSep = 0; },
       [] { return GetNumberSettings().thousandsSeparator; }, ""},
      {"two-digit year", dates(plat::kDateOrderMDY, 0), shortDate, "3/5/04"},
      {"the month's leading zero alone", dates(plat::kDateOrderMDY, plat::kDateMonthLeadingZero), shortDate,
       "03/5/04"},
      {"the day's leading zero alone", dates(plat::kDateOrderDMY, bits(plat::kDateCentury | plat::kDateDayLeadingZero)),
       shortDate, "05/3/2004"},
      {"order 3, month year day", dates(3, plat::kDateCentury), shortDate, "3/2004/5"},
      {"order 4, day year month", dates(4, plat::kDateCentury), shortDate, "5/2004/3"},
      {"order 5, year day month", dates(5, plat::kDateCentury), shortDate, "2004/5/3"},
      {"export pattern Day D", {},
       [march5] {
         // Set and reset within the case, so later rounds see no export pattern. Letters other
         // than the pattern's pass through, and the two D's share the digits of 05, the first
         // giving 0 and the last 5.
         gExportFormats.dateSet = true;
         gExportFormats.datePattern = "Day D";
         std::string text = MakeExportDateString(march5);
         gExportFormats = {};
         return text;
       },
       "0ay 5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts again from the US settings, so one case's change cannot reach the next.
    plat::Intl0Rec rec = USSettings();
    // Cases with {} hold an empty function, and calling that would throw.
    if (c.settings) c.settings(rec);
    plat::SetIntlSettings(rec);
    locale->ResumeApp();
    const std::string text = c.text();
    EXPECT_EQ(text, c.expected);
    // A separator of 0 copied into the text as a character would leave a NUL byte, which could go
    // unnoticed on a screen.
    EXPECT_EQ(text.find('\0'), std::string::npos) << "no NUL byte";
  }
}

}  // namespace c_number_format_test
}  // namespace prefstest
