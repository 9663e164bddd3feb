#pragma once
// The synchronisation page of the preferences window: how the program
// answers a handheld, what leaving and returning to the office take along
// and ask, kept in seven of the user's switches (word 3) and two of the
// machine's.

#include "ui/text/CTogglePane.h"

class CPrefWindow;

constexpr short kPrefSyncPaneItems = 1216;

// The boxes over the machine's switches; the other seven are the user's.
constexpr short kSyncQuietOfficeMovesItem = 6;   // checked while the switch is off
constexpr short kSyncAskResolveAliasesItem = 9;  // checked while it is on

class CPrefSyncPane : public CTogglePane {
 public:
  explicit CPrefSyncPane(CPrefWindow* window);

  void DisplayData() override;
  void CollectData() override;
};
