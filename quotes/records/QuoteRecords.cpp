#include "quotes/records/QuoteRecords.h"

#include "store/objects/ListFactories.h"

void RegisterQuoteRecords() {}
