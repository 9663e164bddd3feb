/*
 * Holds a quote's content (the binder of pages and lines, extra costs, discount and rounding) and
 * works out its totals. Goods less discount plus the costs of kind 1 give the subtotal; tax, the
 * costs of kind 0 and the rounding complete the full total. LoadDB reads the content through a
 * stream of its own; a form it cannot read is kept as bytes, which StoreDB writes back, while page
 * count and full total then come from the header. An invoice becomes a quote by copying its body
 * and making its product lines afresh.
 */
#include "quotes/records/CQuoteObject.h"

#include <cmath>
#include <memory>

#include "contacts/records/CCustomer.h"
#include "framework/core/CException.h"
#include "prefs/CUserPrefs.h"
#include "products/records/CPriceObject.h"
#include "products/records/CSalesTaxGroupEnsam.h"
#include "quotes/records/CBinderQuote.h"
#include "quotes/records/CInvoice.h"
#include "quotes/records/CPageQuote.h"
#include "quotes/records/CQuoteEntry.h"
#include "quotes/records/CQuoteHeader.h"
#include "quotes/records/CQuoteUserString.h"
#include "quotes/records/NewRecord_p.h"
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
// Failure 14 of list 2001: kept bytes of an older form can not be written
// as the current one.
constexpr short kErrKeptFormTooOld = 14;

}  // namespace

CQuoteObject::CQuoteObject() : CQuoteObject(kTagQuoteObject, kClassQuoteObject, kRecQuoteObject) {}

// The binder is made directly and not through NewBinder, since a virtual call in a constructor
// does not reach a derived class's version.
CQuoteObject::CQuoteObject(unsigned short tag, OSType aeClass, OSType recordType)
    : CDBResObject(tag, aeClass, recordType, false, false), itsBinder(new CBinderQuote) {
  MakeDefExportSeq(&itsExportSeq);
  itsBinder->SetContainer(this);
}

// Binder, user texts and both cost lists are duplicated, so the two bodies can change apart. Kept
// bytes travel with their version, without which the copy could not be stored.
CQuoteObject::CQuoteObject(const CQuoteObject& other)
    : CDBResObject(other),
      itsBinder(other.itsBinder ? other.itsBinder->Copy() : nullptr),
      itsExportSeq(other.itsExportSeq),
      itsUserTexts(other.itsUserTexts ? other.itsUserTexts->Copy() : nullptr),
      itsSubTotalCosts(other.itsSubTotalCosts ? std::make_unique<KeptCosts>(*other.itsSubTotalCosts) : nullptr),
      itsAfterTaxCosts(other.itsAfterTaxCosts ? std::make_unique<KeptCosts>(*other.itsAfterTaxCosts) : nullptr),
      itsFinanceType(other.itsFinanceType),
      itsFinanceTerm(other.itsFinanceTerm),
      itsFinanceDeposit(other.itsFinanceDeposit),
      itsFinanceRate(other.itsFinanceRate),
      itsTotalRounding(other.itsTotalRounding),
      itsDiscount(other.itsDiscount),
      itsKeptContent(other.itsKeptContent),
      itsKeptVersion(other.itsKeptVersion) {
  EmptyContainers();
  // The copied binder has to be told its new owner, or its pages would not lead to this body.
  if (itsBinder) itsBinder->SetContainer(this);
}

// Starts as a copy of the invoice's body, then BecomeConverted gives it the quote's identity and
// swaps each product line for a plain CQuoteEntry built by the function passed here.
CQuoteObject::CQuoteObject(CInvoice& invoice) : CQuoteObject(invoice.ConvertibleBody()) {
  const BodyKind quoteKind{kTagQuoteObject, kClassQuoteObject, kRecQuoteObject, MakeBinderQuotePage, MakeQuotePageLine};
  BecomeConverted(invoice, quoteKind, [](CQuoteEntry& line) {
    // The line's own quantity is the ordered one; the stages go.
    auto made = std::make_unique<CQuoteEntry>(static_cast<const CQuoteEntry&>(line));
    const double cost = line.GetCost();
    made->SetStoredCost(0.0, false);
    CPriceObject* product = line.GetObject();
    // Without a product there is no list cost to compare with, so a known cost is kept. For an
    // invoice cost of 80, a list cost of 80 stores nothing, while a list cost of 85 or a missing
    // product stores 80.
    const double listCost = product ? product->GetCost() : MONEY_VALUE_NA;
    // A cost the price list still has follows the list again; one that
    // changed since is kept as the invoice had it. An invoice without a
    // cost gives none.
    if (!IsMoneyNA(cost) && (IsMoneyNA(listCost) || cost != listCost)) made->SetStoredCost(cost, true);
    // Without a stored list value the line goes back to its product's list value, or to its own
    // retail when it has no source file.
    made->SetStoredListValue(0.0, false);
    return made;
  });
}

