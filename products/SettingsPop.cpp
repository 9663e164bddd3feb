/*
 * Rebuilds a popup's menu from a list of price types, emptying it first, so that a repeated call
 * replaces the items instead of adding to them.
 */
#include "products/SettingsPop.h"

#include "framework/menus/CBartender.h"
#include "platform/menus/Menus.h"
#include "products/records/CPricePrefs.h"
#include "products/records/CPriceType.h"
#include "store/objects/CObjectList.h"
#include "ui/controls/CBroadcastPop.h"
#include "ui/controls/CPopupMenu.h"

void FillSettingsPop(CBroadcastPop* pop, long select, CObjectList* types, CView* label) {
  if (!pop || !pop->GetMenu()) return;
  if (!types)
    if (CPricePrefs* prefs = OfficePricePrefs()) types = prefs->GetPriceTypes();
  CPopupMenu* menu = pop->GetMenu();
  plat::MenuRef mac = menu->GetMacMenu();
  while (plat::CountMenuItems(mac) > 0) plat::DeleteMenuItem(mac, 1);
  // With no list given and no office price record, the count is 0: the menu stays empty and the
  // popup is hidden.
  const long count = types ? types->GetNumItems() : 0;
  for (long i = 1; i <= count; ++i) {
    auto* type = static_cast<CPriceType*>(types->NthItem(i));
    // The position is the item to insert after: type 1 goes in after 0, so menu item n is list
    // item n.
    plat::InsertMenuItemText(mac, static_cast<const char*>(type->GetName()), short(i - 1));
  }
  menu->MenuItemsChanged();
  if (select != 0) menu->SelectItem(short(select), kPMCheck);
  for (CView* view : {static_cast<CView*>(pop), label}) {
    if (!view) continue;
    if (count > 1)
      view->Show();
    else
      view->Hide();
  }
  pop->Refresh();
  if (gBartender) gBartender->DisableCmd(kCmdPriceTypeSettings);
}
