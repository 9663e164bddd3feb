#pragma once
// What the preference pages share: check boxes over user switches, and the
// choice of a file kept as an alias.

#include <memory>

#include "framework/core/CString.h"
#include "platform/files/Aliases.h"

class CBroadcastPop;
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

// A popup of font families. The menu is shared by every opening, so the
// installed fonts are added only while it holds fewer than two items. The
// item named like `family` is chosen, else item 1; answers the item chosen.
short ShowFontFamilyPopup(CBroadcastPop* popup, short family);
// The family the popup stands for at collection: `family` while the popup
// still shows `shownItem` (a family the menu does not list shows as item
// 1, and stays the user's until the user chooses another), else the
// installed family named by the chosen item, `family` when none is.
short ChosenFontFamily(CBroadcastPop* popup, short shownItem, short family);
// Out of the user's reach and inactive, or back again.
void SetPaneReachable(CPane* pane, bool reachable);
// A control made active or inactive; a window in the background shows the
// change when it next draws.
void SetPrefControlActive(CControl* control, bool active);
