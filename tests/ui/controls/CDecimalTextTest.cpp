// Number and money fields in a dialog: what typed text reads as, the
// messages of invalid text, and how values are shown.

#include "ui/controls/CDecimalText.h"

#include <optional>
#include <string>

#include "tests/ui/dialogs/DialogFixture.h"
#include "ui/controls/CCurrencyFlext.h"
#include "ui/controls/CCurrencyText.h"
#include "ui/dialogs/CTextPane.h"
#include "util/text/NumberFormatting.h"
#include "util/text/NumberSettings.h"
#include "util/text/NumberText.h"

namespace uitest {
namespace c_decimal_text_test {

class CDecimalTextTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    ASSERT_EQ(plat::LoadResourceFile(std::string(VQ_SOURCE_DIR) + "/resources/fields.json"), plat::noErr);
    // The number settings are global. They are reset before the dialog is made, so its fields
    // start from the defaults, and again in TearDown, so that a test's separators or currency do
    // not reach the next one.
    SetNumberSettings({});
    MakeDialog();
  }
  void TearDown() override {
    SetNumberSettings({});
    // The director is deleted while the fixture beneath is still set up, hence before the base
    // TearDown.
    delete director;
    DialogTest::TearDown();
  }
  // The field lies in the dialog's panorama but has the dialog as its supervisor. A count of -1 is
  // used by tests that fix no number of decimals.
  CDecimalText* Field(short decimals) {
    auto* f = new CDecimalText(dialog->GetPanorama(), dialog, 160, 20, 20, 20, sizFIXEDLEFT, sizFIXEDTOP, decimals);
    f->Show();
    return f;
  }
  static std::string Text(CDialogTextFix* f) { return static_cast<const char*>(f->GetTextCString()); }
  // The message with ^1 and ^2 replaced as a reader expects them.
  static std::string Filled(std::string message, const std::string& low, const std::string& high) {
    // Replaces the first occurrence of each two-character mark. "^1 to ^2" with 0 and 100 becomes
    // "0 to 100"; a message without marks passes unchanged, so cases without a range can give
    // empty strings.
    for (const auto& [mark, value] : {std::pair{"^1", low}, std::pair{"^2", high}})
      if (const std::size_t at = message.find(mark); at != std::string::npos) message.replace(at, 2, value);
    return message;
  }
  static std::string ListString(short list, short index) {
    std::string s;
    plat::GetIndString(s, list, index);
    return s;
  }
};

TEST_F(CDecimalTextTest, TypedTextReadsAsAValueOrGivesItsMessage) {
  struct Case {
    short decimals;
    const char* text;
    bool required;
    std::optional<std::pair<double, double>> range;
    std::optional<double> value;  // none: invalid
    short message;
    const char* low;
    const char* high;
  };
  // With two decimals thirteen digits still pass, but a further .5 is too much, and a field with a
  // range then names the range instead. Empty optional text reads as 0, which a range from 1 to 10
  // refuses. The same bad text gives a different message with 2 decimals than with none. For -1,
  // 9999999999999998 is the largest value tried that passes; it is even, and so exact in a double,
  // where whole numbers above 2^53 are two apart.
  const Case cases[] = {
      {2, "9999999999999", true, {}, 9999999999999.0, 0, "", ""},
      {2, "9999999999999.5", true, {}, {}, kMsgNotADecimal, "", ""},
      {2, "9999999999999.5", true, std::pair{0.0, 100.0}, {}, kMsgDecimalNotInRange, "0", "100"},
      {2, "-9,999,999,999,999", true, {}, -9999999999999.0, 0, "", ""},
      {2, "", true, {}, {}, kMsgRequired, "", ""},
      {2, "", false, {}, 0.0, 0, "", ""},
      {2, "", false, std::pair{1.0, 10.0}, {}, kMsgDecimalNotInRange, "1", "10"},
      {2, "5.25", true, std::pair{1.0, 10.0}, 5.25, 0, "", ""},
      {2, "12 apples", true, {}, {}, kMsgNotADecimal, "", ""},
      {0, "12 apples", true, {}, {}, kMsgNotANumber, "", ""},
      {0, "12", true, std::pair{1.0, 10.0}, {}, kMsgNotInRange, "1", "10"},
      {0, "1,234", true, {}, 1234.0, 0, "", ""},
      {-1, "10000000000000000", true, {}, {}, kMsgNotADecimal, "", ""},
      {-1, "9999999999999998", true, {}, 9999999999999998.0, 0, "", ""},
      {-1, "0.125", true, {}, 0.125, 0, "", ""},
  };
  for (const Case& c : cases) {
    // The list of alerts outlives a field, so it is emptied for each case; otherwise the count of
    // one below would include earlier messages.
    plat::ClearAlertsShown();
    CDecimalText* f = Field(c.decimals);
    // The constraints and the range go in before the text, so that Validate judges it by them.
    f->SetConstraints(c.required, CDialogText::kNoLimit);
    if (c.range) f->SpecifyRange(c.range->first, c.range->second);
    f->SetTextCString(c.text);
    const bool valid = f->Validate();
    EXPECT_EQ(valid, c.value.has_value()) << c.text;
    if (c.value) {
      // Exact comparison is fine here, because the expected values can all be held in a double
      // without rounding.
      EXPECT_EQ(f->GetDecValue(), *c.value) << c.text;
      EXPECT_TRUE(plat::AlertsShown().empty()) << c.text;
    } else {
      ASSERT_EQ(plat::AlertsShown().size(), 1u) << c.text;
      const plat::AlertShown& alert = plat::AlertsShown().back();
      EXPECT_EQ(alert.alertId, kFieldAlertID);
      // The message is shown whole: its range filled in.
      EXPECT_EQ(alert.params[0], Filled(ListString(kFieldMessagesID, c.message), c.low, c.high)) << c.text;
      // Catches a mark left unfilled in both the alert and the expected text, which the comparison
      // above would let through.
      EXPECT_EQ(alert.params[0].find('^'), std::string::npos) << alert.params[0];
    }
    delete f;
  }
}

