#pragma once
// Not built yet: the page shows its items and edits nothing.

#include "ui/text/CTogglePane.h"

class CPrefWindow;

constexpr short kPrefTodoPaneItems = 1203;

class CPrefTodoPane : public CTogglePane {
 public:
  explicit CPrefTodoPane(CPrefWindow* window);
  bool Validate() { return true; }
};

constexpr short kPrefNotifyPaneItems = 1204;

class CPrefNotifyPane : public CTogglePane {
 public:
  explicit CPrefNotifyPane(CPrefWindow* window);
};
