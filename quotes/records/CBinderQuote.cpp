/*
 * Supplies the page factories for quote and invoice bodies and the figures taken over all pages.
 * The factory handed to the constructor decides which lines the pages make, and notices from pages
 * are translated or passed on before the editing binder sees the rest.
 */
#include "quotes/records/CBinderQuote.h"

#include "quotes/records/CPageQuote.h"
#include "quotes/records/QuoteRecords.h"
#include "util/text/NumberText.h"

namespace {

constexpr long kResolveCmd = 2195;
constexpr long kOpenCmd = 2197;
constexpr long kCheckCmd = 2199;

}  // namespace

CDBObject* MakeBinderQuotePage(unsigned short tag, long /*masterData*/) {
  return tag == kTagPageQuote ? new CPageQuote : nullptr;
}

// Both factories make a CPageQuote; here its line factory is replaced, so that the lines it makes
// are invoice lines.
CDBObject* MakeBinderInvoicePage(unsigned short tag, long /*masterData*/) {
  if (tag != kTagPageQuote) return nullptr;
  auto* page = new CPageQuote;
  page->SetMasterProc(MakeInvoicePageLine);
  return page;
}

CBinderQuote::CBinderQuote() : CBinderQuote(MakeBinderQuotePage) {}

CBinderQuote::CBinderQuote(MasterProc pageFactory) : CBinderEdit(kResolveCmd, kOpenCmd, kCheckCmd) {
  // Makes the first page at once, so the factory must already answer for the page tag.
  SetMasterProc(pageFactory);
}

CBinderQuote::CBinderQuote(const CBinderQuote& other) = default;

CBinderQuote::~CBinderQuote() = default;

void* CBinderQuote::GetBasedOn(short classId) {
  return classId == kClassCBinderQuote ? this : CBinderEdit::GetBasedOn(classId);
}

CBinderQuote* CBinderQuote::Copy() { return new CBinderQuote(*this); }

CPageQuote* CBinderQuote::GetQuotePage(long n) {
  return static_cast<CPageQuote*>(NthItem(n)->GetBasedOn(kClassCPageQuote));
}

double CBinderQuote::GetTotal() {
  double sum = 0.0;
  for (long p = 1; p <= GetNumItems(); ++p) {
    CPageQuote* page = GetQuotePage(p);
    if (!page) continue;
    const double sub = page->GetSubTotal();
    // One unavailable sub-total makes the whole total unavailable: 10, NA and 5 give NA, not 15.
    // An empty binder gives 0.
    if (IsMoneyNA(sub)) return MONEY_VALUE_NA;
    sum += sub;
  }
  return sum;
}

long CBinderQuote::CountLines() {
  long count = 0;
  for (long p = 1; p <= GetNumItems(); ++p) count += GetPage(p)->GetNumItems();
  return count;
}

void CBinderQuote::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  if (reason == kChangePageSums) {
    BroadcastChange(kChangePageDeleted, nullptr);
    return;
  }
  if (reason == kChangeLineInstalled) {
    BroadcastChange(kChangeLineInstalled, info);
    return;
  }
  CBinderEdit::ProviderChanged(provider, reason, info);
}
