/*
 * Checks the regional settings looked up by locale name, and the process-wide ones that a test can
 * replace. One test compares each locale's record and number parts with a table; the other
 * overrides the shared settings, clears them and restores them. That state outlives a test body,
 * so the fixture puts the process settings back afterwards.
 */
#include "platform/intl/IntlSettings.h"

#include <gtest/gtest.h>

namespace intl_settings_test {

using namespace plat;

class IntlSettingsTest : public ::testing::Test {
 protected:
  // Runs even when an ASSERT ends a test early, so an override cannot reach the next test.
  void TearDown() override { UseProcessIntlSettings(); }
};

TEST_F(IntlSettingsTest, LocalesGiveTheirSeparatorsCurrencyAndDateParts) {
  struct Case {
    const char* locale;
    char32_t decimal, thousands;
    const char* symbol;
    bool symbolFirst;
    UInt8 order;
    char32_t dateSep;
    UInt8 cycle;
    bool metric;
  };
  const Case cases[] = {
      {"en_US", U'.', U',', "$", true, kDateOrderMDY, U'/', kTimeCycle12, false},
      {"en_GB", U'.', U',', "\u00A3", true, kDateOrderDMY, U'/', kTimeCycle24, false},
      {"de_DE", U',', U'.', "\u20AC", false, kDateOrderDMY, U'.', kTimeCycle24, true},
      {"sv_SE", U',', U'\u00A0', "kr", false, kDateOrderYMD, U'-', kTimeCycle24, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    const Intl0Rec rec = IntlSettingsOfLocale(c.locale);
    EXPECT_EQ(rec.decimalPt, c.decimal);
    EXPECT_EQ(rec.currSym, c.symbol);
    EXPECT_EQ((rec.currFmt & kCurrSymbolFirst) != 0, c.symbolFirst);
    EXPECT_NE(rec.currFmt & kCurrTrailingDecimals, 0);
    EXPECT_EQ(rec.dateOrder, c.order);
    EXPECT_EQ(rec.dateSep, c.dateSep);
    EXPECT_EQ(rec.timeCycle, c.cycle);
    EXPECT_EQ(rec.metricSys, c.metric);
    const NumberParts parts = NumberPartsOfLocale(c.locale);
    EXPECT_EQ(parts.decimalPoint, c.decimal);
    // A no-break space in the table accepts U+00A0 or the narrow U+202F as the grouping mark;
    // other separators must match exactly.
    if (c.thousands != U'\u00A0') {
      EXPECT_EQ(rec.thousSep, c.thousands);
    } else {
      EXPECT_TRUE(rec.thousSep == U'\u00A0' || rec.thousSep == U'\u202F');
    }
  }
}

TEST_F(IntlSettingsTest, WhatTestsSetIsWhatTheNextLookSees) {
  Intl0Rec rec;
  rec.decimalPt = U',';
  SetIntlSettings(rec);
  Intl0Rec seen;
  ASSERT_TRUE(GetIntlSettings(&seen));
  EXPECT_EQ(seen.decimalPt, U',');
  NumberParts parts;
  EXPECT_TRUE(GetNumberParts(&parts));
  // The number parts are cleared separately: replacing the Intl0Rec above left them available.
  SetNumberParts(std::nullopt);
  EXPECT_FALSE(GetNumberParts(&parts)) << "no number parts at all";
  SetIntlSettings(std::nullopt);
  EXPECT_FALSE(GetIntlSettings(&seen));
  UseProcessIntlSettings();
  EXPECT_TRUE(GetIntlSettings(&seen));
  EXPECT_TRUE(GetNumberParts(&parts));
}

}  // namespace intl_settings_test