// The steps build on each other: the identity comes first, then the customer, whose exemption the
// tax steps read, and last the lines. `make` returns a new line that the page takes over; `placed`
// may be empty and is called for a line once it is in its page.
void CQuoteObject::BecomeConverted(CQuoteObject& source, const BodyKind& kind, const LineMaker& make,
                                   const LinePlaced& placed) {
  BecomeNewRecord(*this, kind.tag, kind.recordClass, kind.recordType);
  // Has to come before ResetTaxExemption, which does nothing for a body without a customer.
  SetCustomer(source.GetCustomerOrNull());
  ResetTaxExemption();
  itsBinder->SetMasterProc(kind.pageFactory);
  // The lines below are made afresh from the source's, past the reset
  // above: an exempt customer's line that follows its product's taxes
  // drops them here as well.
  CCustomer* customer = GetCustomerOrNull();
  const bool exempt = customer && customer->GetTaxExempt();
  // The pages are copies of the source's, page for page and line for line.
  CBinderQuote* sourceBinder = source.GetBinder();
  // Pages and lines are counted from 1.
  for (long p = 1; p <= itsBinder->GetNumItems(); ++p) {
    CPageQuote* page = itsBinder->GetQuotePage(p);
    CPageQuote* sourcePage =
        sourceBinder && p <= sourceBinder->GetNumItems() ? sourceBinder->GetQuotePage(p) : nullptr;
    if (!page) continue;
    for (long i = 1; i <= page->GetNumItems(); ++i) {
      CDBObject* old = page->NthItem(i);
      CDBObject* original = sourcePage && i <= sourcePage->GetNumItems() ? sourcePage->NthItem(i) : old;
      auto* sourceLine = static_cast<CQuoteEntry*>(original->GetBasedOn(kClassCQuoteEntry));
      // An item that is not a product line stays in the page as it was copied.
      if (!sourceLine) continue;
      std::unique_ptr<CQuoteEntry> made = make(*sourceLine);
      // A line keeps its taxes here if it has both the own-tax mark and a group. Any other line of
      // an exempt customer gets the mark with no group, which is how an exempt line is written:
      // the mark stops it from following its product's taxes.
      if (exempt && !(sourceLine->GetStoredTaxAcct() && sourceLine->GetMySalesTaxGroup())) {
        made->SetStoredTaxAcct(true);
        made->SetSalesTaxGroup(nullptr);
      }
      made->SetContainer(page);
      // The reference is taken before release() empties the pointer, so the line can still be
      // reached after the page has it.
      CQuoteEntry& line = *made;
      page->SetArrayItem(made.release(), i);
      delete old;
      if (placed) placed(*sourceLine, line);
    }
    page->SetMasterProc(kind.lineFactory);
  }
}

CQuoteObject::~CQuoteObject() = default;

// The converting constructor calls this for its argument, so the failure comes before anything is
// copied. A body that kept its bytes has only an empty binder, and converting it would give a
// quote without its lines.
const CQuoteObject& CQuoteObject::ConvertibleBody() const {
  if (IsKeptAsStored()) FailStore(kErrUnknownTagLoading);
  return *this;
}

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
  // Id 0 means the body has no stored record yet, so the header is then looked up by the element
  // id. The same lookup serves when no header has the stored id.
  if (resID != 0) {
    if (CQuoteHeader* header = customer->FindQuoteHeaderByRes(resID)) return header;
  }
  return dynamic_cast<CQuoteHeader*>(customer->FindQuoteHeaderByID(GetDBElementID()));
}

CBinderQuote* CQuoteObject::NewBinder() { return new CBinderQuote; }

