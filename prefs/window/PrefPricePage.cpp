#include "prefs/window/PrefPricePage.h"

#include "prefs/window/CPrefsDoc.h"

CPrefPricePane::CPrefPricePane(CPrefWindow* window) : CTogglePane(window, kPrefPricePaneItems) {}
