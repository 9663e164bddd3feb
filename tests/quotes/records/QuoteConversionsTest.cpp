// A quote turned into an invoice and an invoice turned back: the headers
// and bodies made as new records of the other kind, the lines of the other
// kind at the quantities ordered, the picking list built with the group of
// lines without a supplier last, the customer's number properties raised by
// the products' quantities; a body kept as stored bytes is refused whole.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/CKeelixApp.h"
#include "contacts/records/CCustProp.h"
#include "documents/office/CPropsDoc.h"
#include "documents/office/CustPropLayers.h"
#include "products/records/CProdProp.h"
#include "products/records/CSalesTaxGroupEnsam.h"
#include "quotes/records/QuoteRecords.h"
#include "store/objects/StoreIds.h"
#include "store/stream/CDBStream.h"
#include "tests/quotes/records/QuoteBodyFixture.h"
#include "tests/quotes/records/QuoteRecordsFixture.h"
#include "util/dates/DateTime.h"

namespace quotetest {
namespace quote_conversions_test {

using quotebody::ExemptCustomer;
using quotebody::MakeLine;
using quotebody::MakeProduct;

// Converts bodies and headers both ways by constructing one kind from the other, then checks the
// new record and its untouched source. Sources get IDs, stages, costs or discounts beforehand that
// would show up if they were carried over wrongly. Building an invoice does more than copy lines:
// it also fills the picking list and changes property values of the customer, so products,
// customer and property definitions have to be in place before the constructor runs. The small
// helper here turns a CString into a std::string, so that comparisons go by text and failures
// print it.
std::string S(const CString& s) { return static_cast<const char*>(s); }

// Each test starts from freshly built records, so one that sets a stage or adds a page leaves
// nothing behind for the next.
class QuoteConversionsTest : public RecordsTest {
 protected:
  void SetUp() override {
    RecordsTest::SetUp();
    records.Build();
  }
  // The lines of the body's first page.
  static std::vector<CQuoteEntry*> Lines(CQuoteObject& body) {
    // Collects borrowed pointers in the order ForEachLine visits the lines. They belong to the
    // body and are good only while it lives and keeps those lines. GetBasedOn asks each object for
    // its quote entry part, which an invoice line has as well, so this works for both kinds of
    // body.
    std::vector<CQuoteEntry*> out;
    body.GetBinder()->ForEachLine(
        [&](CDBObject* line) { out.push_back(static_cast<CQuoteEntry*>(line->GetBasedOn(kClassCQuoteEntry))); });
    return out;
  }
  quotebody::QuoteBodyFixture records;
};

TEST_F(QuoteConversionsTest, AnInvoiceHeaderIsANewRecordOfTheQuotesFieldsWithOneStage) {
  CQuoteHeader& quote = *records.quoteHeader;
  // The source gets an ID so that the 0 expected of the invoice proves the ID was left behind and
  // not merely unset on both sides.
  quote.SetResID(41);
  quote.SetStartDate(kMarch2020);
  quote.SetDueDate(kMarch2020 + 3 * kDay);
  quote.SetChance(30);
  quote.SetAddressID(2);
  quote.SetNotes(CString("Call back in May"));
  // Set against the default of true, since otherwise the check that an invoice starts active would
  // prove nothing.
  quote.SetStillActive(false);

  // The order number comes from the caller, as a quote has none to copy; the invoice number stays
  // empty until one is given.
  CInvoiceHeader invoice(quote, CString("PO-77"));
  EXPECT_EQ(invoice.GetBlockStart(), kTagInvoiceHeader);
  EXPECT_EQ(invoice.GetClassID(), kClassInvoiceHeader);
  EXPECT_EQ(invoice.GetResType(), kRecInvoiceHeader);
  EXPECT_EQ(invoice.GetResID(), 0) << "a record of its own, not the quote's";
  EXPECT_EQ(invoice.GetDBElementID(), 0);
  EXPECT_EQ(invoice.GetCustomerOrNull(), nullptr);
  EXPECT_EQ(S(invoice.GetName()), "Kitchen refit");
  EXPECT_EQ(S(invoice.GetNotes()), "Call back in May");
  EXPECT_EQ(invoice.GetChance(), 30);
  EXPECT_EQ(invoice.GetAddressID(), 2);
  EXPECT_TRUE(invoice.GetStillActive()) << "an invoice starts active whatever its quote was";
  EXPECT_EQ(S(invoice.GetOrdNumber()), "PO-77");
  EXPECT_EQ(S(invoice.GetInvNumber()), "");
  EXPECT_EQ(invoice.GetQuoteStartDate(), kMarch2020);
  EXPECT_EQ(invoice.GetQuoteDueDate(), quote.GetDueDate());
  // The conversion opens the first stage itself: unpaid, and with its delivery date equal to the
  // quote's start date.
  ASSERT_EQ(invoice.GetNumStages(), 1);
  EXPECT_EQ(invoice.GetPaidDate(1), kStageDateNotSet);
  EXPECT_EQ(invoice.GetStageRec(1).deliveryDate, kMarch2020);

  // And back: the quote part of the invoice as a new quote record.
  invoice.SetResID(77);
  // An invoice header is also a quote header, so a plain copy of its fields could bring the
  // invoice's identity along. That is why block tag, record type and class are each checked,
  // besides the ID, which must be 0 and not 77.
  CQuoteHeader back(invoice);
  EXPECT_EQ(back.GetBlockStart(), kTagQuoteHeader);
  EXPECT_EQ(back.GetResType(), kRecQuoteHeader);
  EXPECT_EQ(back.GetClassID(), kClassQuoteHeader);
  EXPECT_EQ(back.GetResID(), 0);
  EXPECT_EQ(S(back.GetName()), "Kitchen refit");
  EXPECT_EQ(back.GetChance(), 30);
  EXPECT_EQ(back.GetStartDate(), kMarch2020);
}

TEST_F(QuoteConversionsTest, EveryQuoteLineBecomesAnInvoiceLineAndThePickingListGroupsThemBySupplier) {
  // The first line's product names two suppliers; the second names none.
  auto oak = MakeProduct("K-1", "Cabinet Co\rTimber Ltd");
  std::vector<CQuoteEntry*> quoteLines = Lines(*records.quote);
  // Stops the test before the indexing below if the quote does not have its two lines.
  ASSERT_EQ(quoteLines.size(), 2u);
  // The carriage return in the product's supplier text separates two names. Only this line gets a
  // product, so the second line has no way to name a supplier.
  quoteLines[0]->SetSourceProduct(oak.get());
  quoteLines[0]->SetStoredCost(90.0, true);
  records.quote->SetDiscount(0.1);
  auto* texts = new CObjectList(true, false, false, false);
  // The list is empty but present, so a null on the invoice shows that the texts were left out and
  // not that there were none to take.
  records.quote->SetUserTexts(texts);

  CInvoice invoice(*records.quote);
  EXPECT_EQ(invoice.GetBlockStart(), kTagInvoice);
  EXPECT_EQ(invoice.GetResType(), kRecInvoice);
  EXPECT_EQ(invoice.GetResID(), 0);
  EXPECT_EQ(invoice.GetCustomerOrNull(), &records.customer);
  EXPECT_EQ(invoice.GetDiscount(), 0.1);
  EXPECT_EQ(invoice.GetUserTexts(), nullptr) << "an invoice keeps no texts typed into a quote's layout";

  std::vector<CQuoteEntry*> lines = Lines(invoice);
  ASSERT_EQ(lines.size(), 2u);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // GetBasedOn answers null for an object that is not of the class asked for, which makes it the
    // test of a line's real kind; the cast is only used once that is ruled out.
    auto* line = static_cast<CInvoiceEntry*>(lines[i]->GetBasedOn(kClassCInvoiceEntry));
    ASSERT_NE(line, nullptr) << i;
    // The quantity arrives as the order as a whole, with no split, so all of it belongs to stage 1
    // until somebody divides it.
    EXPECT_EQ(line->GetOrderedQuantity(), quoteLines[i]->GetQty()) << i;
    EXPECT_FALSE(line->HasStageQuantities()) << i;
    EXPECT_TRUE(line->GetStoredTaxAcct()) << i;
    EXPECT_TRUE(line->GetStoredListValue()) << i;
    EXPECT_EQ(S(line->GetDrawProdCode()), S(quoteLines[i]->GetProdCode())) << i;
    // The line must point to the new body's page; a pointer still leading to the quote's page
    // would tie the two records together.
    EXPECT_EQ(line->GetContainerObject(), invoice.GetBinder()->GetQuotePage(1)) << i;
  }
  EXPECT_EQ(lines[0]->GetCost(), 90.0);
  EXPECT_EQ(invoice.GetGoodsTotal(), records.quote->GetGoodsTotal());

