// A product's prices as its price list works them out: the worked answers
// over the small list of the fixture (own setting, group and list levels,
// currencies, taxes, breaks, based-on types), the chain of based-on types
// that comes back on itself, prices that are not available, and the retail
// rounding rule in whole currency units.

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "framework/core/CException.h"
#include "platform/dialogs/ModalDialog.h"
#include "platform/events/Events.h"
#include "platform/clock/Ticks.h"
#include "platform/draw/Screen.h"
#include "store/stream/CDBStream.h"
#include "platform/windows/Windows.h"
#include "tests/documents/PropsFixture.h"
#include "tests/products/records/PriceQuestionsFixture.h"
#include "util/text/NumberSettings.h"
#include "util/text/NumberText.h"

namespace recordstest {
namespace product_prices_test {

constexpr double NA = MONEY_VALUE_NA;

// Prices are compared to the cent and not available by its bits.
void ExpectPrice(double got, double want, const std::string& what) {
  // Whether a price is available is settled before any subtraction, so a number where none is
  // wanted fails, and so does the reverse.
  if (IsMoneyNA(want)) {
    EXPECT_TRUE(IsMoneyNA(got)) << what << ": " << got;
  } else {
    EXPECT_FALSE(IsMoneyNA(got)) << what;
    EXPECT_NEAR(got, want, 1e-9) << what;
  }
}

// The question is a function, so it is asked when ExpectAnswers reaches it and sees the list as it
// is then, not as it was when the table was built.
struct Question {
  std::string what;
  std::function<double()> ask;
  double want;
};

void ExpectAnswers(const std::vector<Question>& questions) {
  for (const Question& q : questions) ExpectPrice(q.ask(), q.want, q.what);
}

class ProductPricesTest : public PriceQuestionsTest {
 protected:
  // The hook holds this fixture's this pointer, so it goes first. The screen is taken down only if
  // CountAlerts made one, and the two globals are put back because they outlive the test.
  void TearDown() override {
    plat::SetModalDialogHook(nullptr);
    if (screen) {
      plat::InitWindows();
      plat::FlushEvents();
      plat::DisposeScreen();
      plat::UseManualClock(false);
    }
    gCPriceObjectWarnRecurr = true;
    gCPriceObjectRecurrCount = 0;
    PriceQuestionsTest::TearDown();
  }
  // Every stop alert is counted and answered with Return, on a screen of
  // its own.
  void CountAlerts() {
    // A test may call this more than once; the screen is made the first time and only the hook is
    // set again.
    if (!screen) {
      plat::UseManualClock(true);
      plat::InitScreen(800, 600);
      plat::FlushEvents();
      plat::InitWindows();
      screen = true;
    }
    plat::SetModalDialogHook([this](plat::WindowRef w) {
      // Only the first alert since the count was last set to 0 is saved as a picture.
      if (++alertsShown == 1) {
        Rect content;
        plat::GetWindowBounds(w, plat::kWindowContentRgn, &content);
        const auto file = std::filesystem::path(::testing::TempDir()) / "vq-price-based-on-itself.png";
        EXPECT_EQ(plat::SaveScreenPNG(file, content), plat::noErr);
      }
      // The key is posted from inside the hook because the modal dialog is already up and would
      // otherwise wait for input that never comes.
      plat::PostEvent({.eventClass = plat::kEventClassKeyboard,
                       .kind = plat::kEventRawKeyDown,
                       .modifiers = 0,
                       .character = '\r',
                       .keyCode = 0});
    });
  }
  int alertsShown = 0;
  bool screen = false;
};

// ---- Worked answers.

TEST_F(ProductPricesTest, ProductsWithoutOwnSettingsArePricedByGroupAndList) {
  CPriceObject* p1 = AddProduct("P1");
  CPriceObject* p2 = AddProduct("P2", kGroupGID);
  // The cost is 30 and a price is cost / (1 - margin), so 25 % gives 40.00 and 40 % gives 50.00.
  // EUR stands at 1.25 to the local unit, hence 50.00 x 1.25 = 62.50. For type 7, N takes 10 % of
  // 40.00 = 4.00, and S, being compound, 8 % of 44.00 = 3.52, together 7.52. A group margin of 1.0
  // means the group has no say, so P2 gets the list's 25 %.
  ExpectAnswers({
      {"P1 retail of the current type (7: 30 / 0.75)", [&] { return p1->GetRetail(0); }, 40.00},
      {"P1 retail of the default type", [&] { return p1->GetRetail(1); }, 40.00},
      {"P1 local retail of 9 (30 / 0.6)", [&] { return p1->GetLocalRetail(9); }, 50.00},
      {"P1 retail of 9 in EUR", [&] { return p1->GetRetail(9); }, 62.50},
      {"P2: the group's margin 1.0 passes 7 to the list", [&] { return p2->GetRetail(7); }, 40.00},
      {"P2 local retail of 9 at the group's 50 %", [&] { return p2->GetLocalRetail(9); }, 60.00},
      {"P2 retail of 9 in EUR", [&] { return p2->GetRetail(9); }, 75.00},
      {"P1 tax of 7: N 4.00 and S 8 % of 44.00", [&] { return p1->GetGSTValue(7); }, 7.52},
      {"P1 price after tax of 7", [&] { return p1->GetAfterGSTValue(7); }, 47.52},
      {"P1 tax of 9, on the EUR retail", [&] { return p1->GetGSTValue(9); }, 6.25},
      {"P1 price after tax of 9", [&] { return p1->GetAfterGSTValue(9); }, 68.75},
      {"P2 margin by its mode (the list's for 7)", [&] { return p2->GetModesMargin(7); }, 0.25},
      {"P2 margin by its mode (the group's for 9)", [&] { return p2->GetModesMargin(9); }, 0.50},
      {"P1 calculated margin of 9", [&] { return p1->GetCalcMargin(9); }, 0.40},
  });
  EXPECT_STREQ(p1->GetTaxCodes(7), "N,S");
  EXPECT_STREQ(p1->GetTaxCodes(9), "N");
  EXPECT_STREQ(p1->GetAccountCode(9), "4100");
  EXPECT_STREQ(p2->GetAccountCode(9), "4200") << "the group's own code";
  EXPECT_STREQ(p2->GetAccountCode(7), "4000") << "the group's empty code counts as none";
  EXPECT_EQ(p2->GetSalesTaxGroup(7), ListSetting(7)->GetTaxes()) << "the group has no taxes of its own";
  ASSERT_NE(p1->GetCurrency(9), nullptr);
  EXPECT_STREQ(p1->GetCurrency(9)->GetCode(), "EUR");
  EXPECT_EQ(p1->GetCurrency(7), nullptr) << "local money";
}

TEST_F(ProductPricesTest, AProductsOwnSettingComesFirst) {
  CPriceObject* p3 = AddProduct("P3", kGroupGID);
  CProdTypeSetting* own = AddOwnSetting(p3, 7);
  own->SetRetailMode(kRetailOwnMargin);
  own->SetMargin(0.5);
  own->SetAccountCode("4300");
  CPriceObject* p4 = AddProduct("P4");
  CProdTypeSetting* fixed = AddOwnSetting(p4, 9);
  // A fixed price is in the type's currency: 50.00 EUR / 1.25 is 40.00 in local money, and the
  // calculated margin is taken from that local figure.
  fixed->SetRetailMode(kRetailFixedSell);
  fixed->SetFixedSell(50.00);
  ExpectAnswers({
      {"P3 retail at its own 50 %", [&] { return p3->GetRetail(7); }, 60.00},
      {"P3 margin by its mode", [&] { return p3->GetModesMargin(7); }, 0.5},
      {"P3 the list's own-margin question", [&] { return list->GetObjMargin(p3, 0); }, 0.5},
      {"P4 fixed price, in EUR", [&] { return p4->GetRetail(9); }, 50.00},
      {"P4 fixed price in local money", [&] { return p4->GetLocalRetail(9); }, 40.00},
      {"P4 calculated margin (40 - 30) / 40", [&] { return p4->GetCalcMargin(9); }, 0.25},
      {"P4 margin by its mode (calculated)", [&] { return p4->GetModesMargin(9); }, 0.25},
      {"P4 type 7 still from the list", [&] { return p4->GetRetail(7); }, 40.00},
  });
  EXPECT_STREQ(p3->GetAccountCode(7), "4300");
  // The own setting covers type 7 alone, so for 9 the group's code still answers.
  EXPECT_STREQ(p3->GetAccountCode(9), "4200");

  // Own taxes win over the group's and the list's.
  CSalesTaxGroupPtrs* taxes = TaxRefs({"S"});
  p3->SetSalesTaxGroup(taxes, 7);
  EXPECT_EQ(p3->GetSalesTaxGroup(0), taxes);
  EXPECT_STREQ(p3->GetTaxCodes(7), "S");
  ExpectPrice(p3->GetGSTValue(7), 4.80, "S compound on 60.00 with nothing before it");

  // The margin divides by the price, so a price of 0 needs an answer of its own; it is 0 and not a
  // value that is not available.
  fixed->SetFixedSell(0);
  ExpectPrice(p4->GetCalcMargin(9), 0.0, "a fixed price of 0 has a margin of 0");
}

TEST_F(ProductPricesTest, QuantityDiscountsComeFromTheFirstBreaksThatExist) {
  CPriceObject* p1 = AddProduct("P1");
  CPriceObject* p2 = AddProduct("P2", kGroupGID);
  CPriceObject* p5 = AddProduct("P5", kGroupGID);
  p5->SetPriceBreaks(Breaks({{10, 0.1}, {50, 0.15}}));
  // The discount is that of the highest break the quantity reaches, so 49.5 still gets 0.1. A
  // return counts by its size: -60 reaches 50. The first level that has breaks decides alone,
  // which is why 3 gives 0 although the group has breaks too.
  ExpectAnswers({
      {"P5 own breaks at 20", [&] { return p5->GetQtyDiscount(20); }, 0.1},
      {"P5 at 49.5", [&] { return p5->GetQtyDiscount(49.5); }, 0.1},
      {"P5 at 50", [&] { return p5->GetQtyDiscount(50); }, 0.15},
      {"P5 at -60, returned", [&] { return p5->GetQtyDiscount(-60); }, 0.15},
      {"P5 at 3: below its own first break, not the group's", [&] { return p5->GetQtyDiscount(3); }, 0.0},
      {"P2 the group's at 20", [&] { return p2->GetQtyDiscount(20); }, 0.05},
      {"P1 the list's, below 100", [&] { return p1->GetQtyDiscount(20); }, 0.0},
      {"P1 the list's at 100", [&] { return p1->GetQtyDiscount(100); }, 0.2},
  });
  list->SetPriceBreaks(nullptr);
  ExpectPrice(p1->GetQtyDiscount(500), 0.0, "no breaks anywhere");
}

TEST_F(ProductPricesTest, ListChangesReachEveryAnswer) {
  CPriceObject* p1 = AddProduct("P1");
  {
    SCOPED_TRACE("a list margin of 1.0 prices nothing");
    // At 1.0 the division would be by zero. In a group that margin hands the question on to the
    // list, but below the list there is nothing left to ask, so price and taxes are not available.
    ListSetting(7)->SetMargin(1.0);
    ExpectAnswers({
        {"retail", [&] { return p1->GetRetail(7); }, NA},
        {"tax", [&] { return p1->GetGSTValue(7); }, NA},
        {"after tax", [&] { return p1->GetAfterGSTValue(7); }, NA},
    });
    ListSetting(7)->SetMargin(0.25);
  }
  {
    SCOPED_TRACE("Retail based on Trade");
    ListSetting(9)->SetBasedOnType(7);
    RebuildDefaults();
    // Each step is rounded to the cent before the next: 40 / 0.6 becomes 66.67, and 66.67 x 1.25 =
    // 83.3375 becomes 83.34. Carrying the unrounded 66.666... along would give 83.33.
    ExpectAnswers({
        {"base value: the local retail of 7", [&] { return p1->GetRetailBasedValue(9); }, 40.00},
        {"local retail 40 / 0.6", [&] { return p1->GetLocalRetail(9); }, 66.67},
        {"retail 66.67 x 1.25", [&] { return p1->GetRetail(9); }, 83.34},
    });
    ListSetting(9)->SetBasedOnType(9);
    RebuildDefaults();
    ExpectPrice(p1->GetRetailBasedValue(9), 30.00, "a type based on itself is priced from cost");
    // 0 means based on no other type; it is restored so that the cost currency is tried on plain
    // settings.
    ListSetting(9)->SetBasedOnType(0);
    RebuildDefaults();
  }
  {
    SCOPED_TRACE("costs in USD at 2.0");
    AddCurrency("USD", 2.0);
    list->SetCostCurrencyCode("USD");
    // 60.00 USD at 2.0 is 30.00 in local money, so the retail of 40.00 matches the one worked out
    // from a local cost of 30.
    p1->SetCost(60.00);
    ExpectAnswers({
        {"cost in local money", [&] { return p1->GetCost(); }, 30.00},
        {"cost as stored", [&] { return p1->GetForeignCost(); }, 60.00},
        {"retail from the local cost", [&] { return p1->GetRetail(7); }, 40.00},
    });
  }
}

TEST_F(ProductPricesTest, AGroupSaysOnlyWhatItHasASettingFor) {
  CPriceObject* p2 = AddProduct("P2", kGroupGID);
  CPrGroupTypeSetting* retail = static_cast<CPrGroupTypeSetting*>(group->GetPrGroupTypeSettings()->FindObjectByID(9));
  retail->SetTaxes(TaxRefs({"S"}));
  EXPECT_STREQ(p2->GetTaxCodes(9), "S") << "the group's own taxes";
  ExpectPrice(p2->GetGSTValue(9), 6.00, "S on the EUR retail 75.00");

  // The variable retail points to one of the settings disposed of here, so it must not be used
  // from now on.
  group->GetPrGroupTypeSettings()->DisposeItems();
  ExpectPrice(p2->GetLocalRetail(9), 50.00, "without a group setting the list's 40 % prices");
  EXPECT_STREQ(p2->GetAccountCode(9), "4100");
  EXPECT_STREQ(p2->GetTaxCodes(9), "N");
}

TEST_F(ProductPricesTest, ATaxTheOfficeNoLongerHasLeavesTheTaxNotAvailable) {
  CPriceObject* p1 = AddProduct("P1");
  // Type 7 charges N and S, and the office keeps only N. Answering 4.00 for N alone would look
  // like a full tax, so the whole tax is not available.
  FillTaxes(*Office()->GetTaxes(), {{"N", 0.10, kTaxOnNet}});
  ExpectPrice(p1->GetRetail(7), 40.00, "the price itself stands");
  ExpectPrice(p1->GetGSTValue(7), NA, "S is gone");
  ExpectPrice(p1->GetAfterGSTValue(7), NA, "after tax");
}

// ---- Based-on types that come back on themselves.

TEST_F(ProductPricesTest, ACycleOfBasedOnTypesIsToldOnceAndCancelsTheQuestion) {
  CPriceObject* p1 = AddProduct("P1");
  ListSetting(7)->SetBasedOnType(9);
  ListSetting(9)->SetBasedOnType(7);
  RebuildDefaults();
  // The flag decides only whether the user is told. The question is cancelled either way, and the
  // recursion count must be back at 0 after the failure, or the next question would start as if
  // already deep in a chain.
  for (const bool warn : {true, false}) {
    SCOPED_TRACE(warn ? "warning on" : "warning off");
    gCPriceObjectWarnRecurr = warn;
    alertsShown = 0;
    CountAlerts();
    EXPECT_EQ(propstest::FailCode([&] { p1->GetRetail(7); }), kFailCancelled);
    EXPECT_EQ(alertsShown, warn ? 1 : 0);
    EXPECT_EQ(gCPriceObjectRecurrCount, 0);
  }
  // A failure deeper in the chain also leaves the count at rest.
  ListSetting(9)->SetBasedOnType(0);
  RebuildDefaults();
  // With the cycle cut, 9 is priced from cost at 50.00, and 7 takes that as its base: 50.00 / 0.75
  // = 66.67.
  ExpectPrice(p1->GetRetail(7), 66.67, "7 based on 9 (50.00) at 25 %");
  EXPECT_EQ(gCPriceObjectRecurrCount, 0);
  // P1 keeps type 7 (based on 9) as a setting of its own; type 9 has no
  // setting anywhere, so the question fails one step down the chain.
  AddOwnSetting(p1, 7);
  list->GetDefProdSettings()->DisposeItems();
  EXPECT_EQ(propstest::FailCode([&] { p1->GetRetail(7); }), kErrNoOwnTypeSetting);
  EXPECT_EQ(gCPriceObjectRecurrCount, 0);
}

// ---- Not available passes through.

TEST_F(ProductPricesTest, NotAvailableCostsMarginsAndFixedPricesGiveNotAvailablePrices) {
  CPriceObject* noCost = AddProduct("C", 0, NA);
  CPriceObject* noMargin = AddProduct("M");
  CProdTypeSetting* margin = AddOwnSetting(noMargin, 7);
  margin->SetRetailMode(kRetailOwnMargin);
  // Unlike a group margin of 1.0, a product's own margin that is not available does not fall back
  // to the list's 25 %; the price has to be not available as well.
  margin->SetMargin(NA);
  CPriceObject* noFixed = AddProduct("F");
  CProdTypeSetting* fixed = AddOwnSetting(noFixed, 9);
  fixed->SetRetailMode(kRetailFixedSell);
  fixed->SetFixedSell(NA);
  // Rounding and a cost currency must not turn it into a number either.
  ListSetting(7)->SetRoundUp(0.1);
  ListSetting(7)->SetRoundTo(0.05);
  AddCurrency("USD", 2.0);
  list->SetCostCurrencyCode("USD");
  ExpectAnswers({
      {"cost", [&] { return noCost->GetCost(); }, NA},
      {"retail without cost", [&] { return noCost->GetRetail(7); }, NA},
      {"local retail without cost, EUR type", [&] { return noCost->GetLocalRetail(9); }, NA},
      {"retail without cost, EUR type", [&] { return noCost->GetRetail(9); }, NA},
      {"calculated margin without cost", [&] { return noCost->GetCalcMargin(7); }, NA},
      {"tax without cost", [&] { return noCost->GetGSTValue(7); }, NA},
      {"after tax without cost", [&] { return noCost->GetAfterGSTValue(7); }, NA},
      {"retail without margin", [&] { return noMargin->GetRetail(7); }, NA},
      {"margin by mode", [&] { return noMargin->GetModesMargin(7); }, NA},
      {"fixed price", [&] { return noFixed->GetRetail(9); }, NA},
      {"fixed price in local money", [&] { return noFixed->GetLocalRetail(9); }, NA},
      {"calculated margin of a fixed price", [&] { return noFixed->GetCalcMargin(9); }, NA},
      {"modes margin of a fixed price", [&] { return noFixed->GetModesMargin(9); }, NA},
      {"rounding", [&] { return list->RoundRetail(NA, 7); }, NA},
  });
}

// ---- Half cents and exchange rates.

// A currency as it is read from its stored form with `rate` written in it.
std::unique_ptr<CExchangeRate> ReadCurrency(const char* code, double rate) {
  // Writing the stored form by hand lets a damaged rate reach LoadDB without passing a setter. The
  // three values must stand in the order in which LoadDB reads them.
  CDBStream out(kLastCurrencyWithoutObjectPart);
  out.StoreBoolean(true);
  out.StoreCString(code);
  out.StoreDouble(rate);
  CDBStream in(*out.GetDBHandle(), out.GetStoredLength());
  auto currency = std::make_unique<CExchangeRate>(CLocale::Current());
  currency->LoadDB(&in);
  return currency;
}

// Exact decimals, rounded once: a cost of 3.30 at a margin of 20 % is
// 4.125, which is 4.13; doubles make it 4.1249999… and lose the cent, and
// the tax and after-tax price followed it down. A stored rate that is no
// usable rate converts at 1.0 and says so, and no price becomes negative,
// infinite or not a number through it.
TEST_F(ProductPricesTest, HalfCentsAreKeptAndDamagedRatesAreRefused) {
  FillTaxes(*Office()->GetTaxes(), {{"N", 0.175, kTaxOnNet}});
  ListSetting(kTradeTypeID)->SetMargin(0.2);
  // Trade also charged S, which FillTaxes has just removed from the office. Left in place, it
  // would make every tax asked below not available, so N is made the only charge.
  CSalesTaxGroupPtrs* charged = ListSetting(kTradeTypeID)->GetTaxes();
  charged->DisposeItems();
  charged->Append(new CSalesTaxPtr("N"));
  RebuildDefaults();
  CPriceObject* p = AddProduct("H", 0, 3.30);
  CExchangeRate* usd = AddCurrency("USD", 0.8);
  CExchangeRate* sek = AddCurrency("SEK", 0.7);
  // The price is rounded but the tax is not: 0.175 x 4.13 = 0.72275, and the sum is 4.85275.
  // Converting to local money divides by the rate, 12.34 / 0.8 = 15.425, kept as 15.43; going back
  // multiplies, 15.43 x 0.8 = 12.344, which is 12.34.
  ExpectAnswers({
      {"retail of 3.30 at 20 %", [&] { return p->GetRetail(kTradeTypeID); }, 4.13},
      {"its tax, 17.5 % of 4.13", [&] { return p->GetGSTValue(kTradeTypeID); }, 0.72275},
      {"its price after tax", [&] { return p->GetAfterGSTValue(kTradeTypeID); }, 4.85275},
      {"12.34 USD at 0.8 in local money", [&] { return usd->ConvertToLocal(12.34); }, 15.43},
      {"15.43 back to USD", [&] { return usd->ConvertToForeign(15.43); }, 12.34},
      {"1.15 in SEK at 0.7 (0.805)", [&] { return sek->ConvertToForeign(1.15); }, 0.81},
  });

  struct Damaged {
    const char* what;
    double rate;
  };
  const Damaged damaged[] = {{"negative", -1},
                             {"not a number", std::nan("")},
                             {"infinite", INFINITY},
                             {"not available", MONEY_VALUE_NA},
                             {"zero", 0}};
  ListSetting(kRetailTypeID)->SetCurrencyCode("BAD");
  for (const Damaged& d : damaged) {
    SCOPED_TRACE(d.what);
    std::unique_ptr<CExchangeRate> read = ReadCurrency("BAD", d.rate);
    EXPECT_EQ(read->GetRate(), 1.0);
    EXPECT_TRUE(read->NeedsRate());
    EXPECT_EQ(read->ConvertToLocal(10), 10);
    EXPECT_EQ(read->ConvertToForeign(10), 10);
    CObjectList* currencies = Office()->GetCurrencies();
    // The office should hold a single BAD currency, so the one from the previous round goes first.
    // Remove only takes it off the list, hence the delete; release then hands the new object to
    // the list.
    if (CDBObject* old = Office()->FindCurrencyByCode("BAD")) {
      currencies->Remove(old);
      delete old;
    }
    currencies->Append(read.release());
    // 3.30 / 0.6 is 5.50, and converting at 1.0 leaves it so.
    ExpectAnswers({{"a retail priced in the currency", [&] { return p->GetRetail(kRetailTypeID); }, 5.50}});
  }
  EXPECT_FALSE(ReadCurrency("USD", 0.8)->NeedsRate()) << "a usable rate is taken";
  EXPECT_EQ(ReadCurrency("USD", 0.8)->GetRate(), 0.8);
}

// ---- Retail rounding.

class RetailRoundingTest : public ProductPricesTest {
 protected:
  // The number settings are shared by the program, and one test sets currencyPlaces to 0, so the
  // defaults are put back here.
  void TearDown() override {
    SetNumberSettings({});
    ProductPricesTest::TearDown();
  }
  // All three values are written on each call, so no tolerance or step from an earlier case
  // carries over.
  double Round(double value, double up, double down, double step) {
    CPrListTypeSetting* setting = ListSetting(7);
    setting->SetRoundUp(up);
    setting->SetRoundDown(down);
    setting->SetRoundTo(step);
    return list->RoundRetail(value, 7);
  }
};

TEST_F(RetailRoundingTest, ValuesGoToTheLargestPlaceValueWithinTheTolerances) {
  struct Case {
    double value, up, down, step, want;
    const char* why;
  };
  // Amounts are taken in cents. 12.34 with 10 % up and 5 % down may move between 1172 and 1357;
  // both ways the largest place value is 100, offering 12.00 and 13.00, and 12.00 is nearer. When
  // the place values differ, the larger wins even if it is farther off. Ties differ by rule:
  // tolerances send 2.45 down to 2.40, while a step sends 1.15 away from zero to 1.20.
  const Case cases[] = {
      {12.34, 0, 0, 0, 12.34, "no rounding"},
      {12.34, 0.1, 0.05, 0, 12.00, "both place values 100 units; 12.00 nearer"},
      {12.34, 0.1, 0.01, 0, 13.00, "place value 100 beats 10"},
      {19.37, 0.05, 0.05, 0, 20.00, "1,000 up beats 100 down"},
      {12.50, 0.1, 0.1, 0, 12.00, "a tie goes down"},
      {61.67, 0.1, 0.05, 0, 60.00, "1,000 down beats 100 up"},
      {0.70, 0.1, 0, 0, 0.70, "place value 1: unchanged"},
      {12.34, 0, 0, 0.25, 12.25, "nearest step"},
      {12.34, 0, 0, 0.05, 12.35, "nearest step"},
      {1.10, 0.1, 0, 0, 1.10, "already on its place value, up only"},
      {2.30, 0, 0.1, 0, 2.30, "already on its place value, down only"},
      {2.45, 0.1, 0.1, 0, 2.40, "an exact tie"},
      {1.15, 0, 0, 0.10, 1.20, "a half step goes away from zero"},
      {2.05, 0, 0, 0.10, 2.10, "a half step goes away from zero"},
      {-1.15, 0, 0, 0.10, -1.20, "a negative half step too"},
      {12.34, 0, 0, 0.001, 12.34, "a step below half a unit changes nothing"},
      {-12.34, 0.1, 0.05, 0, -12.00, "a credit rounds as the amount charged"},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(Round(c.value, c.up, c.down, c.step), c.want)
        << c.value << " up " << c.up << " down " << c.down << " step " << c.step << ": " << c.why;

  NumberSettings whole;
  // With no decimals 1234 is itself the number of units; 10 % up reaches 1357, the place value is
  // 100 and the result 1300.
  whole.currencyPlaces = 0;
  SetNumberSettings(whole);
  EXPECT_DOUBLE_EQ(Round(1234, 0.1, 0, 0), 1300) << "without decimals the units are whole";
}

TEST_F(RetailRoundingTest, EveryAmountStaysWithinItsTolerancesOnAMultipleOrItself) {
  for (long cents = 1; cents <= 30'000; ++cents) {
    const double value = double(cents) / 100;
    const double rounded = Round(value, 0.1, 0.1, 0);
    const long got = std::lround(rounded * 100);
    ASSERT_DOUBLE_EQ(rounded, double(got) / 100) << value << " gives a whole number of cents";
    // Integer division is exact enough here because the result is a whole number of cents: for
    // 1234 the limits are 1111 and 1357.
    ASSERT_GE(got, cents - cents / 10) << value;
    ASSERT_LE(got, cents + cents / 10) << value;
    if (got != cents) {
      // The lower end takes its tenth rounded up, so 1234 reaches down to 1110 and not 1111. The
      // larger of the two place values is the one the result must be a multiple of. If it were 1,
      // the amount should not have moved at all, so that is checked first.
      const long long place = std::max(CalcMult(cents, cents + cents / 10), CalcMult(cents, cents - (cents + 9) / 10));
      ASSERT_GT(place, 1) << value;
      ASSERT_EQ(got % place, 0) << value << " lands on a multiple of " << place;
    }
  }
}

TEST_F(RetailRoundingTest, ThePlaceValueIsTheLargestPowerOfTenThatSeparatesTwoAmounts) {
  struct Case {
    long long a, b, want;
  };
  // Two amounts are separated when dividing both by the power of ten gives different whole
  // numbers: 1937 and 2033 give 1 and 2 at 1,000, while 70 and 77 both give 7 at 10 and so fall
  // back to 1. The pair 6167, 5858 shows that the larger may come first.
  for (const Case& c : {Case{1234, 1234, 1}, Case{1234, 1235, 1}, Case{1234, 1357, 100}, Case{1937, 2033, 1000},
                        Case{6167, 5858, 1000}, Case{70, 77, 1}, Case{110, 121, 10}})
    EXPECT_EQ(CalcMult(c.a, c.b), c.want) << c.a << " " << c.b;
}

}  // namespace product_prices_test
}  // namespace recordstest
