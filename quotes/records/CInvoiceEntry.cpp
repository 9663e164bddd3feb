/*
 * Keeps an ordered quantity together with the amounts delivered per stage, and answers quantity
 * questions for the stage currently chosen. A line made from a quote line takes its cost, list
 * value, account and currency as they stand at that moment. The stage amounts exist only once a
 * line is split; until then stage 1 stands for the whole order. The current stage is copied with
 * the line but not stored, so it must be set again after loading. StoreDB and LoadDB have to keep
 * the same field order.
 */
#include "quotes/records/CInvoiceEntry.h"

#include <cmath>

#include "framework/core/CException.h"
#include "framework/core/Failures.h"
#include "prefs/CNumberFormat.h"
#include "products/records/CPriceObject.h"
#include "quotes/records/CPageQuote.h"
#include "quotes/records/QuoteRecords.h"
#include "store/stream/CDBStream.h"

namespace {

constexpr long kVersionStages = 45;
constexpr long kVersionDrawCode = 46;
constexpr long kVersionCurrency = 68;

}  // namespace

CInvoiceEntry::CInvoiceEntry() : CInvoiceEntry(kTagQuoteEntry) {}

CInvoiceEntry::CInvoiceEntry(unsigned short tag) : CQuoteEntry(tag, kAEClassQuoteEntry) {}

// The source's stage amounts and current stage are not taken over, even from an invoice line: the
// new line starts unsplit at stage 0. A cost or list value already stored in the copied base is
// kept.
CInvoiceEntry::CInvoiceEntry(CQuoteEntry& source) : CQuoteEntry(source) {
  if (!GetStoredCost()) SetStoredCost(source.GetCost(), true);
  if (!GetStoredListValue()) SetStoredListValue(source.GetListValue(source.GetPriceTypeID()), true);
  // The account and currency are frozen as the price list has them now; a
  // line whose list is not open keeps the account it was quoted with.
  CPriceObject* product = source.GetObject();
  CExchangeRate* currency = nullptr;
  // A source that is itself an invoice line passes on its frozen currency, which then wins over
  // the product's present one.
  if (auto* invoiceLine = static_cast<CInvoiceEntry*>(source.GetBasedOn(kClassCInvoiceEntry)))
    currency = invoiceLine->GetListCurrency();
  if (product) {
    try {
      SetAccountCode(product->GetAccountCode(source.GetPriceTypeID()));
      if (!currency) currency = product->GetCurrency(source.GetPriceTypeID());
    } catch (const CException&) {
      // A product that is in no price list has no account or currency of
      // a list: the line keeps its own.
    }
  }
  SetStoredTaxAcct(true);
  itsDrawProdCode = source.GetDrawProdCode();
  // The pointer refers to a rate held elsewhere, so the line makes a copy that it owns and
  // deletes.
  if (currency) itsCurrency = std::make_unique<CExchangeRate>(*currency);
}

CInvoiceEntry::CInvoiceEntry(const CInvoiceEntry& other)
    : CQuoteEntry(other),
      itsStageQtys(other.itsStageQtys ? std::make_unique<std::vector<double>>(*other.itsStageQtys) : nullptr),
      itsStage(other.itsStage),
      itsDrawProdCode(other.itsDrawProdCode),
      itsCurrency(other.itsCurrency ? std::make_unique<CExchangeRate>(*other.itsCurrency) : nullptr) {}

CInvoiceEntry::~CInvoiceEntry() = default;

// The constructor above casts this void pointer straight back to CInvoiceEntry, so it must be made
// from a pointer of exactly that type.
void* CInvoiceEntry::GetBasedOn(short classId) {
  return classId == kClassCInvoiceEntry ? this : CQuoteEntry::GetBasedOn(classId);
}

double CInvoiceEntry::GetQty() { return GetStageQuantity(-1); }

// With 10 ordered and stages {4, 3}, stage 0 gives 10, stage 2 gives 3 and stage 3, past the end,
// gives 0.
double CInvoiceEntry::GetStageQuantity(short s) {
  if (s == -1) s = itsStage;
  if (s == 0) return quantity;
  if (!itsStageQtys) return s == 1 ? quantity : 0.0;
  if (s < 0 || std::size_t(s) > itsStageQtys->size()) return 0.0;
  return (*itsStageQtys)[std::size_t(s - 1)];
}

