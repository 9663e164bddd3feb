/*
 * Moves the switches of one preferences page between their stores and the boxes the user sees. One
 * table ties seven boxes to bits of a single word of the user's preferences, and showing and
 * collecting walk that same table with the same arguments, so the two directions mirror each
 * other. Two more boxes belong to the machine's preferences and are passed over when those can't
 * be reached.
 */
#include "prefs/window/PrefSyncPage.h"

#include "framework/views/CControl.h"
#include "prefs/CApplPrefs.h"
#include "prefs/CLocale.h"
#include "prefs/window/CPrefsDoc.h"
#include "prefs/window/PrefPageOps.h"

namespace pref_sync_page {

// A box over one of the user's switches of word 3; an inverted one is
// checked while its switch is off.
struct SyncSwitch {
  short item;
  unsigned long mask;
  bool inverted;
};

constexpr unsigned char kSyncWord = 3;
// In the order the page shows them.
constexpr SyncSwitch kSyncSwitches[] = {
    {1, 0x400, false},    {2, 0x200, false},   {4, 0x800, true},    {3, 0x1000, false},
    {5, 0x400000, false}, {7, 0x800000, true}, {8, 0x200000, true},
};

CApplPrefs* Machine() { return dynamic_cast<CApplPrefs*>(CLocale::Current()); }

CControl* Box(CTogglePane* page, short item) {
  CView* view = page->FindMyViewByID(item);
  return view ? dynamic_cast<CControl*>(view) : nullptr;
}

}  // namespace pref_sync_page

CPrefSyncPane::CPrefSyncPane(CPrefWindow* window) : CTogglePane(window, kPrefSyncPaneItems) {}

void CPrefSyncPane::DisplayData() {
  // The last argument is the switch state that counts as checked: item 4 is inverted, so it passes
  // false and is checked while bit 0x800 is clear.
  for (const pref_sync_page::SyncSwitch& s : pref_sync_page::kSyncSwitches)
    SetCheckBoxFromPref(this, s.item, pref_sync_page::kSyncWord, s.mask, !s.inverted);
  CApplPrefs* machine = pref_sync_page::Machine();
  if (!machine) return;
  // Shown once, on boxes that start unchecked.
  if (!machine->GetAppPrefAttr(kQuietOfficeMoves))
    if (CControl* box = pref_sync_page::Box(this, kSyncQuietOfficeMovesItem)) box->SetValue(1);
  if (machine->GetAppPrefAttr(kAskResolveAliases))
    if (CControl* box = pref_sync_page::Box(this, kSyncAskResolveAliasesItem)) box->SetValue(1);
}

void CPrefSyncPane::CollectData() {
  for (const pref_sync_page::SyncSwitch& s : pref_sync_page::kSyncSwitches)
    SetPrefFromCheckBox(this, s.item, pref_sync_page::kSyncWord, s.mask, !s.inverted);
  CApplPrefs* machine = pref_sync_page::Machine();
  if (!machine) return;
  // Stored upside down to match the display: a checked box reads 1, so the switch goes off. A
  // missing box leaves the switch as it was.
  if (CControl* box = pref_sync_page::Box(this, kSyncQuietOfficeMovesItem))
    machine->SetAppPrefAttr(kQuietOfficeMoves, box->GetValue() == 0);
  if (CControl* box = pref_sync_page::Box(this, kSyncAskResolveAliasesItem))
    machine->SetAppPrefAttr(kAskResolveAliases, box->GetValue() != 0);
}
