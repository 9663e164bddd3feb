/*
 * Ties the quote and invoice records to the named lists that make them, and holds helpers those
 * records share: one group reaches a record's customer through its container, another works out a
 * quote discount.
 */
#include "quotes/records/QuoteRecords.h"

#include "contacts/records/CCustomer.h"
#include "framework/core/Failures.h"
#include "quotes/records/CBinderQuote.h"
#include "quotes/records/CInvoice.h"
#include "quotes/records/CInvoiceHeader.h"
#include "quotes/records/CQuoteEntry.h"
#include "quotes/records/CQuoteHeader.h"
#include "quotes/records/CPickSupplier.h"
#include "quotes/records/CQuoteObject.h"
#include "quotes/records/CQuoteUserString.h"
#include "store/objects/ListFactories.h"
#include "store/objects/StoreIds.h"
#include "util/text/NumberText.h"

namespace {

// Each of the customer's quote and invoice lists makes only its own class.
template <class T, unsigned short Tag>
CDBObject* MakeOnlyQuoteRecord(unsigned short tag, long) {
  // The accepted tag is part of the template, so a list of quotes handed an invoice's tag gets
  // null rather than a record of the wrong class.
  return tag == Tag ? new T : nullptr;
}

}  // namespace

void RegisterQuoteRecords() {
  RegisterListFactory("CCustomer_itsQuoteList", MakeOnlyQuoteRecord<CQuoteObject, kTagQuoteObject>);
  RegisterListFactory("CCustomer_itsQteHeaderList", MakeOnlyQuoteRecord<CQuoteHeader, kTagQuoteHeader>);
  RegisterListFactory("CCustomer_itsInvoiceList", MakeOnlyQuoteRecord<CInvoice, kTagInvoice>);
  RegisterListFactory("CCustomer_itsInvHeaderList", MakeOnlyQuoteRecord<CInvoiceHeader, kTagInvoiceHeader>);
  RegisterListFactory("CBinderQuote_", MakeBinderQuotePage);
  RegisterListFactory("CBinderQuote_CInvoice", MakeBinderInvoicePage);
  RegisterListFactory("CInvoice_pickingList", MakePickSupplier);
  RegisterListFactory("CPickSupplier_pickingList", MakePickEntry);
  RegisterListFactory("CQuoteObject_userTexts", MakeQuoteUserText);
  RegisterListFactory("CQuoteEntry_gstSources", CQuoteEntry_gstSources);
}

CCustomer* QuoteRecordCustomer(const CDBEventObj* record) {
  // The cast gives null both for a record without a container and for one whose container is not a
  // customer.
  return dynamic_cast<CCustomer*>(record->GetContainerObject());
}

CCustomer* QuoteRecordCustomerOrFail(const CDBEventObj* record) {
  CCustomer* customer = QuoteRecordCustomer(record);
  if (!customer) Failure(kErrNoQuoteCustomer, SpecifyMsg(kDataErrorList, kErrNoQuoteCustomer));
  return customer;
}

void SetQuoteRecordCustomer(CDBEventObj* record, CCustomer* customer) {
  if (customer)
    record->SetContainer(customer);
  else
    record->EmptyContainers();
}

double GetDiscountTTL(double rate, double base) {
  // A zero rate is tested first, so an undiscounted quote gets 0 even when its base is not
  // available. Otherwise the rate is a fraction: 0.1 of 250 gives 25.
  if (rate == 0.0) return 0.0;
  if (IsMoneyNA(base)) return MONEY_VALUE_NA;
  return RoundMoney(rate * base);
}
