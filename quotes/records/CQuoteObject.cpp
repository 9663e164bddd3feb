#include "quotes/records/CQuoteObject.h"

#include "contacts/records/CCustomer.h"
#include "framework/core/CException.h"
#include "products/records/CSalesTaxGroupEnsam.h"
#include "quotes/records/CBinderQuote.h"
#include "quotes/records/CPageQuote.h"
#include "quotes/records/CQuoteEntry.h"
#include "quotes/records/CQuoteHeader.h"
#include "quotes/records/CQuoteUserString.h"
#include "quotes/records/QuoteRecords.h"
#include "store/objects/CObjectList.h"
#include "store/objects/StoreIds.h"
#include "store/stream/CDBStream.h"
#include "util/text/NumberText.h"

namespace {

// Older layouts of the content.
constexpr long kVersionNoRect = 32;
constexpr long kVersionRounding = 39;
constexpr long kVersionCostTags = 43;
// Bodies read from an older stream are written again in the current form.
constexpr long kVersionCurrentBody = 80;

constexpr unsigned short kTagQuoteCost = 117;
constexpr unsigned char kChangedState = 4;

// A stored cost (tag, name, amount, own tax group): read through to find
// where it ends.
void SkipCost(CDBStream* stream) {
  unsigned short tag = 0;
  stream->LoadBlockStart(&tag);
  if (tag != kTagQuoteCost) FailStore(kErrUnknownTagLoading);
  CString name;
  stream->LoadCString(name);
  double amount = 0;
  stream->LoadDouble(&amount);
  if (stream->LoadBoolean()) {
    CSalesTaxGroupEnsam group(false);
    group.LoadDB(stream);
  }
}

}  // namespace

CQuoteObject::CQuoteObject() : CQuoteObject(kTagQuoteObject, kClassQuoteObject, kRecQuoteObject) {}

CQuoteObject::CQuoteObject(unsigned short tag, OSType aeClass, OSType recordType)
    : CDBResObject(tag, aeClass, recordType, false, false), itsBinder(new CBinderQuote) {
  MakeDefExportSeq(&itsExportSeq);
  itsBinder->SetContainer(this);
}

CQuoteObject::CQuoteObject(const CQuoteObject& other)
    : CDBResObject(other),
      itsBinder(other.itsBinder ? other.itsBinder->Copy() : nullptr),
      itsExportSeq(other.itsExportSeq),
      itsUserTexts(other.itsUserTexts ? other.itsUserTexts->Copy() : nullptr),
      itsSubTotalCosts(other.itsSubTotalCosts ? std::make_unique<std::vector<char>>(*other.itsSubTotalCosts) : nullptr),
      itsAfterTaxCosts(other.itsAfterTaxCosts ? std::make_unique<std::vector<char>>(*other.itsAfterTaxCosts) : nullptr),
      itsFinanceType(other.itsFinanceType),
      itsFinanceTerm(other.itsFinanceTerm),
      itsFinanceDeposit(other.itsFinanceDeposit),
      itsFinanceRate(other.itsFinanceRate),
      itsTotalRounding(other.itsTotalRounding),
      itsDiscount(other.itsDiscount),
      itsKeptContent(other.itsKeptContent) {
  EmptyContainers();
  if (itsBinder) itsBinder->SetContainer(this);
}

CQuoteObject::~CQuoteObject() = default;

void* CQuoteObject::GetBasedOn(short classId) {
  return classId == kClassCQuoteObject ? this : CDBResObject::GetBasedOn(classId);
}

CQuoteObject* CQuoteObject::Copy() { return new CQuoteObject(*this); }

CCustomer* CQuoteObject::GetCustomerOrNull() const { return QuoteRecordCustomer(this); }

CCustomer* CQuoteObject::GetCustomer() { return QuoteRecordCustomerOrFail(this); }

void CQuoteObject::SetCustomer(CCustomer* customer) { SetQuoteRecordCustomer(this, customer); }

CQuoteHeader* CQuoteObject::GetHeader() {
  CCustomer* customer = GetCustomerOrNull();
  if (!customer) return nullptr;
  if (resID != 0) {
    if (CQuoteHeader* header = customer->FindQuoteHeaderByRes(resID)) return header;
  }
  return dynamic_cast<CQuoteHeader*>(customer->FindQuoteHeaderByID(GetDBElementID()));
}

CBinderQuote* CQuoteObject::NewBinder() { return new CBinderQuote; }

