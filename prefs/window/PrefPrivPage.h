#pragma once
// Not built yet: the page shows its items and edits nothing.

#include "ui/text/CTogglePane.h"

class CPrefWindow;

constexpr short kPrefPrivPaneItems = 1208;

class CPrefPrivPane : public CTogglePane {
 public:
  explicit CPrefPrivPane(CPrefWindow* window);
};
