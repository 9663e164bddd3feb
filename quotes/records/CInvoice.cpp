#include "quotes/records/CInvoice.h"

#include "contacts/records/CCustomer.h"
#include "quotes/records/CInvoiceHeader.h"

CInvoice::CInvoice() : CQuoteObject(kTagInvoice, kClassInvoice, kRecInvoice) {}

CInvoice::CInvoice(const CInvoice& other) = default;

CInvoice::~CInvoice() = default;

CInvoice* CInvoice::Copy() { return new CInvoice(*this); }

CQuoteHeader* CInvoice::GetHeader() { return GetInvoiceHeader(); }

CInvoiceHeader* CInvoice::GetInvoiceHeader() {
  CCustomer* customer = GetCustomerOrNull();
  if (!customer) return nullptr;
  if (resID != 0) return customer->FindInvoiceHeaderByRes(resID);
  return dynamic_cast<CInvoiceHeader*>(customer->FindInvoiceHeaderByID(GetDBElementID()));
}
