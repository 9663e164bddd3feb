#pragma once
// Not built yet: the page shows its items and edits nothing.

#include "ui/text/CTogglePane.h"

class CPrefWindow;

constexpr short kPrefEMailRulesPaneItems = 1218;

class CPrefEMailRulesPane : public CTogglePane {
 public:
  explicit CPrefEMailRulesPane(CPrefWindow* window);
};
