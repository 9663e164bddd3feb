#pragma once
// Not built yet: the page shows its items and edits nothing.

#include "ui/text/CTogglePane.h"

class CPrefWindow;

constexpr short kPrefContactPaneItems = 1205;

class CPrefContactPane : public CTogglePane {
 public:
  explicit CPrefContactPane(CPrefWindow* window);
};

constexpr short kPrefCatPaneItems = 1213;

class CPrefCatPane : public CTogglePane {
 public:
  explicit CPrefCatPane(CPrefWindow* window);
};
