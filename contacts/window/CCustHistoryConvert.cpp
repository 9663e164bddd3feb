#include "contacts/window/CCustHistory.h"

void CCustHistory::DoQuoteToInvoice() {}

void CCustHistory::DoInvoiceToQuote() {}
