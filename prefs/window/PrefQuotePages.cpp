#include "prefs/window/PrefQuotePages.h"

#include "prefs/window/CPrefsDoc.h"

CPrefQuotePane::CPrefQuotePane(CPrefWindow* window) : CTogglePane(window, kPrefQuotePaneItems) {}

CPrefInvoicePane::CPrefInvoicePane(CPrefWindow* window) : CTogglePane(window, kPrefInvoicePaneItems) {}
