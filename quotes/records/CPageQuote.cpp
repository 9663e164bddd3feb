#include "quotes/records/CPageQuote.h"

#include "framework/core/Failures.h"
#include "quotes/records/CInvoiceEntry.h"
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

void CPageQuote::Append(CDBObject* object) {
  if (auto* line = static_cast<CQuoteEntry*>(object->GetBasedOn(kClassCQuoteEntry))) {
    AddObject(line, 0);
  } else {
    CObjectList::Append(object);
  }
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
