// A customer's quote turned into an invoice and back, as a script asks for
// it (quiet, the order number given): the invoice header's name, start
// date, stage and payment due date from the customer's payment days, the
// quote's total; a failure after the header was added leaves the customer
// as it was; a quote made back takes the customer's discount, while a body
// read from the file keeps its own.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/CKeelixApp.h"
#include "contacts/records/CCustInfo.h"
#include "contacts/records/CCustProp.h"
#include "contacts/records/CCustomer.h"
#include "contacts/records/ContactRecords.h"
#include "documents/office/CPropsDoc.h"
#include "documents/office/CustPropLayers.h"
#include "documents/office/PropCodes.h"
#include "framework/core/CCollaborator.h"
#include "framework/core/Failures.h"
#include "platform/resources/Resources.h"
#include "quotes/records/CBinderQuote.h"
#include "quotes/records/CInvoice.h"
#include "quotes/records/CInvoiceHeader.h"
#include "quotes/records/CPageQuote.h"
#include "quotes/records/CQuoteEntry.h"
#include "quotes/records/CQuoteHeader.h"
#include "quotes/records/CQuoteObject.h"
#include "tests/contacts/records/CustomerFilesFixture.h"
#include "util/dates/DateTime.h"

namespace recordstest {
namespace quote_to_invoice_test {

std::string S(const CString& s) { return static_cast<const char*>(s); }

// Refuses every notice of what it hears, as a listener that fails.
class Refuser : public CCollaborator {
 public:
  void ProviderChanged(CCollaborator*, long, void*) override { Failure(kFailCancelled, 0); }
};

class QuoteToInvoiceTest : public CustomerFilesTest {
 protected:
  void SetUp() override {
    CustomerFilesTest::SetUp();
    RegisterContactRecords();
    app = std::make_unique<CKeelixApp>();
    props = std::make_unique<CPropsDoc>();
    app->SetPropsDoc(props.get());
    customer = new CCustomer(false);
    customer->SetName("Harbour Tiles");
    doc = std::make_unique<CCustInfo>(customer, kLoadMaskAll, false, true, true);
    // The document that saves the customer, as a window's document is.
    customer->SetFileSaveDoc(doc.get());
    quote = customer->AddNewQuoteHeader();
    quote->SetName("Kitchen refit");
    body = customer->AddNewQuote(quote);
    auto* line = new CQuoteEntry;
    line->SetProdCode(CString("K-1"));
    line->SetName("Oak cabinet");
    line->SetQty(2);
    line->SetRetail(150.0, 1);
    body->GetBinder()->GetQuotePage(1)->AddObject(line, 0);
  }
  void TearDown() override {
    doc.reset();
    app->SetPropsDoc(nullptr);
    props.reset();
    app.reset();
    CustomerFilesTest::TearDown();
  }
  // The customer's number value of the automatic property at `index` of
  // list 2075.
  void SetAutoNumber(short index, double number) {
    auto* definition = new CCustProp;
    definition->SetStringID(CString(AutoPropCode(index).c_str()));
    definition->SetPropType(kPropNumber);
    definitions.emplace_back(definition);
    customer->AddNewPropValue(definition)->SetNumber(number);
  }
  CInvoiceHeader* Convert(const char* order = "PO-77") {
    CString number(order);
    return customer->QuoteToInvoice(quote, number, true);
  }

