#include "prefs/window/PrefSyncPage.h"

#include "prefs/window/CPrefsDoc.h"

CPrefSyncPane::CPrefSyncPane(CPrefWindow* window) : CTogglePane(window, kPrefSyncPaneItems) {}
