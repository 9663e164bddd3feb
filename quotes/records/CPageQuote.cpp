#include "quotes/records/CPageQuote.h"

#include <memory>
#include <string>

#include "contacts/records/CCustomer.h"
#include "contacts/records/RecordTexts.h"
#include "framework/core/Failures.h"
#include "framework/views/CPanorama.h"
#include "products/records/CPriceList.h"
#include "products/records/CPriceObject.h"
#include "products/records/CPriceObjectClip.h"
#include "products/records/CSalesTax.h"
#include "products/records/CSalesTaxGroupEnsam.h"
#include "quotes/records/CBinderView.h"
#include "quotes/records/CInvoiceEntry.h"
#include "quotes/records/CQuoteObject.h"
#include "quotes/records/CQuoteEntry.h"
#include "quotes/records/QuoteRecords.h"
#include "store/objects/StoreIds.h"
#include "store/stream/CDBStream.h"
#include "util/text/NumberText.h"

namespace {

// Streams before this version hold no page rounding.
constexpr long kVersionPageRounding = 40;

// A bundle line or a variation: their forms are not read here, so the body
// that holds one keeps its content as stored bytes.
[[noreturn]] void FailKeptForm() { Failure(kErrQuoteFormKept, 0); }

// What may be dropped on a page.
constexpr unsigned short kPageTagProductClip = 48;
// Where a line dropped beyond the page's top or left edge goes.
constexpr long kPagePinnedEdge = 5;

// Messages about a line that cannot be installed (list 2073).
constexpr short kPageMessages = 2073;
constexpr short kPageSourceListNotOpen = 10;
constexpr short kPageSourceProductGone = 11;
constexpr short kPageLineWithoutTaxes = 44;

// The tax a customer whose tax is quoted separately is charged on a line.
constexpr const char* kPageQuotedTaxCode = "Q";
constexpr const char* kPageQuotedTaxName = "Quoted";

// "Name (code)", the line as the messages name it.
std::string PageLineTitle(CCatObject* line) {
  std::string title(static_cast<const char*>(line->GetName()));
  const char* code = line->GetProdCode();
  if (code && *code) title += std::string(" (") + code + ")";
  return title;
}

// The customer whose quote holds the page: page, binder, body, customer.
CCustomer* PageCustomer(CPageQuote* page) {
  CDBEventObj* binder = page->GetContainerObject();
  CDBEventObj* body = binder ? binder->GetContainerObject() : nullptr;
  auto* quote = body ? static_cast<CQuoteObject*>(body->GetBasedOn(kClassCQuoteObject)) : nullptr;
  return quote ? quote->GetCustomerOrNull() : nullptr;
}

}  // namespace

CDBObject* MakeQuotePageLine(unsigned short tag, long /*masterData*/) {
  if (tag == kTagQuoteEntry) return new CQuoteEntry;
  if (tag == kTagQuoteBundle || tag == kTagQuoteVariation) FailKeptForm();
  return nullptr;
}

CDBObject* MakeInvoicePageLine(unsigned short tag, long /*masterData*/) {
  if (tag == kTagQuoteEntry) return new CInvoiceEntry;
  if (tag == kTagQuoteBundle || tag == kTagQuoteVariation) FailKeptForm();
  return nullptr;
}

CPageQuote::CPageQuote() : CObjectList(kTagPageQuote, kAEClassPage, true, true, false, true) {
  SetMasterProc(MakeQuotePageLine);
}

CPageQuote::CPageQuote(const CPageQuote& other) : CObjectList(other), itsRounding(other.itsRounding) {
  DoForEach([this](CDBObject* line) {
    if (auto* event = static_cast<CDBEventObj*>(line->GetBasedOn(kClassCDBEventObj))) event->SetContainer(this);
  });
}

CPageQuote::~CPageQuote() = default;

void* CPageQuote::GetBasedOn(short classId) {
  return classId == kClassCPageQuote ? this : CObjectList::GetBasedOn(classId);
}

CPageQuote* CPageQuote::Copy() { return new CPageQuote(*this); }

void CPageQuote::AddObject(CQuoteEntry* line, long index) {
  BroadcastChange(kChangeLineInstalled, line);
  line->SetContainer(this);
  if (index < 1 || index > GetNumItems()) {
    CObjectList::InsertAt(line, GetNumItems() + 1);
  } else {
    CObjectList::InsertAt(line, index);
  }
  BroadcastChange(kChangePageContents, nullptr);
}

