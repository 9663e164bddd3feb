// A full customer's quotes and invoices: their headers, always loaded, and
// the bodies read on demand, each body kept beside the header of its record
// id (or, before it is stored, of its element id).

#include "contacts/records/CCustomer.h"
#include "framework/core/CException.h"
#include "framework/core/Failures.h"
#include "quotes/records/CInvoice.h"
#include "quotes/records/CInvoiceHeader.h"
#include "quotes/records/CQuoteHeader.h"
#include "quotes/records/CQuoteObject.h"
#include "quotes/records/QuoteRecords.h"

namespace customer_quotes {

template <class T>
T* FindHeaderByRes(CObjectList* list, long resID) {
  if (!list || resID == 0) return nullptr;
  for (long i = 1; i <= list->GetNumItems(); ++i) {
    auto* header = dynamic_cast<T*>(list->NthItem(i));
    if (header && header->GetResID() == resID) return header;
  }
  return nullptr;
}

// The body that belongs to the header: stored ones match by record id, new
// ones by element id.
template <class T>
T* FindBody(CObjectList* list, CQuoteHeader* header) {
  if (!list || !header) return nullptr;
  const long resID = header->GetResID();
  for (long i = 1; i <= list->GetNumItems(); ++i) {
    auto* body = dynamic_cast<T*>(list->NthItem(i));
    if (!body) continue;
    if (resID != 0 ? body->GetResID() == resID
                   : body->GetResID() == 0 && body->GetDBElementID() == header->GetDBElementID())
      return body;
  }
  return nullptr;
}

// Takes the object out of the list when it is there, and deletes it.
void RemoveFrom(CObjectList* list, CDBObject* object) {
  if (!object) return;
  if (list && list->Contains(object)) list->Remove(object);
  delete object;
}

}  // namespace customer_quotes

using namespace customer_quotes;

CQuoteHeader* CCustomer::FindQuoteHeaderByRes(long resID) {
  return FindHeaderByRes<CQuoteHeader>(itsLists ? itsLists->GetList(kCustListQuoteHeaders) : nullptr, resID);
}

CInvoiceHeader* CCustomer::FindInvoiceHeaderByRes(long resID) {
  return FindHeaderByRes<CInvoiceHeader>(itsLists ? itsLists->GetList(kCustListInvoiceHeaders) : nullptr, resID);
}

CQuoteObject* CCustomer::FindQuote(CQuoteHeader* header) {
  return FindBody<CQuoteObject>(itsLists ? itsLists->GetList(kCustListQuotes) : nullptr, header);
}

CInvoice* CCustomer::FindInvoice(CInvoiceHeader* header) {
  return FindBody<CInvoice>(itsLists ? itsLists->GetList(kCustListInvoices) : nullptr, header);
}

void CCustomer::AppendQuoteHeader(CQuoteHeader* header) {
  CObjectList* headers = GetQuoteHeaderList();
  header->SetCustomer(this);
  header->SetElementID(NewElementID(headers));
  headers->Append(header);
}

void CCustomer::AppendInvoiceHeader(CInvoiceHeader* header) {
  CObjectList* headers = GetInvoiceHeaderList();
  header->SetCustomer(this);
  header->SetElementID(NewElementID(headers));
  headers->Append(header);
}

CQuoteHeader* CCustomer::AddNewQuoteHeader() {
  auto* header = new CQuoteHeader;
  try {
    AppendQuoteHeader(header);
  } catch (const CException&) {
    delete header;
    throw;
  }
  return header;
}

namespace customer_quotes {

template <class Body>
Body* AddBody(CCustomer* customer, CObjectList* bodies, CQuoteHeader* header) {
  auto* body = new Body;
  try {
    body->SetCustomer(customer);
    body->SetResID(header->GetResID());
    body->SetElementID(header->GetDBElementID());
    bodies->Append(body);
  } catch (const CException&) {
    delete body;
    throw;
  }
  return body;
}

// A body finds its header by element id until it is stored; one that does
// not find it here is left to its caller.
template <class Body>
void AppendBody(CCustomer* customer, CObjectList* bodies, Body* body, CQuoteHeader* header) {
  FailNIL(body);
  if (!header || header->GetCustomerOrNull() != customer)
    Failure(kErrNoQuoteHeader, SpecifyMsg(kDataErrorList, kErrNoQuoteHeader));
  body->SetElementID(header->GetDBElementID());
  body->SetCustomer(customer);
  if (body->GetHeader() != header) {
    body->SetCustomer(nullptr);
    Failure(kErrNoQuoteHeader, SpecifyMsg(kDataErrorList, kErrNoQuoteHeader));
  }
  bodies->Append(body);
}

}  // namespace customer_quotes

void CCustomer::AppendQuote(CQuoteObject* body, CQuoteHeader* header) {
  AppendBody(this, GetQuoteList(), body, header);
}

void CCustomer::AppendInvoice(CInvoice* body, CInvoiceHeader* header) {
  AppendBody(this, GetInvoiceList(), body, header);
}

CQuoteObject* CCustomer::AddNewQuote(CQuoteHeader* header) {
  return AddBody<CQuoteObject>(this, GetQuoteList(), header);
}

CInvoice* CCustomer::AddNewInvoiceForLoad(CInvoiceHeader* header) {
  return AddBody<CInvoice>(this, GetInvoiceList(), header);
}

void CCustomer::RemoveQuote(CQuoteObject* body) {
  RemoveFrom(itsLists ? itsLists->GetList(kCustListQuotes) : nullptr, body);
}

void CCustomer::RemoveQuoteHeader(CQuoteHeader* header) {
  RemoveFrom(itsLists ? itsLists->GetList(kCustListQuoteHeaders) : nullptr, header);
}

void CCustomer::RemoveInvoice(CInvoice* body) {
  RemoveFrom(itsLists ? itsLists->GetList(kCustListInvoices) : nullptr, body);
}

void CCustomer::RemoveInvoiceHeader(CInvoiceHeader* header) {
  RemoveFrom(itsLists ? itsLists->GetList(kCustListInvoiceHeaders) : nullptr, header);
}
