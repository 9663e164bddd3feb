#include "prefs/window/PrefEMailRulesPage.h"

#include "prefs/window/CPrefsDoc.h"

CPrefEMailRulesPane::CPrefEMailRulesPane(CPrefWindow* window) : CTogglePane(window, kPrefEMailRulesPaneItems) {}