void CPageQuote::RemoveObject(CCatObject* line) {
  if (!line || Offset(line) < 0) return;
  line->RemovePane();
  if (line == itsLastHit) itsLastHit = nullptr;
  Remove(line);
  BroadcastChange(kChangePageContents, nullptr);
}

void CPageQuote::DeleteObject(CCatObject* line) {
  if (!line || Offset(line) < 0) return;
  RemoveObject(line);
  delete line;
}

CQuoteEntry* CPageQuote::GetLine(long index) {
  return static_cast<CQuoteEntry*>(NthItem(index)->GetBasedOn(kClassCQuoteEntry));
}

double CPageQuote::GetSubTotal() {
  double sum = 0.0;
  for (long i = 1; i <= GetNumItems(); ++i) {
    CQuoteEntry* line = GetLine(i);
    if (!line) continue;
    const double total = line->GetLineTotal();
    if (IsMoneyNA(total)) return MONEY_VALUE_NA;
    sum += total;
  }
  return sum;
}

double CPageQuote::GetGSTTotal(const char* code) {
  double sum = 0.0;
  for (long i = 1; i <= GetNumItems(); ++i) {
    CQuoteEntry* line = GetLine(i);
    if (!line) continue;
    const double tax = line->GetGSTValue(code);
    if (IsMoneyNA(tax)) return MONEY_VALUE_NA;
    sum += tax;
  }
  return RoundMoney(sum);
}

double CPageQuote::GetSubTotalIncGST(const char* code) {
  const double tax = GetGSTTotal(code);
  const double sub = GetSubTotal();
  if (IsMoneyNA(tax) || IsMoneyNA(sub)) return MONEY_VALUE_NA;
  return tax + sub;
}

double CPageQuote::GetTotalQty() {
  double sum = 0.0;
  for (long i = 1; i <= GetNumItems(); ++i)
    if (CQuoteEntry* line = GetLine(i)) sum += line->GetQty();
  return sum;
}

void CPageQuote::StoreDB(CDBStream* stream) {
  CObjectList::StoreDB(stream);
  stream->StoreDouble(itsRounding);
}

void CPageQuote::LoadDB(CDBStream* stream) {
  CObjectList::LoadDB(stream);
  DoForEach([this](CDBObject* line) {
    if (auto* event = static_cast<CDBEventObj*>(line->GetBasedOn(kClassCDBEventObj))) event->SetContainer(this);
  });
  itsRounding = 0.0;
  if (stream->GetVersionNum() >= kVersionPageRounding) stream->LoadDouble(&itsRounding);
}

// ---- The page view

void CPageQuote::ScrollToSelection() {
  if (itsPageView && itsPageView->GetViewPane()) itsPageView->GetViewPane()->ScrollToSelection();
}

void CPageQuote::AdjustBounds() {
  if (itsPageView) itsPageView->AdjustViewBounds();
}

void CPageQuote::ShowObject(CCatObject* line) {
  if (itsPageView && line) itsPageView->ShowViewObject(line);
}

void CPageQuote::SetAllHilites(bool on) {
  if (itsPageView) itsPageView->SelectViewAll(on);
  itsLastHit = on && GetNumItems() > 0 ? static_cast<CCatObject*>(NthItem(1)->GetBasedOn(kClassCCatObject)) : nullptr;
}

void CPageQuote::RemoveProvider(CCollaborator* provider) {
  if (provider == itsLastHit) itsLastHit = nullptr;
  CObjectList::RemoveProvider(provider);
}

// ---- Installing clips

CQuoteEntry* CPageQuote::Install1Clone(unsigned short tag, Point* where, long* index, CDBStream* stream) {
  CQuoteEntry* line = CreateClipMatchObj(tag, stream);
  if (!line) return nullptr;
  const bool more = stream->CanReadMore(2);
  return TestInstallObject(&line, index, more, where);
}

CQuoteEntry* CPageQuote::CreateClipMatchObj(unsigned short tag, CDBStream* stream) {
  if (tag != kPageTagProductClip && tag != kTagQuoteEntry) return nullptr;
  // The page's own factory makes the line, so that an invoice page gets
  // an invoice line.
  std::unique_ptr<CDBObject> made(CopyMasterObject(kTagQuoteEntry));
  auto* line = made ? static_cast<CQuoteEntry*>(made->GetBasedOn(kClassCQuoteEntry)) : nullptr;
  if (!line) return nullptr;
  if (tag == kPageTagProductClip) {
    CPriceObjectClip clip;
    clip.SetClipData(stream);
    line->BorrowPriceClipData(&clip);
  } else {
    line->SetClipData(stream);
  }
  made.release();
  return line;
}

