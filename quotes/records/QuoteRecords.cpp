#include "quotes/records/QuoteRecords.h"

#include "quotes/records/CInvoice.h"
#include "quotes/records/CInvoiceHeader.h"
#include "quotes/records/CQuoteHeader.h"
#include "quotes/records/CQuoteObject.h"
#include "store/objects/ListFactories.h"

namespace {

// Each of the customer's quote and invoice lists makes only its own class.
template <class T, unsigned short Tag>
CDBObject* MakeOnlyQuoteRecord(unsigned short tag, long) {
  return tag == Tag ? new T : nullptr;
}

}  // namespace

void RegisterQuoteRecords() {
  RegisterListFactory("CCustomer_itsQuoteList", MakeOnlyQuoteRecord<CQuoteObject, kTagQuoteObject>);
  RegisterListFactory("CCustomer_itsQteHeaderList", MakeOnlyQuoteRecord<CQuoteHeader, kTagQuoteHeader>);
  RegisterListFactory("CCustomer_itsInvoiceList", MakeOnlyQuoteRecord<CInvoice, kTagInvoice>);
  RegisterListFactory("CCustomer_itsInvHeaderList", MakeOnlyQuoteRecord<CInvoiceHeader, kTagInvoiceHeader>);
}