  // Groups made later stand first: the group of lines naming no supplier,
  // made before all others, is last; each supplier named has a group, the
  // line goes to its first.
  CObjectList* picking = invoice.GetPickingList();
  ASSERT_EQ(picking->GetNumItems(), 3);
  EXPECT_EQ(S(invoice.GetNthSupplier(1)->GetName()), "Timber Ltd");
  EXPECT_EQ(S(invoice.GetNthSupplier(2)->GetName()), "Cabinet Co");
  EXPECT_EQ(S(invoice.GetNthSupplier(3)->GetName()), S(NoSupplierName()));
  // Being named second is enough for a group but not for the line, so Timber Ltd stands empty and
  // Cabinet Co has K-1.
  EXPECT_EQ(invoice.GetNthSupplier(1)->GetNumLines(), 0);
  ASSERT_EQ(invoice.GetNthSupplier(2)->GetNumLines(), 1);
  EXPECT_EQ(S(invoice.GetNthSupplier(2)->GetNthPickEntry(1)->GetProdCode()), "K-1");
  ASSERT_EQ(invoice.GetNthSupplier(3)->GetNumLines(), 1);
  // The 8 pieces of the line without a product are in the last group; they are picked even though
  // no supplier is known.
  EXPECT_EQ(invoice.GetNthSupplier(3)->GetNthPickEntry(1)->GetQty(), 8);

