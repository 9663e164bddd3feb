#pragma once
// What the preference pages share: check boxes over user switches, and the
// choice of a file kept as an alias.

#include <memory>

#include "framework/core/CString.h"
#include "platform/files/Aliases.h"

class CControl;
class CPane;

// `sense` true: checked while the switch (word, mask) is on; false: while off.
void SetCheckBoxFromPref(CPane* pane, long item, unsigned char word, unsigned long mask, bool sense);
// The switch takes `sense` when the box is checked, the opposite when not.
void SetPrefFromCheckBox(CPane* pane, long item, unsigned char word, unsigned long mask, bool sense);
// Lets the user choose a file of type1 (or type2 when not 0). Cancelled: an
// empty name, nothing changed. Chosen: a new minimal alias replaces *alias
// (the old one disposed), *type is the file's type (by extension when it is
// neither), and the file's name is answered. A failure to make the alias
// raises the platform error and leaves *alias as it was.
CString ChooseAliasFile(OSType type1, OSType type2, std::unique_ptr<plat::AliasRecord>* alias, OSType* type);
// Out of the user's reach and inactive, or back again.
void SetPaneReachable(CPane* pane, bool reachable);
// A control made active or inactive; a window in the background shows the
// change when it next draws.
void SetPrefControlActive(CControl* control, bool active);
