/*
 * Defines the program's one shared pointer to the open default price list, null at start.
 */
#include "products/records/PriceDocs.h"

CPriceList* gPriceList = nullptr;