void CQuoteObject::SetBinder(CBinderQuote* binder) {
  itsBinder.reset(binder);
  if (!binder) return;
  binder->SetContainer(this);
  if (CQuoteHeader* header = GetHeader()) header->SetFullTotal(GetFullTotal());
}

long CQuoteObject::GetNumPages() {
  if (itsBinder && !IsKeptAsStored()) return itsBinder->GetNumItems();
  CQuoteHeader* header = GetHeader();
  return header ? header->GetNumPages() : 1;
}

void CQuoteObject::SetUserTexts(CObjectList* texts) { itsUserTexts.reset(texts); }

void CQuoteObject::SetDiscount(double rate) {
  itsDiscount = rate;
  CalcTotalRounding();
}

double CQuoteObject::GetGoodsTotal() {
  if (!itsBinder) return 0.0;
  const double total = itsBinder->GetTotal();
  return IsMoneyNA(total) ? MONEY_VALUE_NA : RoundMoney(total);
}

double CQuoteObject::GetQuoteDiscountTTL() {
  const double goods = GetGoodsTotal();
  return IsMoneyNA(goods) ? MONEY_VALUE_NA : GetDiscountTTL(itsDiscount, goods);
}

double CQuoteObject::GetSellTotal() {
  const double goods = GetGoodsTotal();
  const double discount = GetQuoteDiscountTTL();
  if (IsMoneyNA(goods) || IsMoneyNA(discount)) return MONEY_VALUE_NA;
  return goods - discount;
}

double CQuoteObject::GetSubTotal() { return GetSellTotal(); }

double CQuoteObject::GetGSTTotal(const char* code, bool applyDiscount, bool /*withCosts*/) {
  if (!itsBinder) return 0.0;
  double sum = 0.0;
  for (long p = 1; p <= itsBinder->GetNumItems(); ++p) {
    CPageQuote* page = itsBinder->GetQuotePage(p);
    if (!page) continue;
    const double tax = page->GetGSTTotal(code);
    if (IsMoneyNA(tax)) return MONEY_VALUE_NA;
    sum += tax;
  }
  if (applyDiscount && itsDiscount != 0.0) sum -= GetDiscountTTL(itsDiscount, sum);
  return RoundMoney(sum);
}

double CQuoteObject::GetPreRoundingTotal() {
  const double sub = GetSubTotal();
  const double tax = GetGSTTotal(nullptr, true, true);
  if (IsMoneyNA(sub) || IsMoneyNA(tax)) return MONEY_VALUE_NA;
  return RoundMoney(sub + tax);
}

double CQuoteObject::GetFullTotal() {
  if (IsKeptAsStored()) {
    CQuoteHeader* header = GetHeader();
    return header ? header->GetFullTotal() : MONEY_VALUE_NA;
  }
  const double pre = GetPreRoundingTotal();
  if (IsMoneyNA(pre) || IsMoneyNA(itsTotalRounding)) return MONEY_VALUE_NA;
  return RoundMoney(pre + itsTotalRounding);
}

void CQuoteObject::CalcTotalRounding() {}

void CQuoteObject::ResetTaxExemption() {
  CCustomer* customer = GetCustomerOrNull();
  if (!customer || !customer->GetTaxExempt() || !itsBinder) return;
  for (long p = 1; p <= itsBinder->GetNumItems(); ++p) {
    CPageQuote* page = itsBinder->GetQuotePage(p);
    if (!page) continue;
    for (long i = 1; i <= page->GetNumItems(); ++i)
      if (CQuoteEntry* line = page->GetLine(i)) line->SetSalesTaxGroup(nullptr);
  }
}

void CQuoteObject::StoreDB(CDBStream* stream) {
  CDBResObject::StoreDB(stream);
  if (IsKeptAsStored()) {
    stream->StorePart(itsKeptContent.data(), long(itsKeptContent.size()));
    return;
  }
  StoreContent(stream);
}

void CQuoteObject::StoreContent(CDBStream* stream) {
  stream->StoreDouble(itsDiscount);
  stream->StoreBoolean(itsUserTexts != nullptr);
  if (itsUserTexts) itsUserTexts->StoreDB(stream);
  if (!itsBinder) itsBinder.reset(NewBinder());
  itsBinder->StoreDB(stream);
  for (const auto* costs : {itsSubTotalCosts.get(), itsAfterTaxCosts.get()}) {
    stream->StoreBoolean(costs != nullptr);
    if (costs) stream->StorePart(costs->data(), long(costs->size()));
  }
  stream->StoreShort(itsFinanceType);
  stream->StoreShort(itsFinanceTerm);
  stream->StoreDouble(itsFinanceDeposit);
  stream->StoreDouble(itsFinanceRate);
  stream->StoreDouble(itsTotalRounding);
  stream->StoreExportSequence(&itsExportSeq);
}