// With 10 ordered, stages {4, 3} and current stage 2, 7 are sent and 3 are left. At stage 0 the
// loop does not run and nothing counts as sent.
double CInvoiceEntry::GetSentQuantity() {
  double sent = 0.0;
  for (short t = 1; t <= itsStage; ++t) sent += GetStageQuantity(t);
  return sent;
}

double CInvoiceEntry::GetLeftQuantity() { return GetOrderedQuantity() - GetSentQuantity(); }

void CInvoiceEntry::SetStageQuantity(double q, short s) {
  if (s == -1) s = itsStage;
  // Stage 0 means the ordered quantity, which cannot be changed here.
  if (s < 1) return;
  const std::size_t n = itsStageQtys ? itsStageQtys->size() : 0;
  // A zero past the end needs no entry, because a missing stage already reads as 0. Clearing the
  // last stage of {4, 0, 5} leaves {4}.
  if (q == 0.0 && itsStageQtys && std::size_t(s) >= n) {
    if (std::size_t(s) == n) {
      itsStageQtys->pop_back();
      while (!itsStageQtys->empty() && itsStageQtys->back() == 0.0) itsStageQtys->pop_back();
      if (itsStageQtys->empty()) itsStageQtys.reset();
    }
    return;
  }
  if (!itsStageQtys) itsStageQtys = std::make_unique<std::vector<double>>();
  // Skipped stages are filled with 0: setting stage 3 to 5 in {4} gives {4, 0, 5}.
  if (itsStageQtys->size() < std::size_t(s)) itsStageQtys->resize(std::size_t(s), 0.0);
  (*itsStageQtys)[std::size_t(s - 1)] = q;
}

CString CInvoiceEntry::GetCurrencyCode() {
  if (itsCurrency) return itsCurrency->GetCode();
  return CQuoteEntry::GetCurrencyCode();
}

void CInvoiceEntry::StoreDB(CDBStream* stream) {
  CQuoteEntry::StoreDB(stream);
  // The place of the bundle items flag; LoadDB refuses a line where it is true.
  stream->StoreBoolean(false);
  stream->StoreBoolean(itsStageQtys != nullptr);
  if (itsStageQtys) {
    stream->StoreUnsignedLong(static_cast<unsigned long>(itsStageQtys->size()));
    for (double q : *itsStageQtys) stream->StoreDouble(q);
  }
  stream->StoreCString(itsDrawProdCode);
  stream->StoreBoolean(itsCurrency != nullptr);
  if (itsCurrency) itsCurrency->StoreDB(stream);
}

void CInvoiceEntry::LoadDB(CDBStream* stream) {
  CQuoteEntry::LoadDB(stream);
  const long version = stream->GetVersionNum();
  if (version < kVersionStages) {
    itsStageQtys.reset();
    itsDrawProdCode = GetProdCode();
    return;
  }
  // Bundle items of a line are not read here: the body keeps its bytes.
  if (stream->LoadBoolean()) Failure(kErrQuoteFormKept, 0);
  // The parts are read into locals and moved in at the end, so a failed read leaves the line's own
  // stages, draw code and currency as they were.
  std::unique_ptr<std::vector<double>> stages;
  if (stream->LoadBoolean()) {
    unsigned long count = 0;
    stream->LoadUnsignedLong(&count);
    // The bytes must be there before the vector is made: 3 stages need 24. A count above
    // 0x10000000 is not multiplied, as the product could outgrow a long.
    if (!stream->CanReadMore(long(count > 0x10000000UL ? 0x7FFFFFFF : count * sizeof(double))))
      Failure(kFailEndOfData, SpecifyMsg(kDataErrorList, kFailEndOfData));
    stages = std::make_unique<std::vector<double>>(count, 0.0);
    for (double& q : *stages) stream->LoadDouble(&q);
  }
  CString draw;
  if (version >= kVersionDrawCode) {
    stream->LoadCString(draw);
  } else {
    draw = GetProdCode();
  }
  std::unique_ptr<CExchangeRate> currency;
  // The version is tested first, because older lines have no currency flag and reading one would
  // shift the stream.
  if (version >= kVersionCurrency && stream->LoadBoolean()) {
    currency = std::make_unique<CExchangeRate>();
    currency->LoadDB(stream);
  }
  itsStageQtys = std::move(stages);
  itsDrawProdCode = draw;
  itsCurrency = std::move(currency);
}
