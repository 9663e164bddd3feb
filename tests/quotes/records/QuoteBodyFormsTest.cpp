// The stored forms of a quote or invoice body and of what it holds: pages
// of lines in their binder, user texts, invoice lines with their stage
// quantities and the picking list, written byte for byte as the record file
// keeps them at version 80 and read back whole; every cut of a body fails
// as damaged data without reading past its record; lines of kinds not read
// here (bundle lines, variations) leave the body's content as it was read,
// written back unchanged.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "prefs/CUserPrefs.h"
#include "quotes/records/CQuoteUserString.h"
#include "quotes/records/QuoteRecords.h"
#include "store/objects/CObjectList.h"
#include "store/objects/StoreIds.h"
#include "store/stream/CDBStream.h"
#include "tests/quotes/records/QuoteBodyFixture.h"
#include "tests/quotes/records/QuoteRecordsFixture.h"
#include "util/text/NumberText.h"

namespace quotetest {
namespace quote_body_forms_test {

using quotebody::MakeLine;

class QuoteBodyFormsTest : public RecordsTest {
 protected:
  void SetUp() override {
    RecordsTest::SetUp();
    records.Build();
  }
  quotebody::QuoteBodyFixture records;
};

// A line's own form, which its own tests pin down.
Bytes LineForm(CQuoteEntry& line) {
  CQuoteEntry asQuoteLine(line);
  return Stored(asQuoteLine);
}

Bytes PageForm(const std::string& name, const std::vector<Bytes>& lines, double rounding) {
  Bytes out = Cat({Tag(51), Z(name)});
  for (const Bytes& line : lines) out = Cat({out, line});
  return Cat({out, Short(0), DoubleBytes(rounding)});
}

Bytes BinderForm(const std::vector<Bytes>& pages) {
  Bytes out = Tag(68);
  for (const Bytes& page : pages) out = Cat({out, page});
  return Cat({out, Short(0)});
}

// A new body's export setting: tab, "¬" for line breaks, no fields,
// nothing quoted, a title row.
Bytes DefaultExportSeq() { return Cat({Hex("09 AC"), Bytes(50, 0), Hex("00 01")}); }

// What follows the binder of a body without costs or finance: no cost
// lists, finance type and term 0, deposit and rate 0, the rounding, the
// export setting.
Bytes BodyTail(double rounding) {
  return Cat({Hex("00 00 00 00 00 00"), DoubleBytes(0), DoubleBytes(0), DoubleBytes(rounding), DefaultExportSeq()});
}

Bytes EmptyFileRef() {
  CDBStream stream(kStreamVersion);
  FileRef none{};
  stream.StoreFileRef(&none);
  return Payload(stream);
}

TEST_F(QuoteBodyFormsTest, AQuoteBodyIsWrittenAsItsDiscountTextsBinderAndTail) {
  CQuoteObject body;
  body.SetBinder(records.quote->GetBinder()->Copy());
  body.SetDiscount(0.1);
  body.GetBinder()->GetQuotePage(1)->SetTotalRounding(0.02);
  CObjectList* texts = NewUserTextList();
  texts->Append(new CQuoteUserString(CString("Deliver by noon"), 3, 7));
  body.SetUserTexts(texts);
  CPageQuote* page = body.GetBinder()->GetQuotePage(1);

  const Bytes expected =
      Cat({PlainPart(50), DoubleBytes(0.1), Hex("01"), Tag(67), Tag(53), Z("Deliver by noon"), Short(7), Short(3),
           Short(0),
           BinderForm({PageForm("Cabinets", {LineForm(*page->GetLine(1)), LineForm(*page->GetLine(2))}, 0.02)}),
           BodyTail(0)});
  EXPECT_EQ(ToHex(Stored(body)), ToHex(expected));

  CQuoteObject back;
  auto stream = Reading(kStreamVersion, expected);
  back.LoadDB(stream.get());
  EXPECT_FALSE(stream->CanReadMore(1));
  EXPECT_FALSE(back.IsKeptAsStored());
  EXPECT_EQ(back.GetDiscount(), 0.1);
  ASSERT_NE(back.GetUserTexts(), nullptr);
  auto* text = static_cast<CQuoteUserString*>(back.GetUserTexts()->NthItem(1));
  EXPECT_STREQ(text->GetText(), "Deliver by noon");
  EXPECT_EQ(text->GetFirstKey(), 3);
  EXPECT_EQ(text->GetSecondKey(), 7);
  CPageQuote* backPage = back.GetBinder()->GetQuotePage(1);
  EXPECT_STREQ(backPage->GetName(), "Cabinets");
  EXPECT_EQ(backPage->GetTotalRounding(), 0.02);
  EXPECT_EQ(backPage->GetLine(2)->GetContainerObject(), backPage);
  EXPECT_EQ(backPage->GetDBElementID(), 1);
  EXPECT_DOUBLE_EQ(back.GetGoodsTotal(), 339.92);
  EXPECT_FALSE(back.GetResState(4)) << "a body of the current form is not written again";
  EXPECT_EQ(ToHex(Stored(back)), ToHex(expected));
  std::unique_ptr<CQuoteObject> copy(back.Copy());
  EXPECT_EQ(ToHex(Stored(*copy)), ToHex(expected));
}

TEST_F(QuoteBodyFormsTest, AnInvoiceBodyAddsItsLinesStagesAndPickingList) {
  CInvoice* invoice = records.invoice;
  const Bytes widget = Cat({LineForm(*records.widget), Hex("00 01"), Word(2), DoubleBytes(6), DoubleBytes(4),
                            Z("A-100"), Hex("00")});
  const Bytes gadget = Cat({LineForm(*records.gadget), Hex("00 00"), Z("A-200"), Hex("00")});
  const Bytes bolts = Cat({LineForm(*records.bolts), Hex("00 01"), Word(2), DoubleBytes(0), DoubleBytes(4),
                           Z("B-300"), Hex("00")});
  auto pickForm = [](CPickEntry* pick) { return Cat({LineForm(*pick), Z(std::string(pick->GetSupplierText()))}); };
  CPickSupplier* acme = invoice->GetNthSupplier(1);
  CPickSupplier* bolt = invoice->GetNthSupplier(2);
  const Bytes picking =
      Cat({Tag(67), Tag(99), Z("Acme"), Tag(67), pickForm(acme->GetNthPickEntry(1)), pickForm(acme->GetNthPickEntry(2)),
           Short(0), Tag(99), Z("Bolt"), Tag(67), pickForm(bolt->GetNthPickEntry(1)), Short(0), Short(0)});
  invoice->SetPickSplitBundles(true);
  const Bytes content = Cat({DoubleBytes(0), Hex("00"), BinderForm({PageForm("Order", {widget, gadget, bolts}, 0)}),
                             BodyTail(0), picking, EmptyFileRef(), Hex("01")});
  const Bytes stored = Stored(*invoice);
  const Bytes part(stored.begin(), stored.begin() + long(stored.size() - content.size()));
  EXPECT_EQ(ToHex(Bytes(stored.end() - long(content.size()), stored.end())), ToHex(content));
  EXPECT_EQ(Bytes(part.begin(), part.begin() + 2), Tag(80));

  CInvoice back;
  auto stream = Reading(kStreamVersion, stored);
  back.LoadDB(stream.get());
  EXPECT_FALSE(back.IsKeptAsStored());
  EXPECT_TRUE(back.GetPickSplitBundles());
  ASSERT_EQ(back.GetPickingList()->GetNumItems(), 2);
  EXPECT_STREQ(back.GetNthSupplier(2)->GetName(), "Bolt");
  EXPECT_STREQ(back.GetNthSupplier(2)->GetNthPickEntry(1)->GetSupplierText(), "Bolt");
  auto* line = static_cast<CInvoiceEntry*>(back.GetBinder()->GetQuotePage(1)->GetLine(1));
  ASSERT_NE(line->GetBasedOn(kClassCInvoiceEntry), nullptr) << "an invoice page makes invoice lines";
  EXPECT_EQ(*line->GetStageQuantities(), (std::vector<double>{6, 4}));
  back.SetStage(2);
  EXPECT_EQ(line->GetQty(), 4);
  EXPECT_EQ(ToHex(Stored(back)), ToHex(stored));
  std::unique_ptr<CInvoice> copy(back.Copy());
  EXPECT_EQ(ToHex(Stored(*copy)), ToHex(stored));
}

// Each form, cut at every byte, fails as damaged data (7), and the read
// never passes the record's end: a body is read from a stream holding its
// record and then bytes of the next record, which stay unread.
TEST_F(QuoteBodyFormsTest, EveryCutFormFailsAsDamagedData) {
  struct Case {
    const char* what;
    std::function<CDBObject*()> make;
    Bytes form;
  };
  CQuoteObject quote;
  quote.SetBinder(records.quote->GetBinder()->Copy());
  CPickSupplier* acme = records.invoice->GetNthSupplier(1);
  CBinderQuote binder;
  binder.GetQuotePage(1)->AddObject(MakeLine("X-1", "Stool", 1, 5), 0);
  const std::vector<Case> cases = {
      {"line", [] { return new CInvoiceEntry; }, Stored(*records.widget)},
      {"page", [] { return new CPageQuote; }, Stored(*records.quote->GetBinder()->GetQuotePage(1))},
      {"binder", [] { return new CBinderQuote; }, Stored(binder)},
      {"quote body", [] { return new CQuoteObject; }, Stored(quote)},
      {"invoice body", [] { return new CInvoice; }, Stored(*records.invoice)},
      {"pick supplier", [] { return new CPickSupplier; }, Stored(*acme)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const bool body = c.form[0] == 0 && (c.form[1] == 50 || c.form[1] == 80);
    for (std::size_t length = 0; length < c.form.size(); ++length) {
      // A body of no content at all is how an earlier form of this program
      // stored every body: an empty quote.
      if (body && length == PlainPart(50).size()) continue;
      std::unique_ptr<CDBObject> object(c.make());
      const Bytes cut(c.form.begin(), c.form.begin() + long(length));
      auto stream = Reading(kStreamVersion, cut);
      const short failure = FailureOf([&] { object->LoadDB(stream.get()); });
      ASSERT_TRUE(failure == kFailEndOfData || failure == kErrUnknownTagLoading) << length << " " << failure;
    }
    std::unique_ptr<CDBObject> whole(c.make());
    auto stream = Reading(kStreamVersion, c.form);
    ASSERT_EQ(FailureOf([&] { whole->LoadDB(stream.get()); }), 0);
    EXPECT_EQ(ToHex(Stored(*whole)), ToHex(c.form));
  }
}

TEST_F(QuoteBodyFormsTest, AnUnknownTagInsideAPageFailsTheBodyAndReadsNothingBeyondIt) {
  const Bytes form = Cat({PlainPart(50), DoubleBytes(0), Hex("00"),
                          BinderForm({PageForm("Odd", {Cat({Tag(777), Hex("01 02 03")})}, 0)}), BodyTail(0)});
  CQuoteObject body;
  auto stream = Reading(kStreamVersion, form);
  EXPECT_EQ(FailureOf([&] { body.LoadDB(stream.get()); }), kErrUnknownTagLoading);
  EXPECT_FALSE(body.IsKeptAsStored());
}

// A bundle line and a variation, as a later form of this program writes
// them, between two lines of a page: the fixture's bytes after the tags
// stand for their forms.
TEST_F(QuoteBodyFormsTest, ABodyHoldingABundleLineAndAVariationIsWrittenBackByteForByte) {
  // Invoice lines for the invoice body, whose pages hold them.
  std::unique_ptr<CQuoteEntry> quoteLines[] = {std::unique_ptr<CQuoteEntry>(MakeLine("K-1", "Oak cabinet", 2, 150)),
                                               std::unique_ptr<CQuoteEntry>(MakeLine("K-2", "Brass handle", 8, 4.99))};
  std::unique_ptr<CQuoteEntry> invoiceLines[] = {
      std::unique_ptr<CQuoteEntry>(MakeLine<CInvoiceEntry>("K-1", "Oak cabinet", 2, 150)),
      std::unique_ptr<CQuoteEntry>(MakeLine<CInvoiceEntry>("K-2", "Brass handle", 8, 4.99))};
  const Bytes bundle = Cat({Tag(65), Z("BUNDLE-7"), Z("Kitchen set"), Hex("00 00 00 03 DE AD BE EF")});
  const Bytes variation = Cat({Tag(120), Z("V-1"), Z("Tap, chrome"), DoubleBytes(2.5)});
  for (unsigned short tag : {50, 80}) {
    SCOPED_TRACE(tag);
    CQuoteEntry* first = (tag == 80 ? invoiceLines : quoteLines)[0].get();
    CQuoteEntry* last = (tag == 80 ? invoiceLines : quoteLines)[1].get();
    const Bytes form =
        Cat({PlainPart(tag), DoubleBytes(0), Hex("00"),
             BinderForm({PageForm("Mixed", {Stored(*first), bundle, variation, Stored(*last)}, 0)}), BodyTail(0),
             tag == 80 ? Cat({Tag(67), Short(0), EmptyFileRef(), Hex("00")}) : Bytes{}});
    std::unique_ptr<CQuoteObject> body(tag == 80 ? new CInvoice : new CQuoteObject);
    auto stream = Reading(kStreamVersion, form);
    ASSERT_EQ(FailureOf([&] { body->LoadDB(stream.get()); }), 0);
    EXPECT_TRUE(body->IsKeptAsStored());
    EXPECT_EQ(body->GetBinder()->CountLines(), 0) << "none of its lines is shown as if it were all";
    const Bytes saved = Stored(*body);
    EXPECT_EQ(ToHex(saved), ToHex(form));
    std::unique_ptr<CQuoteObject> again(tag == 80 ? new CInvoice : new CQuoteObject);
    auto reread = Reading(kStreamVersion, saved);
    again->LoadDB(reread.get());
    std::unique_ptr<CQuoteObject> copy(again->Copy());
    EXPECT_EQ(ToHex(Stored(*copy)), ToHex(form));
  }
}

TEST_F(QuoteBodyFormsTest, ABodyOfAnOlderFormIsReadAndMarkedToBeWrittenAgain) {
  CInvoice written;
  written.GetBinder()->GetQuotePage(1)->AddObject(MakeLine<CInvoiceEntry>("A-1", "Nail", 3, 0.5), 0);
  written.SetPickSplitBundles(true);
  const Bytes stored = Stored(written, 79);
  for (long version : {79L, 80L}) {
    SCOPED_TRACE(version);
    CInvoice back;
    auto stream = Reading(version, stored);
    ASSERT_EQ(FailureOf([&] { back.LoadDB(stream.get()); }), 0);
    EXPECT_TRUE(back.GetPickSplitBundles());
    EXPECT_EQ(back.GetResState(4), version < 80);
    EXPECT_EQ(back.GetBinder()->CountLines(), 1);
  }
  // A body stored with no content by an earlier form of this program is an
  // empty quote, to be written again.
  CQuoteObject empty;
  auto stream = Reading(kStreamVersion, PlainPart(50));
  ASSERT_EQ(FailureOf([&] { empty.LoadDB(stream.get()); }), 0);
  EXPECT_EQ(empty.GetBinder()->GetNumItems(), 1);
  EXPECT_TRUE(empty.GetResState(4));
}

// Freight of 50.00 counted in the sub-total and a 20.00 fee after the tax,
// neither with taxes of its own.
Bytes CostLists() {
  return Cat({Hex("01"), Tag(67), Tag(117), Z("Freight"), DoubleBytes(50), Hex("00"), Short(0), Hex("01"), Tag(67),
              Tag(117), Z("Card fee"), DoubleBytes(20), Hex("00"), Short(0)});
}

TEST_F(QuoteBodyFormsTest, ExtraCostsAreKeptAndCountedInTheTotalsOfTheFirstStageOnly) {
  CPageQuote* page = records.quote->GetBinder()->GetQuotePage(1);
  const Bytes binder = BinderForm({PageForm("Cabinets", {LineForm(*page->GetLine(1)), LineForm(*page->GetLine(2))}, 0)});
  const Bytes tail = Cat({Hex("00 00 00 00"), DoubleBytes(0), DoubleBytes(0), DoubleBytes(0), DefaultExportSeq()});
  const Bytes form = Cat({PlainPart(50), DoubleBytes(0), Hex("00"), binder, CostLists(), tail});
  CQuoteObject quote;
  auto stream = Reading(kStreamVersion, form);
  quote.LoadDB(stream.get());
  EXPECT_EQ(quote.GetCostCount(1), 1);
  EXPECT_EQ(quote.GetCostsTotal(0), 20);
  EXPECT_DOUBLE_EQ(quote.GetSubTotal(), 389.92);
  EXPECT_DOUBLE_EQ(quote.GetFullTotal(), 409.92);
  EXPECT_EQ(ToHex(Stored(quote)), ToHex(form));

  // The same content in an invoice (with its lines' invoice part): the
  // costs go with stage 1.
  CInvoice invoice;
  const Bytes line = Cat({LineForm(*page->GetLine(1)), Hex("00 00"), Z("K-1"), Hex("00")});
  const Bytes invoiceForm = Cat({PlainPart(80), DoubleBytes(0), Hex("00"), BinderForm({PageForm("P", {line}, 0)}),
                                 CostLists(), tail, Tag(67), Short(0), EmptyFileRef(), Hex("00")});
  auto invoiceStream = Reading(kStreamVersion, invoiceForm);
  invoice.LoadDB(invoiceStream.get());
  invoice.SetStage(1);
  EXPECT_DOUBLE_EQ(invoice.GetFullTotal(), 370.00);
  invoice.SetStage(2);
  EXPECT_EQ(invoice.GetCostCount(1), 0);
  EXPECT_DOUBLE_EQ(invoice.GetFullTotal(), 0.0) << "stage 2 delivers nothing of the line and no costs";
  EXPECT_EQ(ToHex(Stored(invoice)), ToHex(invoiceForm));
}

TEST_F(QuoteBodyFormsTest, TheRoundingBringsATotalToTheUsersStep) {
  CUserPrefs prefs;
  CUserPrefs* previous = gUserPrefs;
  gUserPrefs = &prefs;
  struct Case {
    double step, total, rounding;
  };
  for (const Case& c : {Case{0, 12.34, 0}, Case{0.05, 12.34, 0.01}, Case{0.05, 12.32, -0.02}, Case{0.05, 12.30, 0},
                        Case{0.05, MONEY_VALUE_NA, 0}, Case{1, 12.70, 0.30}, Case{1, 12.40, -0.40}}) {
    SCOPED_TRACE(c.total);
    prefs.Fields().roundingValue = c.step;
    EXPECT_DOUBLE_EQ(CalcPrefRounding(c.total), c.rounding);
  }
  // A discount recomputes the quote's rounding and its pages'.
  prefs.Fields().roundingValue = 1;
  records.quote->SetDiscount(0.1);
  EXPECT_DOUBLE_EQ(records.quote->GetTotalRounding(), 0.07);
  EXPECT_DOUBLE_EQ(records.quote->GetFullTotal(), 306.00);
  EXPECT_DOUBLE_EQ(records.quote->GetBinder()->GetQuotePage(1)->GetTotalRounding(), 0.07);
  gUserPrefs = previous;
}

}  // namespace quote_body_forms_test
}  // namespace quotetest
