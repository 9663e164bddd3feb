/*
 * Checks how a locale turns a region and the platform's settings into tax values, week numbers,
 * formats and notices. Settings are not passed to the locale: a test puts them in place through
 * plat, then constructs a CLocale or calls ResumeApp on a live one, which picks them up. When they
 * changed, ResumeApp rebuilds the formats and tells its dependents, and a Notices object records
 * the reasons in order. Settings changed after either call stay unseen until the next ResumeApp.
 */
#include "prefs/CLocale.h"

#include <unicode/gregocal.h>

#include <memory>

#include "framework/core/CException.h"
#include "framework/core/PStrings.h"
#include "platform/text/Utf8.h"
#include "prefs/CNumberFormat.h"
#include "tests/prefs/PrefsFixture.h"
#include "util/dates/DateSettings.h"
#include "util/text/NumberFormatting.h"
#include "util/text/NumberSettings.h"

namespace prefstest {
namespace c_locale_test {

using LocaleTest = PrefsTest;

TEST_F(LocaleTest, RegionsGiveTheirNamesDialCodesTaxesAndFlags) {
  struct Case {
    short region;
    const char* name;
    const char* dial;
    const char* tax1Name;
    double tax1Rate;
    const char* tax2Code;
    const char* special;
    const char* exportCode;
    unsigned char flags[6];
  };
  // Regions 0 and 7 both lie outside the named ones but differ: 0 has the United Kingdom's values
  // under the name International, while 7 gets dial code 99 and a 10 percent sales tax.
  const Case cases[] = {
      {0, "International", "44", "VAT", 0.175, "", "*", "", {1, 1, 1, 1, 0, 0}},
      {1, "United Kingdom", "44", "VAT", 0.175, "", "*", "", {1, 1, 1, 1, 0, 0}},
      {2, "United States/Canada", "01", "Sales Tax", 0.10, "", "*", "", {1, 0, 1, 0, 1, 0}},
      {3, "New Zealand", "64", "GST", 0.125, "", "*", "", {1, 1, 0, 0, 0, 0}},
      {4, "Australia", "61", "Sales Tax", 0.22, "", "E", "", {1, 1, 1, 0, 1, 0}},
      {5, "Republic of Ireland", "353", "VAT", 0.21, "S", "*", "", {1, 1, 1, 1, 1, 0}},
      {6, "Sverige", "46", "Moms", 0.25, "", "*", "EU", {0, 1, 0, 0, 0, 1}},
      {7, "International", "99", "Sales Tax", 0.10, "", "*", "", {1, 1, 1, 0, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.region);
    CLocale locale;
    // The region comes first, since InitLocalVars fills in the values for the region set at that
    // moment.
    locale.SetRegion(c.region);
    locale.InitLocalVars();
    EXPECT_EQ(CLocale::GetLocaleName(c.region), c.name);
    EXPECT_STREQ(locale.GetDialCode(), c.dial);
    EXPECT_STREQ(locale.GetTaxCode(1), "N");
    EXPECT_STREQ(locale.GetTaxName(1), c.tax1Name);
    EXPECT_DOUBLE_EQ(locale.GetTaxRate(1), c.tax1Rate);
    EXPECT_STREQ(locale.GetTaxCode(2), c.tax2Code);
    EXPECT_STREQ(locale.GetSpecialTaxCode(), c.special);
    EXPECT_STREQ(locale.GetExportTaxCode(), c.exportCode);
    // Flags are numbered from 1 and the array from 0, hence f - 1.
    for (short f = 1; f <= 6; ++f) EXPECT_EQ(locale.GetRegionFlag(f), c.flags[f - 1] != 0) << "flag " << f;
  }
  // Ireland is the one row with a code for tax 2, so the name and rate of that tax are checked
  // here.
  CLocale ireland;
  ireland.SetRegion(5);
  ireland.InitLocalVars();
  EXPECT_STREQ(ireland.GetTaxName(2), "VAT-S");
  EXPECT_DOUBLE_EQ(ireland.GetTaxRate(2), 0.125);
  CLocale sweden;
  sweden.SetRegion(6);
  sweden.InitLocalVars();
  EXPECT_STREQ(sweden.GetExportTaxName(), "Export");
  Str255 name;
  // The argument decides and not the locale's own region: 99 falls back to International even on a
  // Swedish locale.
  sweden.GetLocaleName(name, 99);
  EXPECT_EQ(plat::PStringView(name), "International");
}

// Every day of 1990 to 2040 against ICU's calendar set to ISO weeks: equal,
// except the days before a year's week 1, which count as week 1.
TEST_F(LocaleTest, WeekNumbersFollowTheWeekThatHoldsTheFirstThursday) {
  UErrorCode status = U_ZERO_ERROR;
  // The calendar adopts the time zone object, so nothing here deletes it.
  icu::GregorianCalendar calendar(icu::TimeZone::createTimeZone("UTC"), status);
  ASSERT_TRUE(U_SUCCESS(status));
  calendar.setFirstDayOfWeek(UCAL_MONDAY);
  // Four days of January are enough to make a week number 1, which is the same as saying that it
  // holds the year's first Thursday.
  calendar.setMinimalDaysInFirstWeek(4);
  int checked = 0;
  for (int year = 1990; year <= 2040; ++year) {
    // The day is counted from 1 January and runs past the month, so day 32 means 1 February. The
    // loop ends when the date falls into the next year, which handles leap years without a table.
    for (int day = 1;; ++day) {
      const LongDateTime date = LongDateToSeconds(year, 1, day, 12);
      if (MyLongSecondsToDate(date).year != year) break;
      calendar.clear();
      calendar.set(year, UCAL_JANUARY, day, 12, 0, 0);
      const int iso = calendar.get(UCAL_WEEK_OF_YEAR, status);
      // For 1 January 2016 ICU answers 53 and the locale 1. The limit to the first seven days
      // leaves the real weeks 52 and 53 of late December alone.
      const int expected = (day <= 7 && iso >= 52) ? 1 : iso;
      ASSERT_EQ(CLocale::Date2WeekNum(date), expected) << year << " day " << day;
      ++checked;
    }
  }
  // The 51 years hold 18628 days, so a loop that broke off early would fail here.
  EXPECT_GT(checked, 18000);
  EXPECT_EQ(CLocale::WeekNum2Date(1, 2016), LongDateToSeconds(2016, 1, 4)) << "1 January 2016 was a Friday";
  for (int d = 1; d <= 3; ++d) EXPECT_EQ(CLocale::Date2WeekNum(LongDateToSeconds(2016, 1, d)), 1);
  EXPECT_EQ(CLocale::Date2WeekNum(LongDateToSeconds(2024, 12, 31)), 1);
  // Nine weeks after Monday 4 January 2016 is 7 March, as that February has 29 days.
  EXPECT_EQ(CLocale::WeekNum2Date(10, 2016), LongDateToSeconds(2016, 3, 7));
}

TEST_F(LocaleTest, ChangedSettingsOnResumeRebuildAndTellUnchangedOnesDoNot) {
  CLocale locale;
  Notices heard;
  heard.DependUpon(&locale);
  locale.ResumeApp();
  EXPECT_TRUE(heard.reasons.empty()) << "nothing changed: nothing rebuilt, nothing sent";

  plat::Intl0Rec german;
  german.decimalPt = U',';
  german.thousSep = U'.';
  german.dateOrder = plat::kDateOrderDMY;
  german.dateSep = U'.';
  german.currSym = "\u20AC";
  german.currFmt = plat::kCurrLeadingZero | plat::kCurrTrailingDecimals | plat::kCurrMinusSign;
  plat::SetIntlSettings(german);
  // Kept only to compare addresses; the rebuild may have ended the format it points to.
  CNumberFormat* before = locale.GetCurrencyFormat();
  locale.ResumeApp();
  EXPECT_EQ(heard.reasons, (std::vector<long>{kNumberFormatsRebuilt, kIntlSettingsChanged}));
  EXPECT_NE(locale.GetCurrencyFormat(), before) << "the formats were built again";
  EXPECT_EQ(GetDateSettings().order, DateOrder::DayMonthYear) << "date fields rebuild from these";
  EXPECT_EQ(GetDateSettings().dateSeparator, ".");
  EXPECT_EQ(GetNumberSettings().decimalSeparator, ",");
  std::string text;
  ASSERT_EQ(locale.Money2String(-1234.5, &text, true), 0);
  EXPECT_EQ(text, "-1.234,50 \u20AC");
  EXPECT_EQ(&TheNumberFormatting(), static_cast<NumberFormatting*>(&locale)) << "the fields format through it";

  heard.reasons.clear();
  plat::NumberParts parts;
  // The number parts are watched apart from the Intl record, so a new percent sign alone leads to
  // a rebuild.
  parts.percent = U'\u066A';
  plat::SetNumberParts(parts);
  locale.ResumeApp();
  EXPECT_EQ(heard.reasons, (std::vector<long>{kNumberFormatsRebuilt})) << "the record itself did not change";
}

TEST_F(LocaleTest, ClashingSeparatorsAreReportedAndTheOldFormatsKept) {
  struct Case {
    char32_t decimal, thousands;
    short problem;
  };
  // Problem 1 is two equal separators, 2 a thousands separator and 3 a decimal point that format
  // strings use for themselves, such as # or a parenthesis.
  const Case cases[] = {{U'.', U'.', 1}, {U'.', U'#', 2}, {U'(', U',', 3}, {U'.', U'-', 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.problem);
    // The round before left clashing settings behind, and the locale must start from good ones to
    // have formats worth keeping.
    plat::SetIntlSettings(USSettings());
    CLocale locale;
    Notices heard;
    heard.DependUpon(&locale);
    const std::string format = locale.GetCurrencyFormat()->FormatString();
    plat::Intl0Rec bad;
    bad.decimalPt = c.decimal;
    bad.thousSep = c.thousands;
    plat::SetIntlSettings(bad);
    plat::ClearAlertsShown();
    locale.ResumeApp();
    ASSERT_EQ(plat::AlertsShown().size(), 1u);
    EXPECT_EQ(plat::AlertsShown()[0].params[0],
              ReplaceParam(Text(2002, 3), Text(2012, c.problem), 0));
    EXPECT_EQ(locale.GetCurrencyFormat()->FormatString(), format) << "the formats stay";
    EXPECT_EQ(locale.GetIntl().decimalPt, U'.');
    // The notice goes out although the old formats stayed, so a dependent can't take it as proof
    // of new ones.
    EXPECT_EQ(heard.reasons.front(), kNumberFormatsRebuilt) << "still told";
  }
}

TEST_F(LocaleTest, QuoteTokensThatEqualASeparatorAreReplaced) {
  plat::Intl0Rec swiss;
  // Both quotes clash: this separator is the usual right quote, and the left quote below is set to
  // the decimal point. The quotes give way and the separators stay, as the money text shows.
  swiss.thousSep = U'\u2019';
  plat::SetIntlSettings(swiss);
  plat::NumberParts parts;
  parts.leftQuote = U'.';
  plat::SetNumberParts(parts);
  CLocale locale;
  EXPECT_EQ(locale.GetParts().leftQuote, kReplacedLeftQuote);
  EXPECT_EQ(locale.GetParts().rightQuote, kReplacedRightQuote);
  std::string text;
  ASSERT_EQ(locale.Money2String(1234567.5, &text, true), 0);
  EXPECT_EQ(text, "$ 1\u2019234\u2019567.50");
}

TEST_F(LocaleTest, WithoutNumberPartsTheLocaleCannotBeMade) {
  plat::SetNumberParts(std::nullopt);
  try {
    CLocale locale;
    ADD_FAILURE() << "made without number parts";
  } catch (const CException& e) {
    EXPECT_EQ(e.Code(), 2);
  }
  // No destructor runs for an object whose constructor threw, so the constructor itself must not
  // leave a current locale behind.
  EXPECT_EQ(CLocale::Current(), nullptr);
  EXPECT_EQ(dynamic_cast<CLocale*>(&TheNumberFormatting()), nullptr) << "the utilities' default serves";
}

}  // namespace c_locale_test
}  // namespace prefstest
