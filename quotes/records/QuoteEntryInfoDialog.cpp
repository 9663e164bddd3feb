/*
 * Holds the one installed dialog as a bare pointer and passes requests for a line's information
 * window on to it.
 */
#include "quotes/records/QuoteEntryInfoDialog.h"

namespace {
QuoteEntryInfoDialog* gQuoteEntryInfoDialog = nullptr;
}  // namespace

void SetQuoteEntryInfoDialog(QuoteEntryInfoDialog* dialog) { gQuoteEntryInfoDialog = dialog; }

QuoteEntryInfoDialog* GetQuoteEntryInfoDialog() { return gQuoteEntryInfoDialog; }

bool ShowQEInfo(CQuoteEntry* line, CBaseDoc* document, CPriceObject* product, short startTab,
                CQuoteEntry** replacement) {
  CQuoteEntry* replaced = nullptr;
  const bool changed =
      gQuoteEntryInfoDialog && gQuoteEntryInfoDialog->Show(line, document, product, startTab, &replaced);
  // Written on both outcomes, so after a cancel the caller reads null whatever the dialog put
  // there.
  if (replacement) *replacement = changed ? replaced : nullptr;
  return changed;
}
