#include "prefs/window/PrefPrivPage.h"

#include "prefs/window/CPrefsDoc.h"

CPrefPrivPane::CPrefPrivPane(CPrefWindow* window) : CTogglePane(window, kPrefPrivPaneItems) {}