CQuoteEntry* CPageQuote::TestInstallObject(CQuoteEntry** line, long* index, bool more, Point* where) {
  if (!line || !*line) return nullptr;
  const long at = index ? *index : 0;
  bool installed = false;
  try {
    installed = InstallObject(line, at, more);
  } catch (...) {
    // The page never took the line: it goes with the failure.
    delete *line;
    *line = nullptr;
    throw;
  }
  if (!installed) {
    delete *line;
    *line = nullptr;
    return nullptr;
  }
  CQuoteEntry* added = *line;
  long h = added->GetLocation().h + (where ? where->h : 0);
  long v = added->GetLocation().v + (where ? where->v : 0);
  if (CPanorama* pane = itsPageView ? itsPageView->GetViewPane() : nullptr) {
    // Placed where the user sees the drop, and never out of reach above or
    // left of the page.
    LongPt position{};
    pane->GetPosition(&position);
    h += position.h;
    v += position.v;
    LongRect bounds{};
    pane->GetBounds(&bounds);
    if (h < bounds.left) h = kPagePinnedEdge;
    if (v < bounds.top) v = kPagePinnedEdge;
  }
  added->SetLocation(Point{short(v), short(h)});
  ShowObject(added);
  return added;
}

// A line that cannot be priced is checked against its source first; then
// it takes the customer's price type (or, for a customer of type 1, the
// current type of its open price list) and the customer's tax status: a
// quoted tax, none at all, or else taxes of its own, without which it is
// refused.
bool CPageQuote::InstallObject(CQuoteEntry** line, long index, bool /*more*/) {
  CQuoteEntry* entry = *line;
  if (IsMoneyNA(entry->GetRetail(entry->GetPriceTypeID()))) CheckQuoteEntrySource(entry);

  CCustomer* customer = PageCustomer(this);
  if (customer) {
    const long before = entry->GetPriceTypeID();
    const long customerType = customer->GetPriceTypeID();
    if (customerType != 1) {
      entry->SetPriceTypeID(customerType);
    } else if (before == 1) {
      if (CPriceList* list = entry->GetObject() ? entry->GetListDocument() : nullptr)
        entry->SetPriceTypeID(list->GetCurrentPriceID());
    }
    // A line that changed its type takes its product's price of that type;
    // a line that kept it keeps the price it came with.
    CPriceObject* product = entry->GetSourceProduct() ? entry->GetObject() : nullptr;
    if (product && entry->GetPriceTypeID() != before)
      entry->SetRetail(product->GetRetail(entry->GetPriceTypeID()), entry->GetPriceTypeID());
  }

  if (customer && customer->GetQuotedTax()) {
    auto group = std::make_unique<CSalesTaxGroupEnsam>(false);
    auto* tax = new CSalesTax;
    tax->SetTaxCode(CString(kPageQuotedTaxCode));
    tax->SetName(kPageQuotedTaxName);
    tax->SetTaxRate(0.0);
    group->Append(tax);
    entry->SetSalesTaxGroup(group.release());
    entry->SetStoredTaxAcct(true);
  } else if (customer && customer->GetTaxExempt()) {
    entry->SetSalesTaxGroup(nullptr);
    entry->SetStoredTaxAcct(true);
  } else if (!entry->GetMySalesTaxGroup()) {
    AlertListString(kPageMessages, kPageLineWithoutTaxes, PageLineTitle(entry));
    return false;
  }

  AddObject(entry, index);
  return true;
}

void CheckQuoteEntrySource(CCatObject* object) {
  auto* line = object ? static_cast<CQuoteEntry*>(object->GetBasedOn(kClassCQuoteEntry)) : nullptr;
  if (!line || !line->HasASourceDocument()) return;
  CPriceObject* product = line->GetObject();
  if (!product) {
    AlertListString(kPageMessages, line->GetListDocument() ? kPageSourceProductGone : kPageSourceListNotOpen,
                    PageLineTitle(line));
    Failure(kFailCancelled, 0);
  }
  line->UpdateFromProduct(product);
}
