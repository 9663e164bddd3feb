#pragma once
// Not built yet: the page shows its items and edits nothing.

#include "ui/text/CTogglePane.h"

class CPrefWindow;

constexpr short kPrefSyncPaneItems = 1216;

class CPrefSyncPane : public CTogglePane {
 public:
  explicit CPrefSyncPane(CPrefWindow* window);
};
