/*
 * Fills preference controls from stored values and reads them back, and lets the user pick a file
 * that is then kept as an alias. Check boxes work straight on the global user preferences, so
 * filling and collecting must name the same switch, mask and sense. The font pair works through
 * its caller instead: the item number answered when the popup is filled has to be handed back at
 * collection, where it tells an untouched popup from a changed one.
 */
#include "prefs/window/PrefPageOps.h"

#include "app/office/OfficeFileChoosing.h"
#include "framework/core/Failures.h"
#include "framework/views/CControl.h"
#include "framework/views/CPane.h"
#include "platform/draw/Fonts.h"
#include "prefs/CUserPrefs.h"
#include "ui/controls/CBroadcastPop.h"
#include "ui/controls/CPopupMenu.h"
#include "ui/controls/CButton.h"
#include "util/files/FileTypes.h"
#include "util/system/ResourceMenus.h"

namespace {
// A null pane, an absent item and an item that is no control all give null, on which the callers
// leave everything as it was.
CControl* PrefPageBox(CPane* pane, long item) {
  CView* view = pane ? pane->FindViewByID(item) : nullptr;
  return view ? static_cast<CControl*>(view->GetBasedOn(kClassCControl)) : nullptr;
}
}  // namespace

void SetCheckBoxFromPref(CPane* pane, long item, unsigned char word, unsigned long mask, bool sense) {
  CControl* box = PrefPageBox(pane, item);
  if (!box || !gUserPrefs) return;
  const bool on = gUserPrefs->GetPrefAttr(word, mask);
  // With sense false the box is inverted: a switch that is on gives 0, unchecked, and one that is
  // off gives 1.
  box->SetValue(on == sense ? 1 : 0);
}

void SetPrefFromCheckBox(CPane* pane, long item, unsigned char word, unsigned long mask, bool sense) {
  CControl* box = PrefPageBox(pane, item);
  if (!box || !gUserPrefs) return;
  const bool checked = box->GetValue() != 0;
  gUserPrefs->SetPrefAttr(word, mask, checked ? sense : !sense);
}

CString ChooseAliasFile(OSType type1, OSType type2, std::unique_ptr<plat::AliasRecord>* alias, OSType* type) {
  const OSType types[] = {type1, type2};
  plat::FSSpec spec;
  OSType chosen = 0;
  if (!ChooseTypeFile(&spec, &chosen, types, type2 != 0 ? 2 : 1)) return CString();
  if (chosen != type1 && (type2 == 0 || chosen != type2)) {
    // A file from a computer that keeps no types: its name's extension says.
    const OSType extension = FName2FileType(spec.name);
    // A known extension gives its Mac type, an unknown one stands as the type itself, and a name
    // without one keeps the type the chooser reported.
    const OSType known = extension != 0 ? PCFileType2Mac(extension) : 0;
    if (known != 0)
      chosen = known;
    else if (extension != 0)
      chosen = extension;
  }
  // The alias is built aside and moved into place only after the error check, so a raised failure
  // cannot cost the caller the old one.
  auto fresh = std::make_unique<plat::AliasRecord>();
  const OSErr err = plat::NewAlias(spec, fresh.get());
  if (err != plat::noErr) Failure(err, 0);
  if (alias) *alias = std::move(fresh);
  if (type) *type = chosen;
  return CString(spec.name);
}

short ShowFontFamilyPopup(CBroadcastPop* popup, short family) {
  if (!popup) return 0;
  CPopupMenu* menu = popup->GetMenu();
  if (menu->GetNumItems() < 2) {
    AddFontsToMenu(popup->GetMenuID());
    menu->MenuItemsChanged();
  }
  const std::string name = plat::FontFamilyName(family);
  short chosen = 1;
  // The search runs to the end, so of two items with the same name the later one is chosen.
  for (short i = 1; i <= menu->GetNumItems(); ++i)
    if (!name.empty() && menu->GetItemString(i) == name) chosen = i;
  menu->SelectItem(chosen, kPMCheck);
  return chosen;
}

short ChosenFontFamily(CBroadcastPop* popup, short shownItem, short family) {
  if (!popup || popup->GetMenu()->GetHighlightSelection() == shownItem) return family;
  plat::SInt16 chosen = 0;
  return plat::FindFontFamily(popup->GetMenu()->GetCurrItemString(), &chosen) ? short(chosen) : family;
}

void SetPaneReachable(CPane* pane, bool reachable) {
  if (!pane) return;
  pane->SetWantsClicks(reachable);
  if (reachable)
    pane->Activate();
  else
    pane->Deactivate();
}

void SetPrefControlActive(CControl* control, bool active) {
  if (!control) return;
  CView* window = control->GetWindow();
  if (window && window->IsActive()) {
    if (active)
      control->Activate();
    else
      control->Deactivate();
  } else if (auto* button = dynamic_cast<CButton*>(control)) {
    button->SetActiveQuietly(active);
  }
}
