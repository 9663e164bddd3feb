// The stored forms of the quote and invoice headers in the current layout
// and in every older one the program still reads, as one table: each form
// reads back what it holds, the current one is written back byte for byte
// (by the record and by its copy), and every cut of every form fails as
// damaged data. The bodies' forms are in QuoteBodyFormsTest.cpp.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "quotes/records/CInvoice.h"
#include "quotes/records/CInvoiceHeader.h"
#include "quotes/records/CQuoteHeader.h"
#include "quotes/records/CQuoteObject.h"
#include "quotes/records/QuoteRecords.h"
#include "tests/quotes/records/QuoteRecordsFixture.h"
#include "util/text/NumberText.h"

namespace quotetest {
namespace quote_record_forms_test {

constexpr long long kOldPaid = 3000000000LL;

// An invoice header's form of the version: the quote header's part, no
// layouts of its own, the stages, the stage popup shown, invoice 1043 for
// order PO-77, and the quote's dates where the version holds them. Up to
// version 44 the stages are the sent flag (sent 100 seconds after March
// 2020) and the paid flag (paid at 3,000,000,000).
Bytes InvoiceHeaderForm(long version, const Bytes& stages, unsigned char exportedFlag = 0) {
  Bytes out = QuoteHeaderForm(version, 84);
  if (version > 44)
    out = Cat({out, LayoutRef(version, "Slip"), LayoutRef(version, "Pick"), LayoutRef(version, "Confirm"), stages,
               Hex("01")});
  else
    out = Cat({out, Hex("01"), Word((unsigned long)(kMarch2020 + 100)), Hex("01"), Word((unsigned long)kOldPaid)});
  out = Cat({out, Z("1043"), Z("PO-77")});
  if (version >= 46 && version <= 51) out = Cat({out, {exportedFlag}});
  if (version > 77) out = Cat({out, Long8(kJune2021 + kDay), Long8(kJune2021 + 2 * kDay)});
  return out;
}

Bytes TwoStages(long version, bool exported = false) {
  return Cat({Word(2), StageForm(version, true, exported), StageForm(version, false, exported)});
}

void ExpectQuotePart(CQuoteHeader* h, long version) {
  EXPECT_STREQ(h->GetName(), "Kitchen refit");
  EXPECT_STREQ(h->GetNotes(), "Call back in May");
  EXPECT_EQ(h->GetValidDate(), kJune2021);
  EXPECT_EQ(h->GetStartDate(), kMarch2020);
  EXPECT_EQ(h->GetDueDate(), kMarch2020 + 3 * kDay);
  EXPECT_EQ(h->GetChance(), 30);
  EXPECT_EQ(h->GetAddressID(), 2);
  EXPECT_EQ(h->GetFullTotal(), 1234.5);
  EXPECT_TRUE(h->GetStillActive());
  EXPECT_FALSE(h->GetQuotePerPage());
  EXPECT_EQ(h->GetNumPages(), version >= 32 ? 3 : 1);
  FileRef layout{};
  h->GetLayoutRef(&layout);
  if (version >= 39 && version < 78) {
    EXPECT_EQ(RefName(layout), "Layout");
    EXPECT_EQ(layout.parID, 12);
  } else {
    EXPECT_EQ(layout.name[0], 0);
  }
  EXPECT_EQ(h->GetSalesmanNum(), version >= 57 ? 5u : kLocalUser);
}

// Stage 1 paid, stage 2 not, as StageForm writes them.
void ExpectTwoStages(CInvoiceHeader* h) {
  ASSERT_EQ(h->GetNumStages(), 2);
  const InvoiceStage& first = h->GetStageRec(1);
  EXPECT_EQ(first.ordConfirmDate, kMarch2020);
  EXPECT_EQ(first.pickDate, 1);
  EXPECT_EQ(first.packSlipDate, 1);
  EXPECT_EQ(first.invDate, kMarch2020 + 100);
  EXPECT_EQ(first.paidDate, kJune2021);
  EXPECT_EQ(first.payDueDate, kMarch2020 + 30 * kDay);
  EXPECT_EQ(first.completed, 1);
  EXPECT_EQ(first.stockChanged, 1);
  EXPECT_EQ(h->GetStageRec(2).paidDate, 1);
}

// The numbers, the popup flag and, in the layouts before 78, the three
// layouts of the invoice's parts.
void ExpectNumbers(CInvoiceHeader* h, long version) {
  EXPECT_STREQ(h->GetInvNumber(), "1043");
  EXPECT_STREQ(h->GetOrdNumber(), "PO-77");
  EXPECT_TRUE(h->GetShowStagePop());
  FileRef slip{}, pick{}, confirm{};
  h->GetPackSlipRef(&slip);
  h->GetPickListRef(&pick);
  h->GetOrdConfirmRef(&confirm);
  const bool named = version < 78;
  EXPECT_EQ(RefName(slip), named ? "Slip" : "");
  EXPECT_EQ(RefName(pick), named ? "Pick" : "");
  EXPECT_EQ(RefName(confirm), named ? "Confirm" : "");
}

struct Case {
  const char* what;
  long version;
  Bytes bytes;
  std::function<CDBObject*()> make;
  std::function<void(CDBObject*)> check;
};

template <class T>
std::function<CDBObject*()> Maker() {
  return [] { return new T; };
}

std::vector<Case> Cases() {
  std::vector<Case> cases;
  for (long version : {80L, 73L, 56L, 38L, 31L}) {
    cases.push_back({"quote header", version, QuoteHeaderForm(version), Maker<CQuoteHeader>(), [version](CDBObject* o) {
                       ExpectQuotePart(static_cast<CQuoteHeader*>(o), version);
                     }});
  }
  cases.push_back({"invoice header", 80, InvoiceHeaderForm(80, TwoStages(80, true)), Maker<CInvoiceHeader>(),
                   [](CDBObject* o) {
                     auto* h = static_cast<CInvoiceHeader*>(o);
                     ExpectQuotePart(h, 80);
                     ExpectTwoStages(h);
                     ExpectNumbers(h, 80);
                     EXPECT_TRUE(h->GetExported(1));
                     EXPECT_EQ(h->GetStageRec(1).deliveryDate, kMarch2020 + 500);
                     EXPECT_EQ(h->GetQuoteStartDate(), kJune2021 + kDay);
                     EXPECT_EQ(h->GetQuoteDueDate(), kJune2021 + 2 * kDay);
                   }});
  for (long version : {77L, 74L}) {
    cases.push_back({"invoice header without the quote's dates", version, InvoiceHeaderForm(version, TwoStages(version)),
                     Maker<CInvoiceHeader>(), [version](CDBObject* o) {
                       auto* h = static_cast<CInvoiceHeader*>(o);
                       ExpectQuotePart(h, version);
                       ExpectTwoStages(h);
                       ExpectNumbers(h, version);
                       EXPECT_EQ(h->GetQuoteStartDate(), kMarch2020);
                       EXPECT_EQ(h->GetQuoteDueDate(), kMarch2020);
                     }});
  }
  for (long version : {73L, 51L, 45L}) {
    // From 52 on the 32-byte stages keep their delivery date and exported
    // flag; before, every stage is delivered at the start and takes the
    // header's one exported flag (none before 46).
    cases.push_back({"invoice header with 32-byte stages", version,
                     InvoiceHeaderForm(version, TwoStages(version, version > 51), 1), Maker<CInvoiceHeader>(),
                     [version](CDBObject* o) {
                       auto* h = static_cast<CInvoiceHeader*>(o);
                       ExpectQuotePart(h, version);
                       ExpectTwoStages(h);
                       ExpectNumbers(h, version);
                       const bool exported = version >= 46;
                       for (short s = 1; s <= 2; ++s) {
                         EXPECT_EQ(h->GetExported(s), exported) << "stage " << s;
                         EXPECT_EQ(h->GetStageRec(s).deliveryDate, version > 51 ? kMarch2020 + 500 : kMarch2020);
                       }
                     }});
  }
  cases.push_back({"invoice header of version 44 without its customer has no stage", 44,
                   InvoiceHeaderForm(44, {}), Maker<CInvoiceHeader>(), [](CDBObject* o) {
                     auto* h = static_cast<CInvoiceHeader*>(o);
                     ExpectQuotePart(h, 44);
                     EXPECT_STREQ(h->GetInvNumber(), "1043");
                     EXPECT_EQ(h->GetNumStages(), 0);
                     EXPECT_FALSE(h->GetShowStagePop());
                   }});
  return cases;
}

class QuoteRecordFormsTest : public RecordsTest {};

CDBObject* Load(const Case& c, const Bytes& bytes, bool* consumedAll) {
  auto stream = Reading(c.version, bytes);
  std::unique_ptr<CDBObject> object(c.make());
  object->LoadDB(stream.get());
  *consumedAll = !stream->CanReadMore(1);
  return object.release();
}

TEST_F(QuoteRecordFormsTest, EveryHeaderReadsItsFormsAndWritesTheCurrentOneBack) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(std::string(c.what) + " of version " + std::to_string(c.version));
    bool consumedAll = false;
    std::unique_ptr<CDBObject> object(Load(c, c.bytes, &consumedAll));
    EXPECT_TRUE(consumedAll);
    c.check(object.get());
    if (c.version == kStreamVersion) {
      EXPECT_EQ(ToHex(Stored(*object)), ToHex(c.bytes));
      std::unique_ptr<CDBObject> copy(object->Copy());
      EXPECT_EQ(ToHex(Stored(*copy)), ToHex(c.bytes));
    } else {
      // An older form is written in the current one, which reads back alike.
      auto again = Reading(kStreamVersion, Stored(*object));
      std::unique_ptr<CDBObject> reread(c.make());
      reread->LoadDB(again.get());
      EXPECT_EQ(ToHex(Stored(*reread)), ToHex(Stored(*object)));
      c.check(reread.get());
    }
  }
}

