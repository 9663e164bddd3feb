#include "prefs/window/PrefFolderPages.h"

#include "prefs/window/CPrefsDoc.h"

CPrefFolderPane::CPrefFolderPane(CPrefWindow* window) : CTogglePane(window, kPrefFolderPaneItems) {}

CPrefPhonePane::CPrefPhonePane(CPrefWindow* window) : CTogglePane(window, kPrefPhonePaneItems) {}
