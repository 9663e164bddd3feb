/*
 * Holds the one installed tax editor; null means none, and setting never deletes.
 */
#include "contacts/window/QuoteLineTaxEditor.h"

namespace {

QuoteLineTaxEditor* gQuoteLineTaxEditor = nullptr;

}  // namespace

QuoteLineTaxEditor* GetQuoteLineTaxEditor() { return gQuoteLineTaxEditor; }

void SetQuoteLineTaxEditor(QuoteLineTaxEditor* editor) { gQuoteLineTaxEditor = editor; }
