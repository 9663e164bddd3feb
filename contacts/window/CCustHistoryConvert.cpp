// The history page's conversions: the shown quote becomes an invoice, and
// the shown invoice goes back to being a quote. Each writes a record of the
// other kind and takes one away (or marks it), so both rights are asked
// before anything changes.

#include "contacts/records/CCustInfo.h"
#include "contacts/records/CCustomer.h"
#include "contacts/window/CCustHistory.h"
#include "contacts/window/CCustInfoPane.h"
#include "framework/core/CString.h"
#include "prefs/CUserPrefs.h"
#include "quotes/records/CInvoiceHeader.h"
#include "quotes/records/CQuoteHeader.h"
#include "store/objects/CDBResObject.h"

namespace history_convert {

// The user's switch that keeps a quote, inactive, once it became an invoice.
constexpr unsigned char kKeepQuotesWord = 1;
constexpr unsigned long kKeepQuotesMask = 512;

bool KeepQuotes() { return gUserPrefs && gUserPrefs->GetPrefAttr(kKeepQuotesWord, kKeepQuotesMask); }

// Holds the page's list still while a record goes, and lets go on every
// path.
class HoldList {
 public:
  explicit HoldList(CCustHistory* page) : page(page), was(page->IsBusy()) { page->HoldRebuilding(true); }
  ~HoldList() { page->HoldRebuilding(was); }
  HoldList(const HoldList&) = delete;
  HoldList& operator=(const HoldList&) = delete;

 private:
  CCustHistory* page;
  bool was;
};

// The document selects the record it made in its window; a page that is not
// that window's (the history inside another page) shows it itself.
void ShowMade(CCustHistory* page, CDBResObject* made) {
  if (made && page->GetShownObject() != made && page->FindLineForObject(made)) page->SetObject(made, 1, 1);
}

}  // namespace history_convert

using namespace history_convert;

void CCustHistory::DoQuoteToInvoice() {
  auto* header = dynamic_cast<CQuoteHeader*>(shownObject);
  if (!header || header->GetBlockStart() != kHistKindQuote) return;
  CCustInfo* doc = GetDocument();
  CCustomer* customer = GetCustObject();
  if (!doc || !customer || !Validate()) return;
  // The invoice is written, and the quote either deleted or changed.
  const bool keep = KeepQuotes();
  if (!doc->CanChangeFile(kHistPrivInvoices, true)) return;
  if (keep ? !doc->CanChangeFile(kHistPrivQuotes, true) : !doc->CanDeleteFile(kHistPrivQuotes, 1)) return;
  if (CCustInfoPane* pane = GetCurrentPane()) pane->CollectData();

  CString orderNumber;
  CInvoiceHeader* invoice = customer->QuoteToInvoice(header, orderNumber, false);
  if (!invoice) return;
  if (keep) {
    header->SetStillActive(false);
    header->SetResState(kResStateChanged, true);
    ResizeLine(FindLineForObject(header), true);
  } else {
    HoldList hold(this);
    RemoveObjectFromCust(header, header->GetResID() == 0 ? 1 : 0);
  }
  ShowMade(this, invoice);
  SetChanged(true);
}

void CCustHistory::DoInvoiceToQuote() {
  auto* header = dynamic_cast<CInvoiceHeader*>(shownObject);
  if (!header || header->GetBlockStart() != kHistKindInvoice) return;
  CCustInfo* doc = GetDocument();
  CCustomer* customer = GetCustObject();
  if (!doc || !customer || !Validate()) return;
  // The quote is written and the invoice deleted.
  if (!doc->CanDeleteFile(kHistPrivInvoices, 1) || !doc->CanChangeFile(kHistPrivQuotes, true)) return;
  if (CCustInfoPane* pane = GetCurrentPane()) pane->CollectData();

  CQuoteHeader* quote = customer->InvoiceToQuote(header);
  if (!quote) return;
  {
    HoldList hold(this);
    RemoveObjectFromCust(header, header->GetResID() == 0 ? 1 : 0);
  }
  ShowMade(this, quote);
  SetChanged(true);
}
