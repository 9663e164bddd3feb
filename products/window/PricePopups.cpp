#include "products/window/PricePopups.h"

void BuildBasedTypePop(CBroadcastPop*, CObjectList*, long, long) {}

long PriceTypeID2Index(CObjectList*, long) { return 0; }

void BuildCurrencyPop(CBroadcastPop*, const std::string&) {}

std::string GetCurrencyPopCode(CBroadcastPop*) { return {}; }
