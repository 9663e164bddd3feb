#include "prefs/window/PrefTodoPages.h"

#include "prefs/window/CPrefsDoc.h"

CPrefTodoPane::CPrefTodoPane(CPrefWindow* window) : CTogglePane(window, kPrefTodoPaneItems) {}

CPrefNotifyPane::CPrefNotifyPane(CPrefWindow* window) : CTogglePane(window, kPrefNotifyPaneItems) {}
