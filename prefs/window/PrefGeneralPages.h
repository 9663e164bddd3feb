#pragma once
// Not built yet: the page shows its items and edits nothing.

#include "ui/text/CTogglePane.h"

class CPrefWindow;

constexpr short kPrefGeneralPaneItems = 1201;

class CPrefGeneralPane : public CTogglePane {
 public:
  explicit CPrefGeneralPane(CPrefWindow* window);
};

constexpr short kPrefLayoutPaneItems = 1219;

class CPrefLayoutPane : public CTogglePane {
 public:
  explicit CPrefLayoutPane(CPrefWindow* window);
};

constexpr short kPrefMePaneItems = 1202;

class CPrefMePane : public CTogglePane {
 public:
  explicit CPrefMePane(CPrefWindow* window);
};