// Takes ownership of the binder and deletes the one before. The container is set before the total
// is worked out, and the header, if there is one, passes a changed total on to its listeners. With
// null the header's total is left as it was.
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

// The rate is a fraction, 0.1 for ten percent. The rounding depends on the discounted totals, so
// it is worked out again at once.
void CQuoteObject::SetDiscount(double rate) {
  itsDiscount = rate;
  CalcTotalRounding();
}

double CQuoteObject::GetGoodsTotal() { return itsBinder ? itsBinder->GetTotal() : 0.0; }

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

// The costs of kind 1 are added after the discount, which therefore does not lower them.
double CQuoteObject::GetSubTotal() {
  const double sell = GetSellTotal();
  return IsMoneyNA(sell) ? MONEY_VALUE_NA : GetCostsTotal(1) + sell;
}

// Adds up the pages' tax, takes off the quote discount and then adds the costs' tax, which is not
// discounted; rounding comes once, at the end. Pages with 10 and 20 of tax at a rate of 0.1 give
// 30 - 3 = 27, and 2 of tax on costs makes 29. One page without an available tax makes the whole
// result not available.
double CQuoteObject::GetGSTTotal(const char* code, bool applyDiscount, bool withCosts) {
  double sum = 0.0;
  for (long p = 1; itsBinder && p <= itsBinder->GetNumItems(); ++p) {
    CPageQuote* page = itsBinder->GetQuotePage(p);
    if (!page) continue;
    const double tax = page->GetGSTTotal(code);
    if (IsMoneyNA(tax)) return MONEY_VALUE_NA;
    sum += tax;
  }
  if (applyDiscount) sum -= sum * itsDiscount;
  if (withCosts) {
    const double costs = GetCostsGSTTotal(code);
    if (IsMoneyNA(costs)) return MONEY_VALUE_NA;
    sum += costs;
  }
  return RoundMoney(sum);
}

// The costs of kind 0 come in after the tax and carry none. A sell total of 180 with 20 of kind 1,
// 20 of tax and 5 of kind 0 gives 225.
double CQuoteObject::GetPreRoundingTotal() {
  const double tax = GetGSTTotal(nullptr, true, true);
  const double sub = GetSubTotal();
  if (IsMoneyNA(tax) || IsMoneyNA(sub)) return MONEY_VALUE_NA;
  return tax + sub + GetCostsTotal(0);
}

double CQuoteObject::GetFullTotal() {
  // The lines of such a body were not read, so a sum over its empty binder would be wrong; the
  // header still has the last known total.
  if (IsKeptAsStored()) {
    CQuoteHeader* header = GetHeader();
    return header ? header->GetFullTotal() : MONEY_VALUE_NA;
  }
  const double pre = GetPreRoundingTotal();
  if (IsMoneyNA(pre) || IsMoneyNA(itsTotalRounding)) return MONEY_VALUE_NA;
  return pre + itsTotalRounding;
}

// Treats the page as if it were the whole quote: its lines and tax are discounted, and the quote's
// costs are added in full. With costs and several pages, the page totals therefore do not add up
// to the quote's total.
double CQuoteObject::GetPagePreRoundingTotal(CPageQuote* page) {
  const double lines = page->GetSubTotal();
  const double tax = page->GetGSTTotal(nullptr);
  const double costsTax = GetCostsGSTTotal(nullptr);
  if (IsMoneyNA(lines) || IsMoneyNA(tax) || IsMoneyNA(costsTax)) return MONEY_VALUE_NA;
  const double sub = GetCostsTotal(1) + lines - GetDiscountTTL(itsDiscount, lines);
  return costsTax + (tax - tax * itsDiscount) + sub + GetCostsTotal(0);
}

double CQuoteObject::GetPageFullTotal(CPageQuote* page) {
  const double pre = GetPagePreRoundingTotal(page);
  const double rounding = page->GetTotalRounding();
  if (IsMoneyNA(pre) || IsMoneyNA(rounding)) return MONEY_VALUE_NA;
  return pre + rounding;
}

