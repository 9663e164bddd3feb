#include "products/SettingsPop.h"

#include "framework/menus/CBartender.h"
#include "platform/menus/Menus.h"
#include "products/records/CPricePrefs.h"
#include "products/records/CPriceType.h"
#include "store/objects/CObjectList.h"
#include "ui/controls/CBroadcastPop.h"
#include "ui/controls/CPopupMenu.h"

void FillSettingsPop(CBroadcastPop* pop, long select, CObjectList* types) {
  if (!pop || !pop->GetMenu()) return;
  if (!types)
    if (CPricePrefs* prefs = OfficePricePrefs()) types = prefs->GetPriceTypes();
  CPopupMenu* menu = pop->GetMenu();
  plat::MenuRef mac = menu->GetMacMenu();
  while (plat::CountMenuItems(mac) > 0) plat::DeleteMenuItem(mac, 1);
  const long count = types ? types->GetNumItems() : 0;
  for (long i = 1; i <= count; ++i) {
    auto* type = static_cast<CPriceType*>(types->NthItem(i));
    plat::InsertMenuItemText(mac, static_cast<const char*>(type->GetName()), short(i - 1));
  }
  menu->MenuItemsChanged();
  if (select != 0) menu->SelectItem(short(select), kPMCheck);
  if (count > 1)
    pop->Show();
  else
    pop->Hide();
  pop->Refresh();
  if (gBartender) gBartender->DisableCmd(kCmdPriceTypeSettings);
}