  std::unique_ptr<CKeelixApp> app;
  std::unique_ptr<CPropsDoc> props;
  CCustomer* customer = nullptr;  // the document's
  std::unique_ptr<CCustInfo> doc;
  CQuoteHeader* quote = nullptr;
  CQuoteObject* body = nullptr;
  std::vector<std::unique_ptr<CCustProp>> definitions;
};

TEST_F(QuoteToInvoiceTest, AScriptedConversionTakesTheOrderNumberAndDatesTheInvoiceToday) {
  struct Case {
    double paymentDays;
    long long due;
  };
  const Case cases[] = {{30, StartOfToday() + 30 * kSecondsPerDay}, {-4, StartOfToday()}, {2.7, StartOfToday() + 2 * kSecondsPerDay}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.paymentDays);
    customer->GetPropValueList()->DisposeItems();
    SetAutoNumber(1, c.paymentDays);
    CInvoiceHeader* invoice = Convert();
    ASSERT_NE(invoice, nullptr);
    EXPECT_EQ(S(invoice->GetOrdNumber()), "PO-77");
    EXPECT_EQ(S(invoice->GetInvNumber()), "") << "numbering is off";
    EXPECT_EQ(S(invoice->GetName()), "Kitchen refit");
    EXPECT_EQ(invoice->GetStartDate(), StartOfToday());
    ASSERT_EQ(invoice->GetNumStages(), 1);
    EXPECT_EQ(invoice->GetPayDueDate(1), c.due);
    EXPECT_EQ(invoice->GetFullTotal(), 300.0);
    EXPECT_EQ(invoice->GetCustomer(), customer);
    CInvoice* invoiceBody = customer->FindInvoice(invoice);
    ASSERT_NE(invoiceBody, nullptr);
    EXPECT_EQ(invoiceBody->GetHeader(), invoice);
    EXPECT_EQ(invoiceBody->GetBinder()->CountLines(), 1);
    EXPECT_EQ(customer->FindQuote(quote), body) << "the quote itself is the caller's to keep or remove";
  }
  EXPECT_EQ(customer->GetInvoiceHeaderList()->GetNumItems(), long(std::size(cases)));
}

TEST_F(QuoteToInvoiceTest, AQuoteOfTheDefaultNameMakesAnInvoiceOfTheDefaultName) {
  const std::string quoteName = plat::IndString(128, 9);
  const std::string invoiceName = plat::IndString(128, 11);
  ASSERT_FALSE(quoteName.empty());
  ASSERT_FALSE(invoiceName.empty());
  quote->SetName(quoteName.c_str());
  CInvoiceHeader* invoice = Convert();
  ASSERT_NE(invoice, nullptr);
  EXPECT_EQ(S(invoice->GetName()), invoiceName);
}

TEST_F(QuoteToInvoiceTest, AFailureAfterTheHeaderWasAddedLeavesTheCustomerAsItWas) {
  body->SetResState(kResStateChanged, false);
  Refuser refuser;
  refuser.DependUpon(customer->GetInvoiceList()->GetList());
  EXPECT_EQ(FailureOf([&] { Convert(); }), kFailCancelled);
  EXPECT_EQ(customer->GetInvoiceHeaderList()->GetNumItems(), 0) << "no header without its invoice";
  EXPECT_EQ(customer->GetInvoiceList()->GetNumItems(), 0);
  EXPECT_EQ(customer->GetQuoteHeaderList()->GetNumItems(), 1);
  EXPECT_FALSE(body->GetResState(kResStateChanged)) << "the quote's in-use mark is put back";
  refuser.CancelDependency(customer->GetInvoiceList()->GetList());
  EXPECT_NE(Convert(), nullptr) << "and the conversion works once nothing refuses";
}

TEST_F(QuoteToInvoiceTest, AQuoteMadeBackTakesTheCustomersDiscount) {
  SetAutoNumber(3, 12.5);
  CInvoiceHeader* invoice = Convert();
  ASSERT_NE(invoice, nullptr);
  CQuoteHeader* back = customer->InvoiceToQuote(invoice);
  ASSERT_NE(back, nullptr);
  EXPECT_NE(back, quote);
  EXPECT_EQ(back->GetBlockStart(), kTagQuoteHeader);
  CQuoteObject* quoteBody = customer->FindQuote(back);
  ASSERT_NE(quoteBody, nullptr);
  EXPECT_EQ(quoteBody->GetDiscount(), 0.125);
  EXPECT_EQ(quoteBody->GetBinder()->CountLines(), 1);
  EXPECT_EQ(customer->FindInvoice(invoice)->GetBinder()->CountLines(), 1) << "removing the invoice is the caller's";

  // A body read from the file keeps the discount it was stored with.
  CQuoteHeader* stored = customer->AddNewQuoteHeader();
  CQuoteObject* read = customer->AddNewQuote(stored);
  EXPECT_EQ(read->GetDiscount(), 0.0);
}

}  // namespace quote_to_invoice_test
}  // namespace recordstest
