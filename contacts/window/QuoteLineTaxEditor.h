#pragma once
// The tax dialog a custom quote line opens when the locale gives it no
// default taxes. The dialog lives with the price-list windows, in a layer
// above the customer window, so the quote pane asks for it through this
// small class, which the application installs. Without an editor nothing
// is asked and the line is made without taxes, as OK on the empty dialog
// would make it.

class CSalesTaxGroupEnsam;

class QuoteLineTaxEditor {
 public:
  virtual ~QuoteLineTaxEditor() = default;
  // Lets the user choose the group's taxes in the dialog titled by item
  // `title` of the dialog titles' list. True after OK, with the group
  // holding the chosen taxes; false after Cancel, the group unchanged.
  virtual bool EditTaxes(CSalesTaxGroupEnsam* group, short title) = 0;
};

// The installed editor (not owned), or null.
QuoteLineTaxEditor* GetQuoteLineTaxEditor();
// Null removes it.
void SetQuoteLineTaxEditor(QuoteLineTaxEditor* editor);
