#include "contacts/window/CCustQuoteDisplay.h"

void CCustQuoteDisplay::OpenQuickAdd(const char* /*text*/) {}

std::string CCustQuoteDisplay::GetFindDisplay() { return {}; }

void CCustQuoteDisplay::SearchAsYouType() {}

void CCustQuoteDisplay::AddFoundProducts() {}

void CCustQuoteDisplay::GetInfoFound() {}