  // The quote keeps its own lines.
  EXPECT_EQ(Lines(*records.quote), quoteLines);
  EXPECT_EQ(quoteLines[0]->GetBasedOn(kClassCInvoiceEntry), nullptr);
  EXPECT_NE(records.quote->GetUserTexts(), nullptr);
}

TEST_F(QuoteConversionsTest, AnInvoiceGoesBackToAQuoteAtTheQuantitiesOrdered) {
  CInvoice& invoice = *records.invoice;
  // Stage 2 shows 4, 0 and 4 of the three lines. Converting in this state tells the ordered
  // quantities 10, 2 and 4 from the ones shown.
  invoice.SetStage(2);
  records.widget->SetStoredCost(7.0, true);
  // The mark for a stored list value is set here so that its absence on the quote line means the
  // conversion cleared it.
  records.widget->SetStoredListValue(12.5, true);
  invoice.SetResID(33);

  CQuoteObject quote(invoice);
  EXPECT_EQ(quote.GetBlockStart(), kTagQuoteObject);
  EXPECT_EQ(quote.GetResType(), kRecQuoteObject);
  EXPECT_EQ(quote.GetResID(), 0);
  EXPECT_EQ(quote.GetCustomerOrNull(), &records.customer);

  struct Case {
    const char* code;
    double qty;
  };
  const Case cases[] = {{"A-100", 10}, {"A-200", 2}, {"B-300", 4}};
  std::vector<CQuoteEntry*> lines = Lines(quote);
  // Also keeps the index into cases within its three rows.
  ASSERT_EQ(lines.size(), std::size(cases));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(S(lines[i]->GetProdCode()), cases[i].code);
    EXPECT_EQ(lines[i]->GetBasedOn(kClassCInvoiceEntry), nullptr) << "a quote line again: " << cases[i].code;
    EXPECT_EQ(lines[i]->GetQty(), cases[i].qty) << "the whole order, not stage 2's: " << cases[i].code;
    EXPECT_FALSE(lines[i]->GetStoredListValue()) << cases[i].code;
  }
  // The widget's product has no cost of its own: the invoice's cost stays.
  EXPECT_TRUE(lines[0]->GetStoredCost());
  // Stored costs are carried over line by line: the widget keeps the 7.0 set above, while the
  // gadget, which had none, must not come out marked as having one.
  EXPECT_EQ(lines[0]->GetCost(), 7.0);
  EXPECT_FALSE(lines[1]->GetStoredCost()) << "a cost the invoice never had is none here either";

  // A new line of the quote's pages is a quote line.
  std::unique_ptr<CDBObject> made(quote.GetBinder()->GetQuotePage(1)->CopyMasterObject(kTagQuoteEntry));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetBasedOn(kClassCInvoiceEntry), nullptr);
  // The invoice is as it was.
  EXPECT_EQ(records.widget->GetQty(), 4);
  EXPECT_EQ(Lines(invoice).size(), 3u);
}

