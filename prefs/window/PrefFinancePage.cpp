#include "prefs/window/PrefFinancePage.h"

#include "prefs/window/CPrefsDoc.h"

CPrefFinancePane::CPrefFinancePane(CPrefWindow* window) : CTogglePane(window, kPrefFinancePaneItems) {}
