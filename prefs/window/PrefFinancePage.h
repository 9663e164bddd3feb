#pragma once
// Not built yet: the page shows its items and edits nothing.

#include "ui/text/CTogglePane.h"

class CPrefWindow;

constexpr short kPrefFinancePaneItems = 1211;

class CPrefFinancePane : public CTogglePane {
 public:
  explicit CPrefFinancePane(CPrefWindow* window);
};
