// A full customer's quotes and invoices: their headers, always loaded, and
// the bodies read on demand, each body kept beside the header of its record
// id (or, before it is stored, of its element id).

#include "contacts/records/CCustomer.h"

#include <memory>
#include <string>
#include <string_view>

#include "app/CKeelixApp.h"
#include "contacts/records/CCustInfo.h"
#include "contacts/records/CustomerNumbers.h"
#include "contacts/records/RecordTexts.h"
#include "documents/office/CPricePrefsBase.h"
#include "documents/office/CPropsDoc.h"
#include "documents/office/CustPropLayers.h"
#include "documents/office/PropCodes.h"
#include "framework/core/CException.h"
#include "framework/core/Failures.h"
#include "framework/core/PStrings.h"
#include "platform/resources/Resources.h"
#include "prefs/CUserPrefs.h"
#include "quotes/records/CBinderQuote.h"
#include "ui/dialogs/StandardDialogs.h"
#include "util/dates/DateTime.h"
#include "util/text/NumberText.h"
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

// The customer's discount in percent (list 2075).
constexpr short kDiscountPropCode = 3;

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
  // A quote that joins the customer takes the customer's discount. Bodies
  // read from the file come through AddNewQuote and keep their own; a body
  // kept as stored bytes writes its own discount back, so it keeps it too.
  const std::string code = AutoPropCode(kDiscountPropCode);
  CCustPropValueBase* discount = code.empty() ? nullptr : FindPropValueByCode(code.c_str(), 0);
  if (discount && !body->IsKeptAsStored()) body->SetDiscount(discount->GetNumber() / 100.0);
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

// ---- Turning quotes into invoices and back

namespace customer_quotes {

// Texts of the conversion (list 2073): the confirmation when source price
// lists are lost, the order number's prompt, the refusal of a total that
// is not available.
constexpr short kConvertTexts = 2073;
constexpr short kOrderNumberPrompt = 9;
// The same for a quote without a name.
constexpr short kUnnamedOrderNumberPrompt = 113;
constexpr short kLostSourcesQuestion = 21;
constexpr short kTotalNotAvailable = 43;
// A quote of the default name makes an invoice of the default name.
constexpr short kDefaultNames = 128;
constexpr short kDefaultQuoteName = 9;
constexpr short kDefaultInvoiceName = 11;
// The customer's payment days (list 2075).
constexpr short kPaymentDaysCode = 1;
// The user's switch that numbers new invoices.
constexpr unsigned char kNumberInvoicesWord = 2;
constexpr unsigned long kNumberInvoicesMask = 0x4000;
// The user's default layouts of the quote, the invoice and its parts.
constexpr short kQuoteLayoutKind = 3;
constexpr short kInvoiceLayoutKind = 4;
constexpr short kSupplierOrdersLayoutKind = 5;
constexpr short kOrderConfirmLayoutKind = 6;
constexpr short kPickingListLayoutKind = 7;
constexpr short kPackingSlipLayoutKind = 8;
// A body is marked in use while it is being turned into another kind.
constexpr unsigned char kInUseState = kResStateChanged;

// The body's in-use mark for the length of a conversion: set, then put back
// as it was on every path.
class InUseMark {
 public:
  explicit InUseMark(CDBResObject* body) : body(body), was(body->GetResState(kInUseState)) {
    body->SetResState(kInUseState, true);
  }
  ~InUseMark() { body->SetResState(kInUseState, was); }
  InUseMark(const InUseMark&) = delete;
  InUseMark& operator=(const InUseMark&) = delete;

 private:
  CDBResObject* body;
  bool was;
};

// Hands a record made by a conversion to the customer (`append`, with its
// header for a body) and answers it. When that fails the record is
// deleted, taken out of its list first when the list holds it (a list can
// take a record and then fail, when a listener refuses the notice), and
// the failure goes on.
template <class Record, class... Header>
Record* HandOver(CCustomer* customer, std::unique_ptr<Record> made, void (CCustomer::*append)(Record*, Header*...),
                 void (CCustomer::*remove)(Record*), Header*... header) {
  Record* record = made.release();
  try {
    (customer->*append)(record, header...);
  } catch (...) {
    (customer->*remove)(record);
    throw;
  }
  return record;
}

CPropsDoc* ConvertProps() { return gKeelixApp ? gKeelixApp->GetPropsDoc() : nullptr; }

bool InvoiceNumbering() {
  CPropsDoc* props = ConvertProps();
  CPricePrefsBase* prefs = props ? props->GetPricePrefs() : nullptr;
  return prefs && prefs->GetLastInvoiceNum() != -1 && gUserPrefs &&
         gUserPrefs->GetPrefAttr(kNumberInvoicesWord, kNumberInvoicesMask);
}

// A number given for an invoice that was not made goes back, so the next
// invoice takes it.
void GiveNumberBack(const CString& number) {
  if (number.IsEmpty()) return;
  if (CPropsDoc* props = ConvertProps()) props->TrySetBackInvNum(number);
}

FileRef DefaultLayout(short kind) {
  FileRef ref{};
  if (gUserPrefs) gUserPrefs->GetDefaultLayout(&ref, kind);
  return ref;
}

std::string ConvertText(short list, short index, const CString& name) {
  return ReplaceParam(plat::IndString(list, index), std::string_view(name, std::size_t(name.length())), 0);
}

}  // namespace customer_quotes

