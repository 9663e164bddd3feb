/*
 * Builds and keeps up menus whose items stand for the office's labels, and translates between
 * label numbers, item numbers and commands. Names and colours come from gOfficeLabels; without it
 * a menu has just its fixed items. Label items carry commands made from their menu and place, so
 * one label has a different command in each menu, and LabelToCommand and CommandToLabel speak for
 * the bar's label menu alone. Menus are changed by clearing the labels and building them again.
 */
#include "ui/menus/LabelMenus.h"

#include "framework/core/Failures.h"
#include "framework/menus/CBartender.h"
#include "platform/menus/Menus.h"
#include "ui/menus/OfficeLabels.h"
#include "ui/text/TextCommands.h"

OfficeLabels* gOfficeLabels = nullptr;

namespace {

constexpr short kFirstLabelItem = 3;

// The menu as the bar knows it; a menu it does not know is the resource failure.
plat::MenuRef KnownMenu(short menuID) {
  plat::MenuRef menu = gBartender && gBartender->FindMenuIndex(menuID) >= 0 ? gBartender->FindMacMenu(menuID) : nullptr;
  FailNILRes(menu);
  return menu;
}

// No provider counts as no labels, which also keeps BuildLabelMenu from reaching through the null
// pointer.
short NumLabels() { return gOfficeLabels ? gOfficeLabels->GetNumLabels() : 0; }

}  // namespace

void ResetLabelMenuSettings(short menuID) {
  KnownMenu(menuID);
  gBartender->SetDimOption(menuID, kDimNone);
  gBartender->EnableMenu(menuID);
  gBartender->SetUnchecking(menuID, true);
}

void BuildLabelMenu(short menuID) {
  plat::MenuRef menu = KnownMenu(menuID);
  const short n = NumLabels();
  for (short k = 1; k <= n; ++k) {
    RGBColor colour{};
    gOfficeLabels->GetLabelColourByIndex(k, &colour);
    const CString name = gOfficeLabels->GetLabelNameByIndex(k);
    // Label 1 goes in after item 2 and becomes item 3. The menu should hold no labels yet: a
    // second build without a clear would put a second set in front of the first.
    gBartender->InsertMenuCmd(-1, static_cast<const char*>(name), menuID, short(k + 1));
    plat::SetItemColourSwatch(menu, short(k + 2), &colour);
  }
}

void ClearLabelMenu(short menuID) {
  plat::MenuRef menu = KnownMenu(menuID);
  // Works from the end, so removing an item does not renumber those still to be looked at.
  for (short item = plat::CountMenuItems(menu); item >= 1; --item) {
    const long command = gBartender->FindCmdNumber(menuID, item);
    if (command == 0) break;
    // Label items answer to their place; the first item keeps its own command.
    if (command != MenuItemCommand(menuID, item)) break;
    plat::SetItemColourSwatch(menu, item, nullptr);
    gBartender->RemoveMenuCmd(command);
  }
}

void RebuildLabelMenu(short menuID) {
  ClearLabelMenu(menuID);
  BuildLabelMenu(menuID);
}

void EnableLabelMenu(short menuID) {
  KnownMenu(menuID);
  for (short item = 1; item <= NumLabels() + 2; ++item)
    if (const long command = gBartender->FindCmdNumber(menuID, item)) gBartender->EnableCmd(command);
}

void CheckLabelMenu(short label, short menuID) {
  plat::MenuRef menu = KnownMenu(menuID);
  // The label's item of this menu: the label menus share their layout, so
  // a popup of labels checks its own item rather than the bar's.
  const long target = label < 0 ? 0 : label == 0 ? cmdNoLabel : gBartender->FindCmdNumber(menuID, LabelToMenuitem(label));
  // Visits each label item rather than just the target, because the old check mark has to go as
  // well; a target of 0 unchecks them all.
  for (short item = 1; item <= NumLabels() + 2 && item <= plat::CountMenuItems(menu); ++item) {
    const long command = gBartender->FindCmdNumber(menuID, item);
    plat::CheckMenuItem(menu, item, target != 0 && command == target);
  }
}

long LabelToCommand(short label) {
  if (label == 0) return cmdNoLabel;
  return gBartender ? gBartender->FindCmdNumber(kLabelMenu, LabelToMenuitem(label)) : 0;
}

short CommandToLabel(long command) {
  if (command == cmdNoLabel || !gBartender) return 0;
  short menuID = 0, item = 0;
  plat::MenuRef menu = nullptr;
  gBartender->FindMenuItem(command, &menuID, &menu, &item);
  // Commands from elsewhere give 0, the same answer as "no label", so callers cannot tell the two
  // apart.
  if (menuID != kLabelMenu) return 0;
  return MenuitemToLabel(item);
}

short LabelToMenuitem(short label) { return label == 0 ? 1 : short(label + 2); }

// Items 1 and 2 are the fixed ones and give 0; item 5 gives label 3.
short MenuitemToLabel(short item) { return item < kFirstLabelItem ? 0 : short(item - 2); }
