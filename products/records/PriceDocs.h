#pragma once
// The open default price list, once the user has opened it; null means it
// is looked up again on next use (the preferences forget it when the
// default catalogue changes). The document class is the price-list
// layer's, above the records.

class CPriceList;
extern CPriceList* gPriceList;
