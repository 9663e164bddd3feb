#include "prefs/window/PrefGeneralPages.h"

#include "prefs/window/CPrefsDoc.h"

CPrefGeneralPane::CPrefGeneralPane(CPrefWindow* window) : CTogglePane(window, kPrefGeneralPaneItems) {}

CPrefLayoutPane::CPrefLayoutPane(CPrefWindow* window) : CTogglePane(window, kPrefLayoutPaneItems) {}

CPrefMePane::CPrefMePane(CPrefWindow* window) : CTogglePane(window, kPrefMePaneItems) {}