// Returns the amount to add so that the total lands on the nearest step. With a step of 0.05,
// 12.37 leaves r = 0.02 and gives -0.02, for 12.35; 12.38 leaves 0.03 and gives +0.02, for 12.40.
// A remainder of exactly half a step goes up.
double CalcPrefRounding(double total) {
  const double step = gUserPrefs ? gUserPrefs->Fields().roundingValue : 0.0;
  // Written as !(step > 0) so that a NaN step also means no rounding, like zero or a negative one.
  if (!(step > 0) || IsMoneyNA(total)) return 0.0;
  const double fraction = total - std::floor(total);
  const double r = fraction - std::floor(fraction / step) * step;
  if (r == 0.0) return 0.0;
  double a = step - r;
  if (r < a) a = -r;
  return RoundMoney(a);
}

// The quote and each page get their own rounding, each from its own total before rounding, so an
// old rounding never feeds into a new one. A total that is not available gives 0. A body that kept
// its bytes is left alone.
void CQuoteObject::CalcTotalRounding() {
  if (IsKeptAsStored()) return;
  SetTotalRounding(CalcPrefRounding(GetPreRoundingTotal()));
  for (long p = 1; p <= itsBinder->GetNumItems(); ++p)
    if (CPageQuote* page = itsBinder->GetQuotePage(p)) page->SetTotalRounding(CalcPrefRounding(GetPagePreRoundingTotal(page)));
}

// Kind 1 is the list that counts towards the subtotal; any other number means the costs added
// after tax. A list that does not exist counts as 0, which lets GetCostsTotal use this as its null
// check.
long CQuoteObject::GetCostCount(short kind) {
  const KeptCosts* costs = kind == 1 ? itsSubTotalCosts.get() : itsAfterTaxCosts.get();
  return costs ? long(costs->size()) : 0;
}

double CQuoteObject::GetCostsTotal(short kind) {
  if (GetCostCount(kind) == 0) return 0.0;
  double sum = 0.0;
  for (const KeptCost& cost : kind == 1 ? *itsSubTotalCosts : *itsAfterTaxCosts) sum += cost.amount;
  return sum;
}

// Covers just the costs of kind 1; one without taxes adds nothing. The sum is not rounded here, as
// GetGSTTotal does that for its own result.
double CQuoteObject::GetCostsGSTTotal(const char* code) {
  if (GetCostCount(1) == 0) return 0.0;
  double sum = 0.0;
  for (const KeptCost& cost : *itsSubTotalCosts) {
    if (!cost.taxes) continue;
    const double tax = cost.taxes->GetTaxValue(cost.amount, code);
    if (IsMoneyNA(tax)) return MONEY_VALUE_NA;
    sum += tax;
  }
  return sum;
}

void CQuoteObject::ResetTaxExemption() {
  CCustomer* customer = GetCustomerOrNull();
  if (!customer || !itsBinder) return;
  const bool exempt = customer->GetTaxExempt();
  itsBinder->ForEachLine([exempt](CDBObject* object) {
    auto* line = static_cast<CQuoteEntry*>(object->GetBasedOn(kClassCQuoteEntry));
    // A line that keeps taxes of its own keeps them.
    if (!line || (line->GetStoredTaxAcct() && line->GetMySalesTaxGroup())) return;
    // A line without a tax group counts as exempt, so a line that already agrees with the customer
    // is not touched.
    const bool lineExempt = line->GetMySalesTaxGroup() == nullptr;
    if (lineExempt == exempt) return;
    line->SetStoredTaxAcct(exempt);
    // The product's taxes come back with the price lists; until then a
    // line made taxable again keeps none.
    if (exempt) line->SetSalesTaxGroup(nullptr);
  });
}

void CQuoteObject::StoreDB(CDBStream* stream) {
  CDBResObject::StoreDB(stream);
  if (IsKeptAsStored()) {
    // The bytes follow the layout of the version they were read from, so a stream of another
    // version would be misread later. Bytes kept from version 40 go into a version 40 stream and
    // fail for one of version 80.
    if (stream->GetVersionNum() != itsKeptVersion) FailStore(kErrKeptFormTooOld);
    stream->StorePart(itsKeptContent.data(), long(itsKeptContent.size()));
    return;
  }
  StoreContent(stream);
}

