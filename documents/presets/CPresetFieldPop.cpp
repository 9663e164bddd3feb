/*
 * Rebuilds a popup's menu from the current preset list at each click, before the base class
 * handles the click. Entries come first and the fixed items last, so an entry's item number is
 * also its place in the list.
 */
#include "documents/presets/CPresetFieldPop.h"

#include "platform/menus/Menus.h"
#include "documents/presets/CPresetField.h"
#include "documents/presets/CPresetLists.h"
#include "documents/presets/PresetChoiceServices.h"

CPresetFieldPop::CPresetFieldPop(CView* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v,
                                 long aListId)
    : CBroadcastPop(kPresetPopupMenu, enclosure, supervisor, width, height, h, v, false, false), listId(aListId) {}

void* CPresetFieldPop::GetBasedOn(short classId) {
  return classId == kClassCPresetFieldPop ? this : CBroadcastPop::GetBasedOn(classId);
}

bool CPresetFieldPop::IsFixedItem(short item) {
  const short count = menu ? menu->GetNumItems() : short(0);
  // With 5 entries and 2 fixed items the count is 7, so items 6 and 7 are fixed.
  return item > count - kPresetPopupFixedItems && item <= count;
}

void CPresetFieldPop::RebuildMenu() {
  if (!menu) return;
  plat::MenuRef macMenu = menu->GetMacMenu();
  while (plat::CountMenuItems(macMenu) > kPresetPopupFixedItems) plat::DeleteMenuItem(macMenu, 1);
  if (CPresetLists* lists = OfficePresetLists()) {
    // Each entry goes in after the previous one; an empty entry becomes a space, so it still takes
    // an item and the numbering holds.
    short after = 0;
    // Entered as text: characters that mean something in a menu's item
    // definitions are shown as they are.
    for (const std::string& entry : lists->GetPresetFieldRec(listId)->Entries())
      plat::InsertMenuItemText(macMenu, entry.empty() ? std::string(" ") : entry, after++);
  }
  menu->MenuItemsChanged();
}

void CPresetFieldPop::DoClick(EventRef event, Point where, short modifiers, long when) {
  RebuildMenu();
  CBroadcastPop::DoClick(event, where, modifiers, when);
}
