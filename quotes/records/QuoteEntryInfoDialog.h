#pragma once
// The quote line's information dialog as the line sees it. The dialog is a
// window above every record, yet a line's Get Info and a page installing a
// line with Option open it; they ask through this class, which the dialog
// implements and the application installs. Without one the dialog answers
// as cancelled.

class CBaseDoc;
class CPriceObject;
class CQuoteEntry;

class QuoteEntryInfoDialog {
 public:
  virtual ~QuoteEntryInfoDialog() = default;
  // Shows the dialog for `line` of `document` (or none), with `product`
  // when a line is being built from it (else null), opening at page
  // `startTab` (-1 the default). True when the user confirmed a change;
  // when the dialog made a new line in place of `line`, `*replacement` is
  // that line, else it stays null.
  virtual bool Show(CQuoteEntry* line, CBaseDoc* document, CPriceObject* product, short startTab,
                    CQuoteEntry** replacement) = 0;
};

// Not owned; null removes it.
void SetQuoteEntryInfoDialog(QuoteEntryInfoDialog* dialog);
QuoteEntryInfoDialog* GetQuoteEntryInfoDialog();

// The installed dialog's answer; false without one. `replacement` may be
// null when the caller keeps no replaced line.
bool ShowQEInfo(CQuoteEntry* line, CBaseDoc* document, CPriceObject* product, short startTab,
                CQuoteEntry** replacement = nullptr);