CInvoiceHeader* CCustomer::QuoteToInvoice(CQuoteHeader* header, CString& orderNumber, unsigned char quiet) {
  FailNIL(header);
  CCustInfo* doc = GetFileSaveDoc(static_cast<unsigned char>(false));
  CQuoteObject* body = header->GetBindersObject();
  if (!body) return nullptr;
  // Lines these records keep only as stored bytes cannot become invoice
  // lines: refused before anything is asked or changed.
  body->ConvertibleBody();
  InUseMark inUse(body);

  const CString quoteName = header->GetName();
  if (CBinderQuote* binder = body->GetBinder()) {
    binder->CheckLostDocuments(true);
    if (binder->HasLostSources()) binder->AutoResolveLostDocuments();
    if (!quiet && binder->HasLostSources()) {
      Str255 question;
      TCLctopstrncpy(question, ConvertText(kConvertTexts, kLostSourcesQuestion, quoteName).c_str(), 255);
      if (!ConfirmDialog(question, 0, 0, 0)) return nullptr;
    }
  }
  if (IsMoneyNA(body->GetGSTTotal(nullptr, true, true))) {
    AlertListString(kConvertTexts, kTotalNotAvailable, std::string(quoteName, std::size_t(quoteName.length())));
    return nullptr;
  }
  if (!quiet) {
    Str255 prompt;
    const std::string text = quoteName.IsEmpty() ? plat::IndString(kConvertTexts, kUnnamedOrderNumberPrompt)
                                                  : ConvertText(kConvertTexts, kOrderNumberPrompt, quoteName);
    TCLctopstrncpy(prompt, text.c_str(), 255);
    if (!AskDialog(&orderNumber, prompt, kAskDLOG, false, 0, 0)) return nullptr;
  }

  CString number;
  if (InvoiceNumbering()) {
    number = GetNewInvQteNum(true);
    if (number.IsEmpty()) return nullptr;
  }
  CInvoiceHeader* invoiceHeader = nullptr;
  try {
    auto made = std::make_unique<CInvoiceHeader>(*header, orderNumber);
    made->SetInvNumber(number);
    if (static_cast<const char*>(made->GetName()) == plat::IndString(kDefaultNames, kDefaultQuoteName))
      made->SetName(plat::IndString(kDefaultNames, kDefaultInvoiceName).c_str());
    made->SetStartDate(StartOfToday());
    const std::string daysCode = AutoPropCode(kPaymentDaysCode);
    if (CCustPropValueBase* days = daysCode.empty() ? nullptr : FindPropValueByCode(daysCode.c_str(), 0)) {
      const long long whole = days->GetNumber() > 0 ? static_cast<long long>(days->GetNumber()) : 0;
      made->SetPayDueDate(StartOfToday() + whole * kSecondsPerDay, 1);
    }
    FileRef layout = DefaultLayout(kInvoiceLayoutKind);
    made->SetLayoutRef(&layout);
    layout = DefaultLayout(kOrderConfirmLayoutKind);
    made->SetOrdConfirmRef(&layout);
    layout = DefaultLayout(kPickingListLayoutKind);
    made->SetPickListRef(&layout);
    layout = DefaultLayout(kPackingSlipLayoutKind);
    made->SetPackSlipRef(&layout);
    invoiceHeader = HandOver(this, std::move(made), &CCustomer::AppendInvoiceHeader, &CCustomer::RemoveInvoiceHeader);
    invoiceHeader->SetFullTotal(body->GetFullTotal());

    auto invoice = std::make_unique<CInvoice>(*body);
    layout = DefaultLayout(kSupplierOrdersLayoutKind);
    invoice->SetSupplierOrdRef(&layout);
    HandOver(this, std::move(invoice), &CCustomer::AppendInvoice, &CCustomer::RemoveInvoice, invoiceHeader);
  } catch (...) {
    // The customer is left as it was: no header without its invoice, and
    // the number free for the next invoice.
    RemoveInvoiceHeader(invoiceHeader);
    GiveNumberBack(number);
    throw;
  }
  // Selected once its body is there, so the pane that shows it finds it.
  if (doc) doc->SelectHistoryObject(invoiceHeader);
  return invoiceHeader;
}

CQuoteHeader* CCustomer::InvoiceToQuote(CInvoiceHeader* header) {
  FailNIL(header);
  CCustInfo* doc = GetFileSaveDoc(static_cast<unsigned char>(false));
  auto* body = static_cast<CInvoice*>(header->GetBindersObject());
  if (!body) return nullptr;
  body->ConvertibleBody();
  const CString number = header->GetInvNumber();
  CQuoteHeader* quoteHeader = nullptr;
  {
    InUseMark inUse(body);
    try {
      auto made = std::make_unique<CQuoteHeader>(*header);
      FileRef layout = DefaultLayout(kQuoteLayoutKind);
      made->SetLayoutRef(&layout);
      quoteHeader = HandOver(this, std::move(made), &CCustomer::AppendQuoteHeader, &CCustomer::RemoveQuoteHeader);
      HandOver(this, std::make_unique<CQuoteObject>(*body), &CCustomer::AppendQuote, &CCustomer::RemoveQuote,
               quoteHeader);
    } catch (...) {
      RemoveQuoteHeader(quoteHeader);
      throw;
    }
  }
  GiveNumberBack(number);
  if (doc) doc->SelectHistoryObject(quoteHeader);
  return quoteHeader;
}