// A money field speaks of an amount, with its range filled in.
TEST_F(CDecimalTextTest, AMoneyFieldAsksForAnAmount) {
  struct Case {
    const char* text;
    std::optional<std::pair<double, double>> range;
    std::string message;
  };
  // The same text gives two messages: without a range it is not an amount, with one the range is
  // named. The strings come from the resources that SetUp loaded, so the table has to be built
  // inside the test.
  const Case cases[] = {
      {"abc", {}, ListString(kFieldMessagesID, kMsgNotAnAmount)},
      {"abc", std::pair{0.0, 500.0}, Filled(ListString(kFieldMessagesID, kMsgAmountNotInRange), "0", "500")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    plat::ClearAlertsShown();
    auto* f = new CCurrencyText(dialog->GetPanorama(), dialog, 160, 20, 20, 20, sizFIXEDLEFT, sizFIXEDTOP, false, false);
    f->Show();
    if (c.range) f->SpecifyRange(c.range->first, c.range->second);
    f->SetTextCString(c.text);
    EXPECT_FALSE(f->Validate());
    ASSERT_EQ(plat::AlertsShown().size(), 1u);
    EXPECT_EQ(plat::AlertsShown().back().params[0], c.message);
    // The expected message comes from the same resource as the shown one, so its wording is
    // checked separately.
    EXPECT_NE(c.message.find("amount"), std::string::npos);
    delete f;
  }
}

TEST_F(CDecimalTextTest, ValuesShowInTheFormatAndTooLargeOnesSayWhy) {
  CDecimalText* f = Field(2);
  f->SetDecValue(1234.5);
  EXPECT_EQ(Text(f), "1,234.50");
  f->SetDecValue(-0.5);
  EXPECT_EQ(Text(f), "-0.50");
  plat::ClearAlertsShown();
  // SetDecValue raises the alert by itself, without a call to Validate, and puts a text from the
  // resources in place of the number.
  f->SetDecValue(1e14);  // fifteen digits where thirteen fit
  ASSERT_EQ(plat::AlertsShown().size(), 1u);
  EXPECT_EQ(plat::AlertsShown().back().params[0], ListString(CDecimalText::kGeneralAlertsList, 4));
  EXPECT_EQ(Text(f), ListString(CDecimalText::kFieldTextsList, 3) + "8");
}

TEST_F(CDecimalTextTest, ANewLocaleShowsTheSameValueInItsForm) {
  CDecimalText* f = Field(2);
  f->SetDecValue(1234567.25);
  EXPECT_EQ(Text(f), "1,234,567.25");
  // Changing the settings does not tell the field; the notice after it makes the field write its
  // value anew. 1,234,567.25 becomes 1.234.567,25, and reading it back must use the new separators
  // too, or the value would change.
  SetNumberSettings({.decimalSeparator = ",", .thousandsSeparator = ".", .currencyPlaces = 2});
  f->ProviderChanged(nullptr, kNumberFormatsChanged, nullptr);
  EXPECT_EQ(Text(f), "1.234.567,25");
  EXPECT_EQ(f->GetDecValue(), 1234567.25);
  // Another reason from the same source must leave the text as it is.
  f->ProviderChanged(nullptr, kUserPrefsChanged, nullptr);
  EXPECT_EQ(Text(f), "1.234.567,25");
}

TEST_F(CDecimalTextTest, ADisplayOnlyMoneyFieldShowsNotAvailableAndAlwaysValidates) {
  // The last two arguments choose whether the currency symbol is shown and whether the field is
  // display only. With both set the symbol goes into the text, so there is no separate pane for
  // it.
  auto* money = new CCurrencyText(dialog->GetPanorama(), dialog, 120, 20, 60, 20, sizFIXEDLEFT, sizFIXEDTOP, true,
                                  true);
  money->SetDecValue(MONEY_VALUE_NA);
  EXPECT_EQ(Text(money), ListString(CCurrencyText::kMoneyTextsList, CCurrencyText::kNotAvailableText));
  // The text shown is not a number, yet a display-only field must not refuse it.
  EXPECT_TRUE(money->Validate());
  EXPECT_EQ(money->GetSymbolPane(), nullptr);
  money->SetDecValue(1234.5);
  EXPECT_EQ(Text(money), "$1,234.50") << "the symbol inside the text";
}

TEST_F(CDecimalTextTest, AnEditableMoneyFieldHasItsSymbolBesideIt) {
  auto* money = new CCurrencyText(dialog->GetPanorama(), dialog, 120, 20, 60, 20, sizFIXEDLEFT, sizFIXEDTOP, true,
                                  false);
  money->SetDecValue(12.5);
  EXPECT_EQ(Text(money), "12.50") << "plain money format while editable";
  CTextPane* symbol = money->GetSymbolPane();
  ASSERT_NE(symbol, nullptr);
  EXPECT_EQ(std::string(static_cast<const char*>(symbol->GetString())), "$");
  long h = 0, v = 0;
  symbol->GetEnclPosition(&h, &v);
  // The symbol's pane starts 28 to the left of the field, at 32, and shares its top.
  EXPECT_EQ(h, 60 - 28);
  EXPECT_EQ(v, 20);

  // Invalid text keeps it editable; valid text lets it become display only.
  money->SetTextCString("lots");
  // Becoming a title validates the text first. "lots" raises an alert, so its answer has to be
  // queued before the call.
  plat::PushAlertAnswer(1);
  money->SetAsTitle(true);
  EXPECT_FALSE(money->IsDisplayOnly());
  money->SetTextCString("7");
  money->SetAsTitle(true);
  EXPECT_TRUE(money->IsDisplayOnly());
  EXPECT_EQ(money->GetSymbolPane(), nullptr);
  EXPECT_EQ(Text(money), "$7.00");
}

TEST_F(CDecimalTextTest, ACustomCurrencyOtherThanTheLocalesShowsInItalics) {
  auto* money = new CCurrencyText(dialog->GetPanorama(), dialog, 120, 20, 60, 20, sizFIXEDLEFT, sizFIXEDTOP, true,
                                  false);
  money->SetDecValue(12.5);
  // Looks at the style run at offset 0 and tests the italic bit alone, so other style bits do not
  // matter.
  auto italic = [&] {
    unsigned long start = 0, end = 0;
    plat::TextStyle style;
    money->GetTXNRunTextStyle(0, &start, &end, &style);
    return (style.tsFace & plat::italic) != 0;
  };
  // The settings are switched just long enough to make a euro pattern, then put back. The custom
  // currency then differs from the locale's, which is what the italics depend on.
  SetNumberSettings({.currencySymbol = "EUR", .currencyBefore = false});
  const std::unique_ptr<NumberPattern> euro = TheNumberFormatting().CurrencyFormat();
  SetNumberSettings({});
  money->SetCustomCurrency(*euro);
  EXPECT_TRUE(italic());
  EXPECT_EQ(Text(money), "12.50") << "the value stays";
  long h = 0, v = 0;
  money->GetSymbolPane()->GetEnclPosition(&h, &v);
  EXPECT_EQ(std::string(static_cast<const char*>(money->GetSymbolPane()->GetString())), "EUR");
  // The field's left edge 60 plus its width 120 is its right edge, and the symbol stands 3 beyond
  // it, at 183.
  EXPECT_EQ(h, 60 + 120 + 3) << "a symbol after the amount stands at the right";
  // Setting the same currency again must not toggle the style off.
  money->SetCustomCurrency(*euro);
  EXPECT_TRUE(italic()) << "set twice, still italic";

  money->SetHasNoCustomCurrency();
  EXPECT_FALSE(italic());
  EXPECT_FALSE(money->HasCustomCurrency());
  // Made under the default settings, so this pattern matches the locale's currency although it is
  // set as a custom one.
  const std::unique_ptr<NumberPattern> dollar = TheNumberFormatting().CurrencyFormat();
  money->SetCustomCurrency(*dollar);
  EXPECT_FALSE(italic()) << "the locale's own currency stays plain";
}

TEST_F(CDecimalTextTest, AFlexibleMoneyFieldKeepsUpToTwoMoreDecimals) {
  auto* money = new CCurrencyFlext(dialog->GetPanorama(), dialog, 120, 20, 60, 20, sizFIXEDLEFT, sizFIXEDTOP, false,
                                   false);
  // Four decimals are kept whole, while 12.5 is still filled up to two, so two is the least and
  // not the fixed number.
  money->SetDecValue(12.3456);
  EXPECT_EQ(Text(money), "12.3456");
  money->SetDecValue(12.5);
  EXPECT_EQ(Text(money), "12.50");
}

}  // namespace c_decimal_text_test
}  // namespace uitest
