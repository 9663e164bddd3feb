/*
 * Answers each question afresh from the current locale, the application or the office's price
 * preferences, and caches nothing between calls. A source that is absent gives false, empty
 * strings or an empty list instead of a failure, so callers can ask early in start-up.
 */
#include "app/main/CQuoteAutoProps.h"

#include "app/main/CQuoteApp.h"
#include "prefs/CLocale.h"
#include "products/records/CPricePrefs.h"
#include "products/records/CPriceType.h"

bool CQuoteAutoProps::UsesSecondSalesTax() {
  // A region with a second sales tax names its code; the others leave it empty.
  const CLocale* locale = CLocale::Current();
  return locale && !locale->GetTaxCode(2).IsEmpty();
}

void CQuoteAutoProps::SalesTaxCodes(std::string* first, std::string* second) {
  const CLocale* locale = CLocale::Current();
  *first = locale ? std::string(static_cast<const char*>(locale->GetTaxCode(1))) : std::string();
  *second = locale ? std::string(static_cast<const char*>(locale->GetTaxCode(2))) : std::string();
}

std::vector<std::string> CQuoteAutoProps::HandheldPlugInNames() {
  return gApp ? gApp->HandheldPlugInNames() : std::vector<std::string>();
}

std::vector<std::string> CQuoteAutoProps::PriceTypeNames() {
  std::vector<std::string> names;
  CPricePrefs* prefs = OfficePricePrefs();
  if (!prefs) return names;
  // Items are numbered from 1, so the count itself is included: with three price types the loop
  // reads items 1, 2 and 3.
  for (long i = 1; i <= prefs->GetPriceTypes()->GetNumItems(); ++i)
    names.emplace_back(static_cast<const char*>(static_cast<CPriceType*>(prefs->GetPriceTypes()->NthItem(i))->GetName()));
  return names;
}