void CQuoteObject::LoadDB(CDBStream* stream) {
  CDBResObject::LoadDB(stream);
  // Everything up to the end of the record is the quote's content; it is
  // read from a stream of its own so nothing past the record can be reached.
  const long rest = stream->GetStoredLength() - stream->GetLoadPosition();
  std::vector<char> content(std::size_t(rest > 0 ? rest : 0));
  if (!content.empty()) stream->LoadPart(content.data(), long(content.size()));
  const long version = stream->GetVersionNum();
  if (content.empty()) {
    // A body stored without content by an earlier form of this program: an
    // empty quote.
    itsBinder.reset(NewBinder());
    itsBinder->SetContainer(this);
    itsKeptContent.clear();
    SetResState(kChangedState, true);
    return;
  }
  CDBStream body(version);
  body.StorePart(content.data(), long(content.size()));
  try {
    LoadContent(&body);
    // Bytes after the known fields are a form not read here: kept.
    if (body.CanReadMore(1)) Failure(kErrQuoteFormKept, 0);
    itsKeptContent.clear();
  } catch (const CException& e) {
    if (e.Code() != kErrQuoteFormKept) throw;
    itsBinder.reset(NewBinder());
    itsBinder->SetContainer(this);
    itsUserTexts.reset();
    itsKeptContent.swap(content);
  }
  if (version < kVersionCurrentBody && !IsKeptAsStored()) SetResState(kChangedState, true);
}

void CQuoteObject::LoadKeptCostList(CDBStream* stream, std::unique_ptr<std::vector<char>>* list) {
  // The costs are kept as their stored bytes: the list (tag 67, costs, 0)
  // is read through to find its end.
  const long start = stream->GetLoadPosition();
  unsigned short tag = 0;
  stream->LoadBlockStart(&tag);
  if (tag != kTagObjectList) FailStore(kErrWrongClassTag);
  for (;;) {
    unsigned short next = 0;
    stream->LookNextPart(&next, sizeof next);
    if (next == 0) {
      stream->LoadUnsignedShort(&next);
      break;
    }
    SkipCost(stream);
  }
  const long end = stream->GetLoadPosition();
  const char* bytes = *stream->GetDBHandle() + start;
  *list = std::make_unique<std::vector<char>>(bytes, bytes + (end - start));
}

void CQuoteObject::LoadContent(CDBStream* stream) {
  const long version = stream->GetVersionNum();
  if (version < kVersionRounding) {
    FileRef layout{};
    stream->LoadFileRef(&layout);
  }
  double discount = 0;
  stream->LoadDouble(&discount);
  if (version < kVersionNoRect) {
    Rect skipped{};
    stream->LoadRect(&skipped);
  }
  std::unique_ptr<CObjectList> texts;
  if (stream->LoadBoolean()) {
    texts.reset(NewUserTextList());
    texts->LoadDB(stream);
  }
  std::unique_ptr<CBinderQuote> binder(NewBinder());
  binder->LoadDB(stream);
  std::unique_ptr<std::vector<char>> costs[2];
  for (auto& list : costs) {
    if (version < kVersionCostTags) {
      short count = 0;
      stream->LoadShort(&count);
      // Costs of this age are not read here: the body keeps its bytes.
      if (count > 0) Failure(kErrQuoteFormKept, 0);
    } else if (stream->LoadBoolean()) {
      LoadKeptCostList(stream, &list);
    }
  }
  short financeType = 0, financeTerm = 0;
  double deposit = 0, rate = 0, rounding = 0;
  stream->LoadShort(&financeType);
  stream->LoadShort(&financeTerm);
  stream->LoadDouble(&deposit);
  stream->LoadDouble(&rate);
  if (version >= kVersionRounding) stream->LoadDouble(&rounding);
  ExportSequence seq{};
  stream->LoadExportSequence(&seq);

  itsDiscount = discount;
  itsUserTexts = std::move(texts);
  itsBinder = std::move(binder);
  itsBinder->SetContainer(this);
  itsSubTotalCosts = std::move(costs[0]);
  itsAfterTaxCosts = std::move(costs[1]);
  itsFinanceType = financeType;
  itsFinanceTerm = financeTerm;
  itsFinanceDeposit = deposit;
  itsFinanceRate = rate;
  itsTotalRounding = rounding;
  itsExportSeq = seq;
}