// Writes the current layout, with the fields in the order LoadContent reads them. The two have to
// be changed together, with a version check on the loading side for records already stored.
void CQuoteObject::StoreContent(CDBStream* stream) {
  stream->StoreDouble(itsDiscount);
  stream->StoreBoolean(itsUserTexts != nullptr);
  if (itsUserTexts) itsUserTexts->StoreDB(stream);
  // LoadContent reads a binder without asking whether there is one, so an empty one is written
  // when the body has none.
  if (!itsBinder) itsBinder.reset(NewBinder());
  itsBinder->StoreDB(stream);
  // The subtotal costs go first, then the after-tax costs; the loader tells them apart by this
  // order alone.
  for (const KeptCosts* costs : {itsSubTotalCosts.get(), itsAfterTaxCosts.get()}) {
    stream->StoreBoolean(costs != nullptr);
    if (costs) StoreKeptCostList(stream, *costs);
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
  // A remainder below zero is taken as no content.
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
  // The inner stream gets the outer one's version, since LoadContent chooses its layout by it.
  CDBStream body(version);
  body.StorePart(content.data(), long(content.size()));
  try {
    LoadContent(&body);
    // Bytes after the known fields are a form not read here: kept.
    if (body.CanReadMore(1)) Failure(kErrQuoteFormKept, 0);
    itsKeptContent.clear();
  } catch (const CException& e) {
    // Just the failure for a form not read here turns into kept bytes; any other error goes on to
    // the caller.
    if (e.Code() != kErrQuoteFormKept) throw;
    // Leftover bytes show up when LoadContent has already filled the members, so the binder and
    // texts it set are replaced here.
    itsBinder.reset(NewBinder());
    itsBinder->SetContainer(this);
    itsUserTexts.reset();
    itsKeptContent.swap(content);
    itsKeptVersion = version;
  }
  // Marks an older body as changed so that it is written in the current form. One that kept its
  // bytes is not marked, as it cannot be written in that form.
  if (version < kVersionCurrentBody && !IsKeptAsStored()) SetResState(kChangedState, true);
}

void CQuoteObject::LoadKeptCostList(CDBStream* stream, std::unique_ptr<KeptCosts>* list) {
  // The list form: tag 67, each cost (tag 117, name, amount, own taxes),
  // then 0. A quote's costs follow the office's taxes, an invoice's keep
  // theirs as stored.
  unsigned short tag = 0;
  stream->LoadBlockStart(&tag);
  if (tag != kTagObjectList) FailStore(kErrWrongClassTag);
  // Filled apart from the caller's list, which is set when the closing 0 has been read, so a
  // failure halfway leaves that list as it was.
  auto costs = std::make_unique<KeptCosts>();
  for (;;) {
    stream->LoadUnsignedShort(&tag);
    if (tag == 0) break;
    if (tag != kTagQuoteCost) FailStore(kErrUnknownTagLoading);
    KeptCost cost;
    stream->LoadCString(cost.name);
    stream->LoadDouble(&cost.amount);
    if (stream->LoadBoolean()) {
      cost.taxes = std::make_shared<CSalesTaxGroupEnsam>(classTag == kTagQuoteObject);
      cost.taxes->LoadDB(stream);
    }
    costs->push_back(std::move(cost));
  }
  *list = std::move(costs);
}

void CQuoteObject::StoreKeptCostList(CDBStream* stream, const KeptCosts& list) {
  stream->StoreBlockStart(kTagObjectList);
  for (const KeptCost& cost : list) {
    stream->StoreBlockStart(kTagQuoteCost);
    stream->StoreCString(cost.name);
    stream->StoreDouble(cost.amount);
    stream->StoreBoolean(cost.taxes != nullptr);
    if (cost.taxes) cost.taxes->StoreDB(stream);
  }
  // No count is stored, so this 0 is what ends the loader's loop.
  stream->StoreUnsignedShort(0);
}

// Everything is read into locals and assigned at the end, so a failure during the reads leaves the
// body's earlier content in place.
void CQuoteObject::LoadContent(CDBStream* stream) {
  const long version = stream->GetVersionNum();
  // Bodies from before 39 held the layout reference, which the header's record stores from that
  // version on. It is read to get past it and then dropped.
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
  std::unique_ptr<KeptCosts> costs[2];
  for (auto& list : costs) {
    // Before 43 each list began with a count. A count of 0 loads normally, so just old quotes that
    // have costs end up as kept bytes.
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
  // An older body has no stored rounding and gets 0.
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
