#pragma once
// Not built yet: the page shows its items and edits nothing.

#include "ui/text/CTogglePane.h"

class CPrefWindow;

constexpr short kPrefEMailAccountsPaneItems = 1217;

class CPrefEMailAccountsPane : public CTogglePane {
 public:
  explicit CPrefEMailAccountsPane(CPrefWindow* window);
};