TEST_F(QuoteRecordFormsTest, EveryCutHeaderFailsAsDamagedData) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(std::string(c.what) + " of version " + std::to_string(c.version));
    for (std::size_t cut = 0; cut < c.bytes.size(); ++cut) {
      const Bytes shorter(c.bytes.begin(), c.bytes.begin() + long(cut));
      bool consumedAll = false;
      EXPECT_EQ(FailureOf([&] { delete Load(c, shorter, &consumedAll); }), kFailEndOfData) << "cut at " << cut;
    }
  }
}

TEST_F(QuoteRecordFormsTest, AStageCountBeyondTheRecordFailsBeforeAnythingIsMade) {
  const Bytes form = InvoiceHeaderForm(80, Cat({Word(0x7FFFFFFF), StageForm(80, true, false)}));
  auto stream = Reading(80, form);
  CInvoiceHeader header;
  EXPECT_EQ(FailureOf([&] { header.LoadDB(stream.get()); }), kFailEndOfData);
  EXPECT_EQ(header.GetNumStages(), 0);
}

TEST_F(QuoteRecordFormsTest, AStageIsWrittenAsSixtyBytesWithItsPaddingZero) {
  CInvoiceHeader header;
  header.SetStartDate(kMarch2020);
  header.AddNewStage();
  InvoiceStage stage = header.GetStageRec(1);
  stage.completed = 1;
  stage.exported = 1;
  header.SetStageRec(stage, 1);
  const Bytes stored = Stored(header);
  const Bytes expected = Cat({Word(1), Long8(1), Long8(1), Long8(1), Long8(1), Long8(1), Long8(StartOfToday()),
                              Hex("01 00 01 00"), Long8(kMarch2020)});
  // After the stages: the popup flag, two empty numbers, the quote's dates.
  const long after = 1 + 2 + 16;
  ASSERT_GT(stored.size(), expected.size() + after);
  const Bytes tail(stored.end() - long(expected.size()) - after, stored.end() - after);
  EXPECT_EQ(ToHex(tail), ToHex(expected));
}

// ---- Bodies

TEST_F(QuoteRecordFormsTest, ABodyRefusesTheOtherBodysClassTag) {
  CQuoteObject quote;
  auto invoiceForm = Reading(80, Cat({PlainPart(80), Hex("01 02")}));
  EXPECT_EQ(FailureOf([&] { quote.LoadDB(invoiceForm.get()); }), kErrWrongClassTag);
  CInvoice invoice;
  auto quoteForm = Reading(80, Cat({PlainPart(50), Hex("01 02")}));
  EXPECT_EQ(FailureOf([&] { invoice.LoadDB(quoteForm.get()); }), kErrWrongClassTag);
}

}  // namespace quote_record_forms_test
}  // namespace quotetest