TEST_F(QuoteConversionsTest, EveryPageOfABodyOfSeveralPagesIsMadeFromItsOwnSourcePage) {
  // One page would not show whether lines are taken from the matching source page, so both sources
  // get a second page with a code of its own.
  auto* fittings = static_cast<CPageQuote*>(records.quote->GetBinder()->NewPage());
  fittings->AddObject(MakeLine("F-1", "Hinge", 12, 2.50), 0);
  auto* delivery = static_cast<CPageQuote*>(records.invoice->GetBinder()->NewPage());
  delivery->AddObject(MakeLine<CInvoiceEntry>("D-1", "Delivery", 1, 45.00), 0);

  // Both conversions are done before the table is filled, as its rows point to these two locals.
  CInvoice invoice(*records.quote);
  CQuoteObject quote(*records.invoice);
  struct Case {
    const char* direction;
    CQuoteObject* made;
    bool invoiceLines;
    std::vector<std::vector<std::string>> codes;  // of each page
  };
  const Case cases[] = {
      {"quote to invoice", &invoice, true, {{"K-1", "K-2"}, {"F-1"}}},
      {"invoice to quote", &quote, false, {{"A-100", "A-200", "B-300"}, {"D-1"}}},
  };
  for (const Case& c : cases) {
    CBinderQuote* binder = c.made->GetBinder();
    // Must hold before codes is indexed. Pages and lines count from 1 and the vectors from 0,
    // hence the p - 1 and i - 1 below.
    ASSERT_EQ(binder->GetNumItems(), long(c.codes.size())) << c.direction;
    for (long p = 1; p <= binder->GetNumItems(); ++p) {
      CPageQuote* page = binder->GetQuotePage(p);
      const std::vector<std::string>& codes = c.codes[std::size_t(p - 1)];
      ASSERT_EQ(page->GetNumItems(), long(codes.size())) << c.direction << ", page " << p;
      for (long i = 1; i <= page->GetNumItems(); ++i) {
        CQuoteEntry* line = page->GetLine(i);
        EXPECT_EQ(S(line->GetProdCode()), codes[std::size_t(i - 1)]) << c.direction << ", page " << p;
        EXPECT_EQ(line->GetBasedOn(kClassCInvoiceEntry) != nullptr, c.invoiceLines) << c.direction << ", page " << p;
        EXPECT_EQ(line->GetContainerObject(), page) << c.direction << ", page " << p;
      }
      // A line added to the page later is of the body's kind too.
      std::unique_ptr<CDBObject> added(page->CopyMasterObject(kTagQuoteEntry));
      // The copy is not put on the page; it belongs to the test and only shows which kind of line
      // the page would make.
      ASSERT_NE(added, nullptr);
      EXPECT_EQ(added->GetBasedOn(kClassCInvoiceEntry) != nullptr, c.invoiceLines) << c.direction << ", page " << p;
    }
  }
  // The second page's line is picked as well: no product names a supplier,
  // so all three lines stand in the one group.
  ASSERT_EQ(invoice.GetPickingList()->GetNumItems(), 1);
  // K-1 and K-2 from the first page and F-1 from the second. The conversion gathers lines over all
  // pages into one list.
  EXPECT_EQ(invoice.GetNthSupplier(1)->GetNumLines(), 3);
  // The sources keep their own pages.
  EXPECT_EQ(fittings->GetLine(1)->GetBasedOn(kClassCInvoiceEntry), nullptr);
  EXPECT_NE(delivery->GetLine(1)->GetBasedOn(kClassCInvoiceEntry), nullptr);
}

TEST_F(QuoteConversionsTest, AnExemptCustomersLinesFollowingTheirProductsTaxesStayUntaxedBothWays) {
  ExemptCustomer customer;
  CQuoteObject quote;
  quote.SetCustomer(&customer);
  CPageQuote* page = quote.GetBinder()->GetQuotePage(1);
  CQuoteEntry* own = MakeLine("T-1", "Own taxes", 1, 10);
  own->SetSalesTaxGroup(new CSalesTaxGroupEnsam(true));
  // Marks the taxes as this line's own. The other line has a group without the mark, so only that
  // one may lose it.
  own->SetStoredTaxAcct(true);
  // A quote never shown since the customer became exempt: the line still
  // carries its product's taxes.
  CQuoteEntry* follows = MakeLine("T-2", "Product's taxes", 1, 10);
  follows->SetSalesTaxGroup(new CSalesTaxGroupEnsam(true));
  page->AddObject(own, 0);
  page->AddObject(follows, 0);

  // ResetTaxExemption has not been called on this quote, so the conversion itself has to leave out
  // the second line's taxes.
  CInvoice invoice(quote);
  std::vector<CQuoteEntry*> lines = Lines(invoice);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0]->GetMySalesTaxGroup(), nullptr) << "a line keeping its own taxes keeps them";
  EXPECT_EQ(lines[1]->GetMySalesTaxGroup(), nullptr) << "the product's taxes are not the exempt customer's";

  // On the way back there is no group left to copy for the second line, and none may be fetched
  // anew from its product while the customer is exempt.
  CQuoteObject back(invoice);
  lines = Lines(back);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0]->GetMySalesTaxGroup(), nullptr);
  EXPECT_EQ(lines[1]->GetMySalesTaxGroup(), nullptr);
  EXPECT_NE(follows->GetMySalesTaxGroup(), nullptr) << "the quote converted is as it was";

  // All three bodies let go of the customer while it is still alive.
  back.SetCustomer(nullptr);
  invoice.SetCustomer(nullptr);
  quote.SetCustomer(nullptr);
}

