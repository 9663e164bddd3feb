#pragma once
// Not built yet: the page shows its items and edits nothing.

#include "ui/text/CTogglePane.h"

class CPrefWindow;

constexpr short kPrefEMailPaneItems = 1209;

class CPrefEMailPane : public CTogglePane {
 public:
  explicit CPrefEMailPane(CPrefWindow* window);
};
