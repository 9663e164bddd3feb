#include "contacts/window/CCustQuoteDisplay.h"

void CCustQuoteDisplay::UserSetQuoteDiscount() {}

void CCustQuoteDisplay::DoCustomLine() {}
