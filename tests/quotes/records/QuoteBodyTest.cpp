// What a quote or invoice body computes from its content: line totals, the
// page and body totals with the quote discount, the stage quantities of
// invoice lines, the picking list grouped by supplier, the binder's pages
// and notices, and the currency check across the lines.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "framework/core/CCollaborator.h"
#include "products/records/CSalesTaxGroupEnsam.h"
#include "quotes/records/CQuoteUserString.h"
#include "quotes/records/QuoteRecords.h"
#include "tests/quotes/records/QuoteBodyFixture.h"
#include "tests/quotes/records/QuoteRecordsFixture.h"
#include "util/text/NumberText.h"

namespace quotetest {
namespace quote_body_test {

using quotebody::ExemptCustomer;
using quotebody::MakeLine;

// Compares what quote and invoice bodies compute with amounts worked out by hand, starting from
// one set of records that Build makes for each test. Because gtest constructs a new fixture each
// time, a test may change lines, stages or suppliers without putting them back. Calls go from a
// body through its binder to a page and its lines, counted from 1, while amounts come back the
// other way, from line to page to body. Binder changes reach the tests as notices, and refused
// operations as the codes that FailureOf returns.
class QuoteBodyTest : public RecordsTest {
 protected:
  // The override hides the base SetUp, so it calls that first; without the call the records would
  // be built before the shared preparation had run.
  void SetUp() override {
    RecordsTest::SetUp();
    records.Build();
  }
  quotebody::QuoteBodyFixture records;
};

// Hears what a binder tells its dependents.
class Listener : public CCollaborator {
 public:
  // Stores the notice without its sender, so a listener that depends on two providers could not
  // tell their notices apart.
  void ProviderChanged(CCollaborator*, long reason, void* info) override {
    reasons.push_back(reason);
    infos.push_back(info);
  }
  // Runs in step with infos: the same index in both vectors belongs to the same notice, oldest
  // first.
  std::vector<long> reasons;
  // Pointers kept only to compare addresses; the listener owns none of them, and the object behind
  // one may be gone after its page is deleted.
  std::vector<void*> infos;
};

TEST_F(QuoteBodyTest, TheDiscountAmountIsTheRateOfTheBaseRoundedToMoney) {
  struct Case {
    double rate, base, amount;
  };
  // 0.125 of 99.99 is 12.49875, which must come out as 12.50. A rate of 0 gives 0 even for a base
  // that is not available, so a body without a discount needs no known base.
  for (const Case& c : {Case{0, 250.00, 0}, Case{0.1, 250.00, 25.00}, Case{0.125, 99.99, 12.50},
                        Case{0, MONEY_VALUE_NA, 0}}) {
    SCOPED_TRACE(c.rate);
    EXPECT_EQ(GetDiscountTTL(c.rate, c.base), c.amount);
  }
  // With a real rate the unknown base has to stay visible in the result; a 0 here would pass for a
  // computed discount.
  EXPECT_TRUE(IsMoneyNA(GetDiscountTTL(0.1, MONEY_VALUE_NA)));
}

TEST_F(QuoteBodyTest, AQuoteTotalsItsLinesLessItsDiscount) {
  CQuoteObject* quote = records.quote;
  CPageQuote* page = quote->GetBinder()->GetQuotePage(1);
  // The second line is 8 at 4.99, which is 39.92; the first line's 2 pieces bring 300.00, so the
  // page comes to 339.92 for 10 pieces.
  EXPECT_EQ(page->GetLine(2)->GetLineTotal(), 39.92);
  EXPECT_DOUBLE_EQ(page->GetSubTotal(), 339.92);
  EXPECT_EQ(page->GetTotalQty(), 10);
  EXPECT_DOUBLE_EQ(quote->GetGoodsTotal(), 339.92);
  EXPECT_DOUBLE_EQ(quote->GetFullTotal(), 339.92);

  quote->SetDiscount(0.1);
  // A tenth of 339.92 is 33.992. It is rounded to 33.99 before it is subtracted, so the subtotal
  // is 305.93 and not 305.928.
  EXPECT_EQ(quote->GetQuoteDiscountTTL(), 33.99);
  EXPECT_DOUBLE_EQ(quote->GetSubTotal(), 305.93);
  EXPECT_DOUBLE_EQ(quote->GetFullTotal(), 305.93);

  // A second page counts; a stored rounding is added to the full total.
  auto* extra = static_cast<CPageQuote*>(quote->GetBinder()->NewPage());
  extra->AddObject(MakeLine("K-3", "Hinge", 3, MONEY_VALUE_NA), 0);
  EXPECT_TRUE(IsMoneyNA(quote->GetGoodsTotal())) << "a line without a price leaves the total not available";
  EXPECT_TRUE(IsMoneyNA(quote->GetFullTotal()));
  // With a price the hinges add 3 x 10 = 30, so the goods come to 369.92, and the stored rounding
  // of 0.08 makes the full total 370.00.
  extra->GetLine(1)->SetRetail(10, 1);
  quote->SetDiscount(0);
  quote->SetTotalRounding(0.08);
  EXPECT_DOUBLE_EQ(quote->GetFullTotal(), 370.00);
}

TEST_F(QuoteBodyTest, InvoiceLinesShowTheQuantityOfTheCurrentStage) {
  struct Case {
    short stage;
    double widget, gadget, bolts, widgetSent, widgetLeft;
  };
  // Stage 0 shows the whole order. For the widget, 10 are split 6 and 4: the sent count runs up to
  // and including the stage shown, 6 and then 10, and sent plus left stays 10. Stage 3 lies past
  // the split, so it shows 0 while everything counts as sent.
  for (const Case& c : {Case{0, 10, 2, 4, 0, 10}, Case{1, 6, 2, 0, 6, 4}, Case{2, 4, 0, 4, 10, 0}, Case{3, 0, 0, 0, 10, 0}}) {
    SCOPED_TRACE(c.stage);
    records.invoice->SetStage(c.stage);
    EXPECT_EQ(records.widget->GetQty(), c.widget);
    EXPECT_EQ(records.gadget->GetQty(), c.gadget);
    EXPECT_EQ(records.bolts->GetQty(), c.bolts);
    EXPECT_EQ(records.widget->GetSentQuantity(), c.widgetSent);
    EXPECT_EQ(records.widget->GetLeftQuantity(), c.widgetLeft);
  }
  // Totals follow the stage shown.
  records.invoice->SetStage(2);
  // Stage 2 prices 4 widgets and 4 bolts. The whole order is 274.98 more, which is stage 1's 6
  // widgets and 2 gadgets.
  EXPECT_DOUBLE_EQ(records.invoice->GetGoodsTotal(), 63.00);
  records.invoice->SetStage(0);
  EXPECT_DOUBLE_EQ(records.invoice->GetGoodsTotal(), 337.98);
}

TEST_F(QuoteBodyTest, ClearingTheLastStagesDropsTrailingZerosAndThenTheSplit) {
  CInvoiceEntry line;
  line.SetQty(10);
  EXPECT_EQ(line.GetStageQuantity(1), 10) << "a line nobody split goes whole in stage 1";
  EXPECT_EQ(line.GetStageQuantity(2), 0);
  // Naming stage 2 first fills stage 1 with 0, although it answered the whole 10 a moment ago; its
  // share has to be given in a call of its own.
  line.SetStageQuantity(4, 2);
  EXPECT_EQ(line.GetStageQuantity(1), 0);
  line.SetStageQuantity(6, 1);
  line.SetStageQuantity(0, 4);
  EXPECT_EQ(*line.GetStageQuantities(), (std::vector<double>{6, 4})) << "zero past the last stage adds nothing";
  // A quantity past the end pads the stages between with zeros, here stage 3.
  line.SetStageQuantity(7, 4);
  ASSERT_TRUE(line.HasStageQuantities());
  EXPECT_EQ(*line.GetStageQuantities(), (std::vector<double>{6, 4, 0, 7}));
  // Clearing stage 4 leaves stage 3's padding at the end as well, so both are dropped and two
  // stages remain.
  line.SetStageQuantity(0, 4);
  EXPECT_EQ(*line.GetStageQuantities(), (std::vector<double>{6, 4}));
  line.SetStageQuantity(0, 2);
  EXPECT_EQ(*line.GetStageQuantities(), (std::vector<double>{6}));
  // Nothing is left to keep, so the split itself goes and stage 1 answers the whole 10 again. The
  // same call repeated below meets a line without a split, and there stage 1 answers 0 afterwards.
  line.SetStageQuantity(0, 1);
  EXPECT_FALSE(line.HasStageQuantities());
  EXPECT_EQ(line.GetStageQuantity(1), 10);
  // Zero on a line without a split is remembered as zero.
  line.SetStageQuantity(0, 1);
  EXPECT_EQ(line.GetStageQuantity(1), 0);
}

TEST_F(QuoteBodyTest, RebuildingThePickingListGroupsTheLinesByTheirProductsSupplier) {
  CInvoice* invoice = records.invoice;
  // Another Widget line of the same list sums into the first pick line.
  auto* more = MakeLine<CInvoiceEntry>("A-100", "Widget", 5, 12.50);
  more->SetDrawProdCode(CString("A-100"));
  invoice->GetBinder()->GetQuotePage(1)->AddObject(more, 0);
  // The supplier is found through the product. Sharing the first line's product, these 5 join its
  // 10 in a single pick entry of 15.
  more->SetSourceProduct(records.acmeWidget.get());
  // A product with two supplier lines makes both groups; the first gets it.
  records.boltPack->SetSupplier(CString("Bolt\rCrate Co"));
  invoice->SetStage(0);
  invoice->RebuildPickingList();

  ASSERT_EQ(invoice->GetPickingList()->GetNumItems(), 3);
  // New groups go in front: Crate Co, Bolt, Acme.
  EXPECT_STREQ(invoice->GetNthSupplier(1)->GetName(), "Crate Co");
  // The supplier named second has a group although no line went to it. The rebuild without
  // products further down has no such group any more.
  EXPECT_EQ(invoice->GetNthSupplier(1)->GetNumLines(), 0);
  CPickSupplier* bolt = invoice->GetNthSupplier(2);
  CPickSupplier* acme = invoice->GetNthSupplier(3);
  EXPECT_STREQ(bolt->GetName(), "Bolt");
  ASSERT_EQ(acme->GetNumLines(), 2);
  EXPECT_EQ(acme->GetNthPickEntry(1)->GetQty(), 15);
  EXPECT_STREQ(acme->GetNthPickEntry(2)->GetProdCode(), "A-200");
  EXPECT_STREQ(acme->GetNthPickEntry(1)->GetSupplierText(), "Acme");
  ASSERT_EQ(bolt->GetNumLines(), 1);

  // Lines whose product is not at hand (its list closed) keep the group the
  // list had them in: rebuilding must not lose a stored invoice's suppliers.
  for (CInvoiceEntry* line : {records.widget, records.gadget, records.bolts, more}) line->DropSourceLink();
  invoice->RebuildPickingList();
  auto groups = [invoice] {
    std::map<std::string, long> lines;
    // Keyed by name, the result says nothing about the order of the groups; that is checked by
    // position above.
    for (long i = 1; i <= invoice->GetPickingList()->GetNumItems(); ++i)
      lines[std::string(invoice->GetNthSupplier(i)->GetName())] = invoice->GetNthSupplier(i)->GetNumLines();
    return lines;
  };
  EXPECT_EQ(groups(), (std::map<std::string, long>{{"Acme", 2}, {"Bolt", 1}}));

  // A line the list never held, whose product is not at hand, goes to the
  // group of 2073/27.
  auto* stray = MakeLine<CInvoiceEntry>("C-400", "Crate", 1, 1.00);
  stray->SetDrawProdCode(CString("C-400"));
  invoice->GetBinder()->GetQuotePage(1)->AddObject(stray, 0);
  invoice->RebuildPickingList();
  EXPECT_GT(std::string(NoSupplierName()).size(), 0u);
  EXPECT_EQ(groups(), (std::map<std::string, long>{{"Acme", 2}, {"Bolt", 1}, {std::string(NoSupplierName()), 1}}));
}

TEST_F(QuoteBodyTest, PickLinesShowCostsAndTheOrderedQuantity) {
  records.widget->SetStoredCost(7.25, true);
  records.invoice->SetStage(2);
  // The invoice shows stage 2, where the widget counts 4, yet the pick entry takes the ordered 10
  // and uses the cost as its price: 10 x 7.25 = 72.50.
  CPickEntry pick(records.widget);
  EXPECT_EQ(pick.GetQty(), 10);
  EXPECT_EQ(pick.GetRetail(1), 7.25);
  EXPECT_EQ(pick.GetLineTotal(), 72.50);
}

TEST_F(QuoteBodyTest, TheBinderNumbersItsPagesAndTellsOfChanges) {
  CBinderQuote* binder = records.quote->GetBinder();
  Listener heard;
  // Listening starts before the page is made, so that step may add notices of its own; the checks
  // therefore read from the end of the list.
  heard.DependUpon(binder);
  auto* second = static_cast<CPageQuote*>(binder->NewPage());
  EXPECT_EQ(second->GetDBElementID(), 2);
  EXPECT_GT(std::string(second->GetName()).size(), 0u) << "a new page has the default name";
  CQuoteEntry* line = MakeLine("K-9", "Shelf", 1, 20);
  second->AddObject(line, 0);
  // Guards the indexing below: with fewer than two notices, size() - 2 would wrap around to a huge
  // index.
  ASSERT_GE(heard.reasons.size(), 2u);
  EXPECT_EQ(heard.reasons[heard.reasons.size() - 2], kChangeLineInstalled);
  EXPECT_EQ(heard.infos[heard.infos.size() - 2], line);
  EXPECT_EQ(heard.reasons.back(), kChangePageContents);
  EXPECT_EQ(line->GetContainerObject(), second);

  binder->SetDirty();
  EXPECT_EQ(heard.reasons.back(), kChangeBinderDirty);
  // Once page 1 is gone the second page becomes number 1, so the element ID is a page's present
  // position and not a lasting identity.
  EXPECT_TRUE(binder->DeletePage(binder->GetPage(1)));
  EXPECT_EQ(heard.reasons.back(), kChangePageDeleted);
  EXPECT_EQ(second->GetDBElementID(), 1);
  EXPECT_EQ(FailureOf([&] { binder->DeletePage(second); }), 4) << "the last page stays";
  heard.CancelDependency(binder);
}

TEST_F(QuoteBodyTest, LinesOfDifferentCurrenciesAreRefusedWithTheLineNamed) {
  RecordAlerts alerts;
  // The service in place is remembered and put back at the end, because alerts is a local that
  // must not stay installed after the test.
  CStandardDialogService* previous = StandardDialogService();
  SetStandardDialogService(&alerts);
  CBinderQuote* binder = records.quote->GetBinder();
  EXPECT_STREQ(binder->GetCurrency(nullptr), "") << "lines of the office's own currency";

  CQuoteEntry* foreign = MakeLine("K-4", "Imported tap", 1, 80);
  std::vector<StoredPrice> prices{{1, 80, 1, {'E', 'U', 'R'}}};
  foreign->SetStoredPrices(&prices);
  // The foreign line is not on a page yet; it is passed as a candidate to be compared with the
  // lines there. The alert names the cabinet already in the binder.
  EXPECT_EQ(FailureOf([&] { binder->GetCurrency(foreign); }), 1);
  ASSERT_EQ(alerts.shown.size(), 1u);
  EXPECT_NE(alerts.shown[0].find("Oak cabinet"), std::string::npos) << alerts.shown[0];

  // A binder of that one line answers its currency.
  CBinderQuote alone;
  alone.GetQuotePage(1)->AddObject(foreign, 0);
  EXPECT_STREQ(alone.GetCurrency(nullptr), "EUR");
  SetStandardDialogService(previous);
}

TEST_F(QuoteBodyTest, AnExemptCustomersQuoteDropsTheTaxesOfLinesThatFollowTheirProduct) {
  ExemptCustomer customer;
  CQuoteObject quote;
  quote.SetCustomer(&customer);
  CPageQuote* page = quote.GetBinder()->GetQuotePage(1);
  CQuoteEntry* own = MakeLine("T-1", "Own taxes", 1, 10);
  own->SetSalesTaxGroup(new CSalesTaxGroupEnsam(true));
  // The stored flag makes the taxes the line's own. The other line has the same kind of group but
  // no flag, and that alone decides which of them loses its taxes.
  own->SetStoredTaxAcct(true);
  CQuoteEntry* follows = MakeLine("T-2", "Product's taxes", 1, 10);
  follows->SetSalesTaxGroup(new CSalesTaxGroupEnsam(true));
  page->AddObject(own, 0);
  page->AddObject(follows, 0);

  // Afterwards the second line has the flag set and no group: it now stores that it has no taxes.
  // Turning the exemption off has to clear that flag again, without touching the first line's.
  quote.ResetTaxExemption();
  EXPECT_NE(own->GetMySalesTaxGroup(), nullptr) << "a line keeping its own taxes keeps them";
  EXPECT_EQ(follows->GetMySalesTaxGroup(), nullptr);
  EXPECT_TRUE(follows->GetStoredTaxAcct());

  customer.exempt = false;
  quote.ResetTaxExemption();
  EXPECT_FALSE(follows->GetStoredTaxAcct()) << "taxed again: the line follows its product once more";
  EXPECT_NE(own->GetMySalesTaxGroup(), nullptr);
  quote.SetCustomer(nullptr);
}

}  // namespace quote_body_test
}  // namespace quotetest
