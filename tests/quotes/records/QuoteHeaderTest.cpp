// The quote and invoice headers' own rules: what a new header holds, the
// whole-day due date, the full total that marks the record changed only
// when it really changes, copies without their customer, and the invoice's
// stages: payment, sending, completion and the exported mark.

#include <gtest/gtest.h>

#include <memory>

#include "contacts/records/CCustomer.h"
#include "quotes/records/CInvoiceHeader.h"
#include "quotes/records/CQuoteHeader.h"
#include "quotes/records/QuoteRecords.h"
#include "tests/quotes/records/QuoteRecordsFixture.h"
#include "util/text/NumberText.h"

namespace quotetest {
namespace quote_header_test {

// Drives headers directly, without a body or a page, through their setters, copying and loading
// from stored bytes. Two things are watched from outside: the changed mark of the record, and the
// broadcasts that a Recorder counts once it depends on the header. Invoice stages are counted from
// 1 and are changed by taking a stage record, altering it and setting it again. The tests of older
// forms feed bytes to LoadDB and expect the stages a current invoice would have.
class QuoteHeaderTest : public RecordsTest {};

TEST_F(QuoteHeaderTest, ANewHeaderStartsAsANewQuoteOfToday) {
  CQuoteHeader quote;
  CInvoiceHeader invoice;
  // Both kinds go through the same checks as quote headers, so an invoice must not change a
  // default it inherits. The unset total is not available rather than 0, which would read as a
  // real price.
  for (CQuoteHeader* h : {&quote, static_cast<CQuoteHeader*>(&invoice)}) {
    EXPECT_TRUE(IsMoneyNA(h->GetFullTotal()));
    EXPECT_EQ(h->GetChance(), 100);
    EXPECT_EQ(h->GetNumPages(), 1);
    EXPECT_TRUE(h->GetStillActive());
    EXPECT_EQ(h->GetStartDate(), StartOfToday());
    EXPECT_EQ(h->GetDueDate(), StartOfToday());
    EXPECT_EQ(h->GetValidDate(), StartOfToday());
    EXPECT_EQ(h->GetSalesmanNum(), kLocalUser);
    EXPECT_EQ(h->GetResID(), 0);
  }
  EXPECT_EQ(quote.GetBlockStart(), kTagQuoteHeader);
  EXPECT_EQ(quote.GetResType(), kRecQuoteHeader);
  EXPECT_EQ(invoice.GetBlockStart(), kTagInvoiceHeader);
  EXPECT_EQ(invoice.GetResType(), kRecInvoiceHeader);
  // Without stages the current stage is 0 and the invoice is not completed, although the paid test
  // below finds that an empty invoice counts as paid.
  EXPECT_EQ(invoice.GetNumStages(), 0);
  EXPECT_EQ(invoice.GetStage(), 0);
  EXPECT_FALSE(invoice.GetCompleted());
}

TEST_F(QuoteHeaderTest, TheDueDateIsKeptAsTheStartOfItsDay) {
  const long long day = StartOfToday();
  const struct {
    long long given;
    // The second case is 15:30, or 55800 seconds into the day; the third is the day's last second.
    // Both fall back to its start, while one second more is already the next day.
    long long kept;
  } cases[] = {{day, day}, {day + 15 * 3600 + 30 * 60, day}, {day + kDay - 1, day}, {day + kDay, day + kDay}};
  CQuoteHeader header;
  for (const auto& c : cases) {
    header.SetDueDate(c.given);
    EXPECT_EQ(header.GetDueDate(), c.kept) << c.given;
  }
  // The other dates are kept as given.
  header.SetStartDate(day + 77);
  EXPECT_EQ(header.GetStartDate(), day + 77);
}

TEST_F(QuoteHeaderTest, OnlyADifferentFullTotalMarksTheRecordChangedAndIsBroadcast) {
  CQuoteHeader header;
  Recorder recorder;
  recorder.DependUpon(&header);

  header.SetFullTotal(MONEY_VALUE_NA);
  EXPECT_FALSE(header.GetResState(kResStateChanged)) << "not available is the total it had";
  EXPECT_EQ(recorder.Count(kChangeQuoteTotal), 0);

  header.SetFullTotal(0.3);
  EXPECT_TRUE(header.GetResState(kResStateChanged));
  EXPECT_EQ(recorder.Count(kChangeQuoteTotal), 1);

  // The mark is cleared by hand, so that if it is set after the next call, that call did it.
  header.SetResState(kResStateChanged, false);
  header.SetFullTotal(0.3);
  EXPECT_FALSE(header.GetResState(kResStateChanged));
  EXPECT_EQ(recorder.Count(kChangeQuoteTotal), 1);

  // Compared exactly: a sum that differs in its last bit is a change.
  header.SetFullTotal(0.1 + 0.2);
  EXPECT_TRUE(header.GetResState(kResStateChanged));
  EXPECT_EQ(recorder.Count(kChangeQuoteTotal), 2);
  EXPECT_EQ(header.GetFullTotal(), 0.1 + 0.2);

  header.SetName("Porch");
  EXPECT_EQ(recorder.Count(kChangeQuoteName), 1);
  EXPECT_STREQ(header.GetName(), "Porch");
}

TEST_F(QuoteHeaderTest, ACopyHoldsEveryFieldAndTheChangeRecordButNoCustomer) {
  CCustomer customer(false);
  CInvoiceHeader header;
  header.SetCustomer(&customer);
  header.SetName("Shed");
  header.SetNotes("Paint it");
  header.SetChance(40);
  header.SetAddressID(9);
  header.SetNumPages(4);
  header.SetFullTotal(99.5);
  header.SetStillActive(false);
  header.SetQuotePerPage(true);
  header.SetSalesmanNum(3);
  header.SetInvNumber("7001");
  header.AddNewStage();
  header.AddNewStage();
  header.SetStage(2);
  // The second argument picks the half of the change record: 0 goes to first and 1 to second, as
  // the copy's values below show.
  MergeLogChange(header.GetLogChange(), 0, 1);
  MergeLogChange(header.GetLogChange(), 1, 0x20);

  std::unique_ptr<CInvoiceHeader> copy(header.Copy());
  // Comparing the stored bytes covers every field that is saved, whether or not it is named here;
  // hex makes a difference readable.
  EXPECT_EQ(ToHex(Stored(*copy)), ToHex(Stored(header)));
  EXPECT_EQ(copy->GetNumStages(), 2);
  EXPECT_EQ(copy->GetStage(), 2);
  EXPECT_EQ(copy->GetLogChange()->first, 1u);
  EXPECT_EQ(copy->GetLogChange()->second, 0x20u);
  EXPECT_EQ(copy->GetCustomerOrNull(), nullptr);
  // The two getters differ for a header without a customer: one answers null, the other fails with
  // its own code.
  EXPECT_EQ(FailureOf([&] { copy->GetCustomer(); }), kErrNoQuoteCustomer);
  EXPECT_EQ(header.GetCustomer(), &customer);
}

// ---- Invoice stages

// A header whose stages are paid (P), unpaid (-) and sent as given, each
// due a day after the one before.
std::unique_ptr<CInvoiceHeader> WithStages(const std::string& paid, const std::string& sent = "") {
  auto header = std::make_unique<CInvoiceHeader>();
  // The index counts from 0 and the stages from 1, hence the i + 1.
  for (std::size_t i = 0; i < paid.size(); ++i) {
    header->AddNewStage();
    // Works on a copy of the stage; nothing reaches the header until SetStageRec puts it back.
    InvoiceStage stage = header->GetStageRec(short(i + 1));
    stage.payDueDate = kMarch2020 + long(i) * kDay;
    // Each paid date is one second later than the one before, so a test can tell which stage an
    // answer came from.
    if (paid[i] == 'P') stage.paidDate = kJune2021 + long(i);
    // A sent text shorter than the paid one leaves the remaining stages without an invoice date.
    if (i < sent.size() && sent[i] == 'S') stage.invDate = kMarch2020;
    header->SetStageRec(stage, short(i + 1));
  }
  return header;
}

TEST_F(QuoteHeaderTest, AnInvoiceIsPaidWhenEveryStageIsElseItAnswersTheFirstUnpaidStagesDates) {
  const struct {
    const char* paid;
    bool answer;
    long long paidDate;
    long long dueDate;
  } cases[] = {
      {"", true, 1, 1},
      {"P", true, kJune2021, 1},
      {"PPP", true, kJune2021 + 2, 1},
      {"-", false, 1, kMarch2020},
      {"P-P", false, 1, kMarch2020 + kDay},
      {"PP-", false, 1, kMarch2020 + 2 * kDay},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.paid);
    auto header = WithStages(c.paid);
    // Started at 0, a value no case expects, so each answer has to be written by the call.
    long long paidDate = 0, dueDate = 0;
    EXPECT_EQ(header->GetPaid(&paidDate, &dueDate), c.answer);
    EXPECT_EQ(paidDate, c.paidDate);
    EXPECT_EQ(dueDate, c.dueDate);
  }
}

TEST_F(QuoteHeaderTest, AnInvoiceIsSentWhenEveryStageHasAnInvoiceDate) {
  EXPECT_TRUE(WithStages("--", "SS")->GetInvSent());
  EXPECT_FALSE(WithStages("--", "S-")->GetInvSent());
  EXPECT_FALSE(WithStages("--", "-S")->GetInvSent());
}

TEST_F(QuoteHeaderTest, ANewStageIsOpenAndExportedAsTheLastOneWas) {
  CInvoiceHeader header;
  header.SetStartDate(kMarch2020);
  header.AddNewStage();
  const InvoiceStage& first = header.GetStageRec(1);
  for (long long date : {first.ordConfirmDate, first.pickDate, first.packSlipDate, first.invDate, first.paidDate})
    EXPECT_EQ(date, kStageDateNotSet);
  EXPECT_EQ(first.payDueDate, StartOfToday());
  // The delivery date follows the header's start date, which is why that is set before the stage
  // is added; the payment is due today instead.
  EXPECT_EQ(first.deliveryDate, kMarch2020);
  EXPECT_FALSE(header.GetExported(1));

  Recorder recorder;
  recorder.DependUpon(&header);
  header.SetExported(true, 1);
  header.SetExported(true, 1);
  EXPECT_EQ(recorder.Count(kChangeInvoiceExported), 1) << "only a newly set mark is told";
  header.AddNewStage();
  // Stage 2 takes the mark over from stage 1 without a broadcast, and clearing it below sends none
  // either, so the count stays 1.
  EXPECT_TRUE(header.GetExported(2));
  header.SetExported(false, 2);
  EXPECT_EQ(recorder.Count(kChangeInvoiceExported), 1);

  InvoiceStage last = header.GetStageRec(2);
  // Only stage 2 is marked here, and that is enough for the invoice to count as completed.
  last.completed = 1;
  header.SetStageRec(last, 2);
  EXPECT_TRUE(header.GetCompleted());
  // Stages 1 and 2 exist; the index just past them and 0 are both refused with the same code.
  EXPECT_EQ(FailureOf([&] { header.GetStageRec(3); }), kErrNoObjectAtIndex);
  EXPECT_EQ(FailureOf([&] { header.GetStageRec(0); }), kErrNoObjectAtIndex);
}

// The quote header's part of version 44, then sent and paid flags.
Bytes OldInvoiceForm(bool sent, bool paid) {
  // Both dates are written whatever the flags say, so the reader has to go by the flags. The paid
  // date of 3000000000 is above 2147483647, the largest signed 32-bit value, and comes back right
  // only if it is read as unsigned.
  return Cat({QuoteHeaderForm(44, 84), {(unsigned char)sent}, Word((unsigned long)(kMarch2020 + 100)),
              {(unsigned char)paid}, Word(3000000000UL), Z("1043"), Z("")});
}

TEST_F(QuoteHeaderTest, AnInvoiceOfVersion44ReadWithItsCustomerBecomesOneStage) {
  const struct {
    bool sent, paid;
    long long invDate, paidDate;
  } cases[] = {{true, true, kMarch2020 + 100, 3000000000LL}, {false, false, 1, 1}};
  CCustomer customer(false);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sent);
    CInvoiceHeader header;
    // The customer is set before loading, as the conversion of the old form happens inside LoadDB.
    header.SetCustomer(&customer);
    auto stream = Reading(44, OldInvoiceForm(c.sent, c.paid));
    header.LoadDB(stream.get());
    ASSERT_EQ(header.GetNumStages(), 1);
    const InvoiceStage& stage = header.GetStageRec(1);
    // Without the flags the dates in the bytes are ignored and 1 is kept. A paid invoice also
    // becomes completed, since the single stage is all of it.
    EXPECT_EQ(stage.invDate, c.invDate);
    EXPECT_EQ(stage.paidDate, c.paidDate);
    EXPECT_EQ(stage.payDueDate, kMarch2020 + 3 * kDay) << "the header's due date";
    EXPECT_EQ(stage.completed, c.paid ? 1 : 0);
    EXPECT_EQ(stage.deliveryDate, kMarch2020);
    EXPECT_EQ(header.GetQuoteStartDate(), kMarch2020);
  }
}

TEST_F(QuoteHeaderTest, AnOldInvoiceMarkedExportedTellsItForEachStage) {
  const Bytes form = Cat({QuoteHeaderForm(51, 84), Bytes(3 * 68, 0), Word(2), StageForm(51, true, false),
                          StageForm(51, false, false), Hex("00"), Z("1"), Z(""), Hex("01")});
  CInvoiceHeader header;
  Recorder recorder;
  // The recorder has to depend on the header before loading, because the broadcasts are sent by
  // LoadDB itself.
  recorder.DependUpon(&header);
  auto stream = Reading(51, form);
  header.LoadDB(stream.get());
  EXPECT_TRUE(header.GetExported(1));
  EXPECT_TRUE(header.GetExported(2));
  // The old form marks the invoice as a whole; both of its stages take the mark, with one
  // broadcast each.
  EXPECT_EQ(recorder.Count(kChangeInvoiceExported), 2);
}

}  // namespace quote_header_test
}  // namespace quotetest
