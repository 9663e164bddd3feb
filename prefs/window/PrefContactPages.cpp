#include "prefs/window/PrefContactPages.h"

#include "prefs/window/CPrefsDoc.h"

CPrefContactPane::CPrefContactPane(CPrefWindow* window) : CTogglePane(window, kPrefContactPaneItems) {}

CPrefCatPane::CPrefCatPane(CPrefWindow* window) : CTogglePane(window, kPrefCatPaneItems) {}