TEST_F(QuoteConversionsTest, TheProductsNumberPropertiesOfTheCustomerRiseByTheQuantities) {
  CPropsDoc props;
  auto* orders = new CCustProp;
  // Two of the codes the product will name are defined here: Ord1 as a number, which can be added
  // to, and Src1 as text. The third, Gone, stays undefined on purpose.
  orders->SetStringID(CString("Ord1"));
  orders->SetPropType(kPropNumber);
  props.GetPropList()->Append(orders);
  auto* source = new CCustProp;
  source->SetStringID(CString("Src1"));
  source->SetPropType(kPropText);
  props.GetPropList()->Append(source);
  CKeelixApp app;
  // The invoice's constructor is given nothing but the quote, so the definitions have to be
  // reachable through the application before the invoice is built.
  app.SetPropsDoc(&props);

  auto oak = MakeProduct("K-1", "Cabinet Co");
  for (const char* code : {"Ord1", "Src1", "Gone"}) oak->GetContactProps()->Append(new CProdProp(CString(code)));
  Lines(*records.quote)[0]->SetSourceProduct(oak.get());
  CCustPropValue* count = records.customer.AddNewPropValue(orders);
  // Starting from 5 and not from nothing tells adding from overwriting: with the line's 2 cabinets
  // the value must be 7, not 2.
  count->SetNumber(5);

  CInvoice invoice(*records.quote);
  EXPECT_EQ(records.customer.FindPropValueByCode("Ord1", 0)->GetNumber(), 7) << "5 and the line's 2 cabinets";
  // The customer had no value for this code before, so the conversion must have made one from its
  // definition.
  ASSERT_NE(records.customer.FindPropValueByCode("Src1", 0), nullptr) << "a value the customer lacked is added";
  EXPECT_EQ(records.customer.FindPropValueByCode("Gone", 0), nullptr) << "no definition, no value";
  // The application gives up its pointer to the local document before either is destroyed.
  app.SetPropsDoc(nullptr);
}

TEST_F(QuoteConversionsTest, ABodyKeptAsStoredBytesIsNotConverted) {
  // A bundle line: a later form's line, which the body keeps as its bytes.
  const Bytes form =
      Cat({PlainPart(50), DoubleBytes(0), Hex("00"), Tag(68), Tag(51), Z("Set"),
           Tag(65), Z("BUNDLE-7"), Z("Kitchen set"), Hex("00 00 00 03 DE AD BE EF"), Short(0), DoubleBytes(0),
           Short(0), Hex("00 00 00 00 00 00"), DoubleBytes(0), DoubleBytes(0), DoubleBytes(0),
           Cat({Hex("09 AC"), Bytes(50, 0), Hex("00 01")})});
  CQuoteObject kept;
  auto stream = Reading(kStreamVersion, form);
  // FailureOf answers 0 when nothing fails. Loading succeeds although the line is not understood;
  // the refusal comes only when the body is to be converted.
  ASSERT_EQ(FailureOf([&] { kept.LoadDB(stream.get()); }), 0);
  ASSERT_TRUE(kept.IsKeptAsStored());
  kept.SetCustomer(&records.customer);
  // Counted after the customer is set and before the attempt, so the comparison below shows that
  // the refusal came before any value was added to the customer.
  const long before = records.customer.GetPropValueList()->GetNumItems();
  EXPECT_EQ(FailureOf([&] { CInvoice invoice(kept); }), kErrUnknownTagLoading);
  EXPECT_EQ(records.customer.GetPropValueList()->GetNumItems(), before);
  // The same code comes from asking for the convertible body directly, while the ordinary quote
  // passes with 0.
  EXPECT_EQ(FailureOf([&] { kept.ConvertibleBody(); }), kErrUnknownTagLoading);
  EXPECT_EQ(FailureOf([&] { records.quote->ConvertibleBody(); }), 0);
}

}  // namespace quote_conversions_test
}  // namespace quotetest
