#pragma once
// Not built yet: the page shows its items and edits nothing.

#include "ui/text/CTogglePane.h"

class CPrefWindow;

constexpr short kPrefFolderPaneItems = 1206;

class CPrefFolderPane : public CTogglePane {
 public:
  explicit CPrefFolderPane(CPrefWindow* window);
};

constexpr short kPrefPhonePaneItems = 1207;

class CPrefPhonePane : public CTogglePane {
 public:
  explicit CPrefPhonePane(CPrefWindow* window);
};
