#include "prefs/window/PrefEMailPage.h"

#include "prefs/window/CPrefsDoc.h"

CPrefEMailPane::CPrefEMailPane(CPrefWindow* window) : CTogglePane(window, kPrefEMailPaneItems) {}
