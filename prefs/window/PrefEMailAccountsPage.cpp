#include "prefs/window/PrefEMailAccountsPage.h"

#include "prefs/window/CPrefsDoc.h"

CPrefEMailAccountsPane::CPrefEMailAccountsPane(CPrefWindow* window) : CTogglePane(window, kPrefEMailAccountsPaneItems) {}
