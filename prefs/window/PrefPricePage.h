#pragma once
// Not built yet: the page shows its items and edits nothing.

#include "ui/text/CTogglePane.h"

class CPrefWindow;

constexpr short kPrefPricePaneItems = 1214;

class CPrefPricePane : public CTogglePane {
 public:
  explicit CPrefPricePane(CPrefWindow* window);
  bool Validate() { return true; }
};
