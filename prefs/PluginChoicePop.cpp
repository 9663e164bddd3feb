/*
 * Fills a popup with the plug-ins of a kind, selects one by name and finds the registration behind
 * the user's choice. Building and selecting walk PrintPlugins() in the same order with the same
 * filter, so item numbers agree as long as the menu was empty before building. Reading the choice
 * goes by the item's text instead.
 */
#include "prefs/PluginChoicePop.h"

#include <string_view>

#include "platform/menus/Menus.h"
#include "ui/controls/CBroadcastPop.h"
#include "ui/controls/CPopupMenu.h"

namespace {

bool OfKind(const PrinterPlugBlock& block, unsigned short kindMask) { return (block.KindMask() & kindMask) != 0; }

// The item of `name` among the plug-ins of the kind, 0 when none.
short ItemOfPlugin(unsigned short kindMask, std::string_view name) {
  short item = 0;
  for (const PrinterPlugBlock& block : PrintPlugins()) {
    if (!OfKind(block, kindMask)) continue;
    // Only plug-ins of the kind are counted: if A is of another kind and B and C match, C is item
    // 2.
    ++item;
    if (block.Name() == name) return item;
  }
  return 0;
}

}  // namespace

short BuildPluginChoicePop(CBroadcastPop* popup, unsigned short kindMask, const char* currentName) {
  if (!popup || !popup->GetMenu()) return 0;
  CPopupMenu* menu = popup->GetMenu();
  short added = 0;
  for (const PrinterPlugBlock& block : PrintPlugins()) {
    if (!OfKind(block, kindMask)) continue;
    plat::AppendMenuItemText(menu->GetMacMenu(), block.Name());
    ++added;
  }
  if (added == 0) return 0;
  menu->MenuItemsChanged();
  SetPluginChoicePop(popup, kindMask, currentName);
  return added;
}

short SetPluginChoicePop(CBroadcastPop* popup, unsigned short kindMask, const char* name) {
  // The lookup runs even without a popup, so the answer still tells whether the name is
  // registered.
  const short item = ItemOfPlugin(kindMask, name ? name : "");
  if (popup && popup->GetMenu() && popup->GetMenu()->GetNumItems() > 0) {
    // Item 1 is shown for an unknown name, yet 0 is returned, so the caller can tell the two
    // apart.
    popup->GetMenu()->SelectItem(item != 0 ? item : 1, kPMCheck);
    popup->Refresh();
  }
  return item;
}

bool GetPluginChoicePop(CBroadcastPop* popup, unsigned short kindMask, PrinterPlugBlock* block) {
  if (!popup || !popup->GetMenu()) return false;
  const short chosen = popup->GetMenu()->GetHighlightSelection();
  if (chosen < 1) return false;
  const PrinterPlugBlock* found = FindPluginOfKind(kindMask, popup->GetMenu()->GetItemString(chosen).c_str());
  if (!found) return false;
  // `block` may be null when the caller only wants to know whether a choice exists.
  if (block) *block = *found;
  return true;
}

const PrinterPlugBlock* FindPluginOfKind(unsigned short kindMask, const char* name) {
  const std::string_view wanted(name ? name : "");
  for (const PrinterPlugBlock& block : PrintPlugins())
    if (OfKind(block, kindMask) && block.Name() == wanted) return &block;
  return nullptr;
}
