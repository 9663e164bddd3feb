// A customer's quotes and invoices: headers added with their own element
// ids, bodies found beside the header they belong to (by record id once
// stored, by element id before), quotes never taken for invoices, and each
// record taken out and deleted.

#include <gtest/gtest.h>

#include <memory>

#include "contacts/records/CCustomer.h"
#include "quotes/records/CInvoice.h"
#include "quotes/records/CInvoiceHeader.h"
#include "quotes/records/CQuoteHeader.h"
#include "quotes/records/CQuoteObject.h"
#include "quotes/records/QuoteRecords.h"
#include "tests/contacts/records/ContactRecordsFixture.h"

namespace recordstest {
namespace customer_quotes_test {

// Checks how a customer keeps headers and bodies of quotes and invoices in separate lists and
// pairs them by id. A header goes in first, a body is then added for it, and FindQuote or
// FindInvoice leads from the header to the body while GetHeader leads back. The tests work on one
// in-memory customer and reach for stored bytes only in the last one, where lists and a body are
// written and read back. Raw pointers returned by or handed to the customer are not deleted by the
// tests, and they must not be used after the matching Remove call.
class CustomerQuotesTest : public RecordsTest {
 protected:
  // False makes a full customer that can hold quotes; the list entry in a later test is made with
  // true.
  CCustomer customer{false};
};

TEST_F(CustomerQuotesTest, NewHeadersBelongToTheCustomerUnderIdsOfTheirOwn) {
  CQuoteHeader* first = customer.AddNewQuoteHeader();
  CQuoteHeader* second = customer.AddNewQuoteHeader();
  auto* invoice = new CInvoiceHeader;
  // An invoice header is made by the caller and handed over, while AddNewQuoteHeader makes its
  // own. Appending is what sets the customer that GetCustomer returns below.
  customer.AppendInvoiceHeader(invoice);

  EXPECT_EQ(customer.GetQuoteHeaderList()->GetNumItems(), 2);
  EXPECT_EQ(customer.GetInvoiceHeaderList()->GetNumItems(), 1);
  EXPECT_NE(first->GetDBElementID(), 0);
  EXPECT_NE(first->GetDBElementID(), second->GetDBElementID());
  EXPECT_EQ(first->GetCustomer(), &customer);
  EXPECT_EQ(invoice->GetCustomer(), &customer);
  EXPECT_EQ(first->GetContainerObject(), &customer);
  EXPECT_EQ(customer.FindQuoteHeaderByID(second->GetDBElementID()), second);
  EXPECT_TRUE(customer.HasQuotes());
  EXPECT_TRUE(customer.HasInvoices());
}

// One header has record id 12 and the other has none, so both ways of pairing are exercised in the
// same lists.
TEST_F(CustomerQuotesTest, ABodyIsFoundBesideItsHeaderByRecordIdOnceStoredAndByElementIdBefore) {
  CQuoteHeader* stored = customer.AddNewQuoteHeader();
  stored->SetResID(12);
  CQuoteHeader* fresh = customer.AddNewQuoteHeader();
  EXPECT_EQ(customer.FindQuote(stored), nullptr) << "nothing is loaded yet";

  // The bodies are added in the opposite order to their headers, so pairing by position would give
  // the wrong answer.
  CQuoteObject* freshBody = customer.AddNewQuote(fresh);
  CQuoteObject* storedBody = customer.AddNewQuote(stored);
  EXPECT_EQ(storedBody->GetResID(), 12);
  // A body read from the file keeps its record id and loses its element id.
  storedBody->SetElementID(0);

  // With its element id cleared, the stored body can be matched only through record id 12. The
  // fresh one has no record id and is matched through its element id.
  EXPECT_EQ(customer.FindQuote(stored), storedBody);
  EXPECT_EQ(customer.FindQuote(fresh), freshBody);
  EXPECT_EQ(storedBody->GetHeader(), stored);
  EXPECT_EQ(freshBody->GetHeader(), fresh);
  EXPECT_EQ(customer.FindQuoteHeaderByRes(12), stored);
  // Zero means not stored. Without this rule the lookup would return the fresh header, whose
  // record id is still unset.
  EXPECT_EQ(customer.FindQuoteHeaderByRes(0), nullptr) << "an unstored header has no record id to find";

  // The body answers its own total and pages, whatever its header holds.
  stored->SetFullTotal(250.75);
  stored->SetNumPages(3);
  // The header now says 250.75 and 3 pages, yet the body gives 0.0 and 1, which shows that it does
  // not pass these questions on to its header.
  EXPECT_EQ(storedBody->GetFullTotal(), 0.0);
  EXPECT_EQ(storedBody->GetNumPages(), 1);
  CQuoteObject orphan;
  EXPECT_EQ(orphan.GetHeader(), nullptr);
  // A body outside any customer answers null for its header, but asking for its customer is a
  // failure with a code of its own, so callers cannot treat the two alike.
  EXPECT_EQ(FailureOf([&] { orphan.GetCustomer(); }), kErrNoQuoteCustomer);
}

// Both headers get record id 5, so only the kind of record can tell them apart.
TEST_F(CustomerQuotesTest, QuotesAndInvoicesOfTheSameIdsAreNeverTakenForEachOther) {
  CQuoteHeader* quote = customer.AddNewQuoteHeader();
  quote->SetResID(5);
  auto* invoice = new CInvoiceHeader;
  customer.AppendInvoiceHeader(invoice);
  invoice->SetResID(5);
  CQuoteObject* quoteBody = customer.AddNewQuote(quote);
  // The quote body with record id 5 is already there. A search that looked at the id alone would
  // return it here.
  EXPECT_EQ(customer.FindInvoice(invoice), nullptr);
  CInvoice* invoiceBody = customer.AddNewInvoiceForLoad(invoice);

  EXPECT_EQ(customer.FindQuote(quote), quoteBody);
  EXPECT_EQ(customer.FindInvoice(invoice), invoiceBody);
  EXPECT_EQ(customer.FindQuoteHeaderByRes(5), quote);
  EXPECT_EQ(customer.FindInvoiceHeaderByRes(5), invoice);
  EXPECT_EQ(invoiceBody->GetHeader(), invoice);
  EXPECT_EQ(invoiceBody->GetInvoiceHeader(), invoice);
  EXPECT_EQ(invoiceBody->GetBlockStart(), kTagInvoice);
}

// Bodies are removed before their headers, since the header is still needed to ask whether its
// body is gone.
TEST_F(CustomerQuotesTest, RemovingTakesEachRecordOutOfItsListAndLeavesTheOthers) {
  CQuoteHeader* quote = customer.AddNewQuoteHeader();
  CQuoteHeader* other = customer.AddNewQuoteHeader();
  auto* invoice = new CInvoiceHeader;
  customer.AppendInvoiceHeader(invoice);
  CQuoteObject* quoteBody = customer.AddNewQuote(quote);
  CInvoice* invoiceBody = customer.AddNewInvoiceForLoad(invoice);

  customer.RemoveQuote(quoteBody);
  EXPECT_EQ(customer.GetQuoteList()->GetNumItems(), 0);
  EXPECT_EQ(customer.FindQuote(quote), nullptr);
  customer.RemoveQuoteHeader(quote);
  EXPECT_EQ(customer.GetQuoteHeaderList()->GetNumItems(), 1);
  // Lists count from 1, so item 1 is the first; the second header has moved up into that place.
  EXPECT_EQ(customer.GetQuoteHeaderList()->NthItem(1), other);
  customer.RemoveInvoice(invoiceBody);
  EXPECT_EQ(customer.GetInvoiceList()->GetNumItems(), 0);
  customer.RemoveInvoiceHeader(invoice);
  EXPECT_EQ(customer.GetInvoiceHeaderList()->GetNumItems(), 0);
  EXPECT_FALSE(customer.HasInvoices());
  // Nothing to remove is nothing done.
  customer.RemoveQuote(nullptr);
  customer.RemoveInvoiceHeader(nullptr);
}

// Lookups on a list entry quietly answer null, while adding fails. Code that only searches needs
// no check for the kind of customer, but code that adds does.
TEST_F(CustomerQuotesTest, AListEntryHoldsNoQuotesAndRefusesNewOnes) {
  CCustomer entry(true);
  CQuoteHeader header;
  EXPECT_EQ(entry.FindQuote(&header), nullptr);
  EXPECT_EQ(entry.FindQuoteHeaderByRes(1), nullptr);
  EXPECT_NE(FailureOf([&] { entry.AddNewQuoteHeader(); }), 0);
  EXPECT_NE(FailureOf([&] { entry.AddNewQuote(&header); }), 0);
}

TEST_F(CustomerQuotesTest, TheCustomersListsMakeTheirRecordsWhichReadBackWhatWasStored) {
  CQuoteHeader* quote = customer.AddNewQuoteHeader();
  quote->SetName("Porch");
  quote->SetResID(3);
  auto* invoice = new CInvoiceHeader;
  customer.AppendInvoiceHeader(invoice);
  invoice->SetInvNumber("1043");
  // Gives the invoice header a nested part, so that reading back covers more than its plain
  // fields.
  invoice->AddNewStage();

  CCustomer again(false);
  for (auto [from, to] : {std::pair{customer.GetQuoteHeaderList(), again.GetQuoteHeaderList()},
                          std::pair{customer.GetInvoiceHeaderList(), again.GetInvoiceHeaderList()}}) {
    // The receiving list is empty and has to create the right class of record itself from the
    // stored bytes; the casts further down depend on that.
    auto stream = Reading(kStreamVersion, Stored(*from));
    ASSERT_EQ(FailureOf([&] { to->LoadDB(stream.get()); }), 0);
    // Storing the list again and comparing bytes also catches fields that no getter below looks
    // at. Hex text keeps a mismatch readable.
    EXPECT_EQ(ToHex(Stored(*to)), ToHex(Stored(*from)));
    // This has to stop the test on failure, because item 1 is cast and used afterwards.
    ASSERT_EQ(to->GetNumItems(), 1);
  }
  EXPECT_STREQ(static_cast<CQuoteHeader*>(again.GetQuoteHeaderList()->NthItem(1))->GetName(), "Porch");
  auto* readInvoice = static_cast<CInvoiceHeader*>(again.GetInvoiceHeaderList()->NthItem(1));
  EXPECT_STREQ(readInvoice->GetInvNumber(), "1043");
  EXPECT_EQ(readInvoice->GetNumStages(), 1);

  // A body is a record of its own: it reads to the end of its record.
  CQuoteObject* body = again.AddNewQuote(quote);
  CQuoteObject written;
  const Bytes form = Stored(written);
  auto record = Reading(kStreamVersion, form);
  ASSERT_EQ(FailureOf([&] { body->LoadDB(record.get()); }), 0);
  // Nothing may be left over: an unread byte would mean that loading and storing disagree about
  // the length of the record.
  EXPECT_FALSE(record->CanReadMore(1));
  EXPECT_EQ(ToHex(Stored(*body)), ToHex(form));
}

}  // namespace customer_quotes_test
}  // namespace recordstest
