// A quote line's money: its discount, line total, tax and margin, the list
// value and cost it answers, and the re-pricing from its product when its
// price list is open. Amounts are exact decimal products rounded to money,
// and "not available" never enters arithmetic.

#include <memory>
#include <string>
#include <vector>

#include "prefs/CLocale.h"
#include "products/records/CPriceBreaks.h"
#include "products/records/CPriceTypeSettings.h"
#include "products/records/CSalesTax.h"
#include "products/records/CSalesTaxGroupEnsam.h"
#include "quotes/records/CQuoteEntry.h"
#include "tests/products/records/PriceListFixture.h"
#include "util/text/NumberText.h"

namespace recordstest {
namespace quote_line_money_test {

const double NA = MONEY_VALUE_NA;

// Compares amounts, "not available" only with itself.
void ExpectMoney(double got, double want, const char* what) {
  if (IsMoneyNA(want)) {
    EXPECT_TRUE(IsMoneyNA(got)) << what << ": " << got;
  } else {
    EXPECT_FALSE(IsMoneyNA(got)) << what;
    EXPECT_NEAR(got, want, 1e-9) << what;
  }
}

// A group of one tax at `rate`, on the net price or on price type `based`.
CSalesTaxGroupEnsam* Group(double rate, long based = 0) {
  auto* group = new CSalesTaxGroupEnsam(false);
  group->Append(NewTax({"G", rate, based}));
  return group;
}

using QuoteLineMoneyTest = RecordsTest;

TEST_F(QuoteLineMoneyTest, DiscountsTotalsAndMarginsOfAPlainLine) {
  struct Case {
    const char* what;
    short mode;
    double discount;  // the rate in mode 0, the net unit price otherwise
    double retail;
    double qty;
    double cost;  // a stored cost
    double ttl, rate, unit, total, margin, marginPcnt;
  };
  const Case cases[] = {
      {"rate 0.125 of 9.99, three", 0, 0.125, 9.99, 3, 6.00, 1.25, 0.125, 8.74, 26.22, 2.74, 2.74 / 8.74},
      {"net 8.00 of 10.00", 1, 8.00, 10.00, 1, 5.00, 2.00, 0.2, 8.00, 8.00, 3.00, 0.375},
      {"retail not available, net price", 1, 8.00, NA, 1, 5.00, 0.0, 0.0, NA, NA, NA, 1.0},
      {"cost not available", 0, 0.0, 10.00, 1, NA, 0.0, 0.0, 10.00, 10.00, NA, 1.0},
      {"all of it off", 0, 1.0, 10.00, 1, 5.00, 10.00, 1.0, 0.0, 0.0, -5.00, 1.0},
      // Mended: the doubles gave an infinite rate for a free line.
      {"free line with a net price", 1, 0.0, 0.0, 2, 1.00, 0.0, 0.0, 0.0, 0.0, -1.00, 1.0},
      // Mended: exact products; the doubles gave 0.03 and 3.34.
      {"5 % off 0.70", 0, 0.05, 0.70, 1, 0.0, 0.04, 0.05, 0.66, 0.66, 0.66, 1.0},
      {"1.5 at 2.23", 0, 0.0, 2.23, 1.5, 0.0, 0.0, 0.0, 2.23, 3.35, 2.23, 1.0},
      // Mended: the unit after discount taken exactly; the doubles gave 0.32.
      {"7 % off 0.70, half a unit", 0, 0.07, 0.70, 0.5, 0.0, 0.05, 0.07, 0.65, 0.33, 0.65, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CQuoteEntry line;
    line.SetRetail(c.retail, 1);
    line.SetQty(c.qty);
    line.SetDiscount(c.mode, c.discount);
    line.SetStoredCost(c.cost, true);
    EXPECT_DOUBLE_EQ(line.GetDiscountTTL(), c.ttl);
    EXPECT_DOUBLE_EQ(line.GetDiscount(), c.rate);
    ExpectMoney(line.GetUnitAfterDiscount(1), c.unit, "unit after discount");
    ExpectMoney(line.GetQtyPrice(1), c.total, "line total");
    ExpectMoney(line.GetMargin(), c.margin, "margin");
    EXPECT_DOUBLE_EQ(line.GetMarginPcnt(), c.marginPcnt);
  }
}

TEST_F(QuoteLineMoneyTest, TheDiscountShownFollowsItsOwnMode) {
  CQuoteEntry line;
  line.SetRetail(10.00, 1);
  line.SetDiscount(1, 8.0);
  EXPECT_TRUE(line.ShouldDisplayDiscount());
  line.SetDiscount(0, 0.1);
  EXPECT_EQ(line.GetNetUnitPrice(), 0.0);
  EXPECT_TRUE(line.ShouldDisplayDiscount());
  line.SetDiscount(0, 0.0);
  EXPECT_FALSE(line.ShouldDisplayDiscount()) << "by the rate alone";
  line.SetDiscount(0, 0.1);
  line.SetShowDiscount(false);
  EXPECT_FALSE(line.ShouldDisplayDiscount());
}

TEST_F(QuoteLineMoneyTest, TaxesOfALine) {
  // Group G: one 10 % tax.
  CQuoteEntry line;
  line.SetRetail(9.99, 1);
  line.SetQty(3);
  line.SetDiscount(0, 0.125);
  line.SetSalesTaxGroup(Group(0.10));
  EXPECT_NEAR(line.GetGSTValue(nullptr), 2.622, 1e-9);
  EXPECT_NEAR(line.GetAfterGSTValue(), 28.842, 1e-9);
  EXPECT_NEAR(line.GetGSTUnit(), 0.999, 1e-9);
  EXPECT_NEAR(line.GetAfterGSTUnit(), 10.989, 1e-9);
  EXPECT_NEAR(line.GetAfterGSTDiscount(), 1.375, 1e-9);

  // A line with a fixed name and no group answers no tax rather than none
  // available; without the fixed name it is not available.
  CQuoteEntry untaxed;
  untaxed.SetRetail(5.00, 1);
  EXPECT_EQ(untaxed.GetGSTValue(nullptr), 0.0);
  untaxed.SetFixedName(false);
  EXPECT_TRUE(IsMoneyNA(untaxed.GetGSTValue(nullptr)));
  EXPECT_TRUE(IsMoneyNA(untaxed.GetGSTUnit()));
  EXPECT_TRUE(IsMoneyNA(untaxed.GetAfterGSTDiscount()));
}

TEST_F(QuoteLineMoneyTest, InTheCostTaxedRegionATypedLineIsTaxedOnItsWholeQuantitysCost) {
  CLocale* locale = CLocale::Current();
  const short region = locale->GetRegion();
  locale->SetRegion(4);
  CQuoteEntry line;
  line.SetRetail(6.00, 1);
  line.SetQty(5);
  line.SetStoredCost(4.00, true);
  line.SetSalesTaxGroup(Group(0.10, 2));  // based on type 2, the cost's
  // Mended: the tax of one unit's cost was 0.40.
  EXPECT_NEAR(line.GetGSTValue(nullptr), 2.00, 1e-9);
  // Elsewhere the group's based type is priced as any other.
  locale->SetRegion(0);
  EXPECT_NEAR(line.GetGSTValue(nullptr), 3.00, 1e-9) << "type 2 falls back on the retail";
  locale->SetRegion(region);
}

// ---- Lines of a product of an open price list.

class QuoteLineListTest : public PriceListTest {
 protected:
  // A saved list "Prices.pls", open, holding product A1 at `retail(type)`
  // and list-wide quantity breaks.
  std::unique_ptr<TestPriceList> OpenPrices(const std::vector<double>& retails, const std::vector<CQtyDiscount>& breaks) {
    auto list = NewList("Prices.pls");
    product = NewProduct("A1", "Apple");
    product->SetPriceList(list.get());
    product->SetCost(4.0);
    list->GetProdList()->Append(product);
    for (long i = 1; i <= list->GetPriceTypeSettings()->GetNumItems(); ++i) {
      auto* own = new CProdTypeSetting(*static_cast<CPrListTypeSetting*>(list->GetPriceTypeSettings()->NthItem(i)));
      own->SetRetailMode(kRetailFixedSell);
      own->SetFixedSell(retails[size_t(std::min<long>(i, long(retails.size())) - 1)]);
      product->GetProdTypeSettings()->Append(own);
    }
    if (!breaks.empty()) {
      auto* all = new CPriceBreaks;
      for (const CQtyDiscount& b : breaks) all->GetPriceBreaksList()->Append(new CQtyDiscount(b));
      list->SetPriceBreaks(all);
    }
    return list;
  }
  std::unique_ptr<CQuoteEntry> Line(double qty, double retail) {
    auto line = std::make_unique<CQuoteEntry>();
    line->SetProdCode("A1");
    FileRef ref = ListRef("Prices.pls");
    line->SetFileSpec(&ref);
    line->SetQty(qty);
    line->SetRetail(retail, line->GetPriceTypeID());
    return line;
  }
  CPriceObject* product = nullptr;  // the list's
};

TEST_F(QuoteLineListTest, AStoredListValueAnswersForTheLinesOwnTypeOnly) {
  SetOfficeTypes({{"Retail", 1}, {"Trade", 2}, {"Special", 3}});
  auto list = OpenPrices({14.00, 13.00, 14.00}, {});
  const long types = list->GetPriceTypeSettings()->GetNumItems();
  ASSERT_GE(types, 3);
  const long type2 = static_cast<CPrListTypeSetting*>(list->GetPriceTypeSettings()->NthItem(2))->GetID();
  const long type3 = static_cast<CPrListTypeSetting*>(list->GetPriceTypeSettings()->NthItem(3))->GetID();
  auto line = Line(1, 12.00);
  line->SetPriceTypeID(type3);
  line->SetStoredListValue(12.00, true);
  EXPECT_DOUBLE_EQ(line->GetListValue(type3), 12.00);
  EXPECT_DOUBLE_EQ(line->GetListValue(type2), 13.00) << "the product's";
  line->SetStoredListValue(12.00, false);
  EXPECT_DOUBLE_EQ(line->GetListValue(type3), 14.00);
}

TEST_F(QuoteLineListTest, ANewQuantityRepricesTheLineOnlyWhenItCrossesABreak) {
  auto list = OpenPrices({10.00}, {CQtyDiscount(10, 0.1)});
  auto line = Line(5, 10.00);
  struct Step {
    double qty;
    bool changed;
    double retail;
    double listDiscount;
  };
  const Step steps[] = {{12, true, 9.00, 0.1}, {11, false, 9.00, 0.1}, {11, false, 9.00, 0.1}, {5, true, 10.00, 0.0}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.qty);
    EXPECT_EQ(line->CheckIfNewQtyChangesRetail(s.qty), s.changed);
    EXPECT_EQ(line->GetQty(), s.qty);
    EXPECT_DOUBLE_EQ(line->GetRetail(line->GetPriceTypeID()), s.retail);
    EXPECT_DOUBLE_EQ(line->GetListQtyDiscount(), s.listDiscount);
    EXPECT_TRUE(line->SamePriceAsList());
  }
}

TEST_F(QuoteLineListTest, ThePriceIsComparedWithTheListsAndTheLastKnownListValueKept) {
  auto list = OpenPrices({10.00}, {});
  auto line = Line(1, 10.00);
  line->CheckCurrentRetail();
  EXPECT_TRUE(line->SamePriceAsList());
  EXPECT_DOUBLE_EQ(line->GetListValueAtPriceType(), 10.00);
  line->SetRetail(9.50, line->GetPriceTypeID());
  line->CheckCurrentRetail();
  EXPECT_FALSE(line->SamePriceAsList());
  // The list closes: the last value known stands.
  list.reset();
  line->CheckCurrentRetail();
  EXPECT_DOUBLE_EQ(line->GetListValueAtPriceType(), 10.00);
  EXPECT_FALSE(line->SamePriceAsList());
  // A line without a source file is always at its list's price.
  CQuoteEntry typed;
  typed.SetRetail(3.00, 1);
  typed.CheckCurrentRetail();
  EXPECT_TRUE(typed.SamePriceAsList());
}

}  // namespace quote_line_money_test
}  // namespace recordstest
