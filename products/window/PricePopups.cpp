#include "products/window/PricePopups.h"

#include "platform/menus/Menus.h"
#include "prefs/CNumberFormat.h"
#include "products/records/CPricePrefs.h"
#include "products/records/CPriceTypeSettings.h"
#include "store/objects/CObjectList.h"
#include "ui/controls/CBroadcastPop.h"
#include "ui/controls/CPopupMenu.h"

namespace price_popups {

// The items the resource gives each popup, which rebuilding keeps: "none"
// and a separator line before the price types, "local money" before the
// currencies.
constexpr short kBasedFixedItems = 2;
constexpr short kCurrencyFixedItems = 1;

// Empties the menu after its first `keep` items.
void KeepFirstItems(plat::MenuRef mac, short keep) {
  while (plat::CountMenuItems(mac) > keep) plat::DeleteMenuItem(mac, plat::CountMenuItems(mac));
}

// Chooses `item` and shows it; the popup's notice of this reaches its
// owner, which ignores it while it fills the popup.
void ChooseItem(CBroadcastPop* popup, short item) {
  CPopupMenu* menu = popup->GetMenu();
  menu->MenuItemsChanged();
  // A check left by the item that was chosen before the menu was rebuilt
  // would make two chosen items.
  for (short i = 1; i <= menu->GetNumItems(); ++i)
    if (i != item) menu->CheckAMenuItem(i, false);
  menu->SelectItem(item, kPMCheck);
  popup->Refresh();
}

CObjectList* OfficeCurrencies() {
  CPricePrefs* prefs = OfficePricePrefs();
  return prefs ? prefs->GetCurrencies() : nullptr;
}

}  // namespace price_popups

void BuildBasedTypePop(CBroadcastPop* popup, CObjectList* settings, long basedOnID, long selfID) {
  if (!popup || !popup->GetMenu()) return;
  plat::MenuRef mac = popup->GetMenu()->GetMacMenu();
  price_popups::KeepFirstItems(mac, price_popups::kBasedFixedItems);
  const long count = settings ? settings->GetNumItems() : 0;
  for (long i = 1; i <= count; ++i) {
    auto* setting = static_cast<CPrListTypeSetting*>(settings->NthItem(i));
    const short item = short(price_popups::kBasedFixedItems + i);
    // Inserted as text, so a type's name keeps any menu metacharacters.
    plat::InsertMenuItemText(mac, static_cast<const char*>(setting->GetName()), short(item - 1));
    // A type cannot be based on itself.
    if (setting->GetID() == selfID)
      plat::DisableMenuItem(mac, item);
    else
      plat::EnableMenuItem(mac, item);
  }
  long item = PriceTypeID2Index(settings, basedOnID);
  if (item < 1) item = 1;
  price_popups::ChooseItem(popup, short(item));
}

long PriceTypeID2Index(CObjectList* settings, long id) {
  if (id == 0) return 1;
  const long count = settings ? settings->GetNumItems() : 0;
  for (long i = 1; i <= count; ++i)
    if (static_cast<CPrListTypeSetting*>(settings->NthItem(i))->GetID() == id)
      return i + price_popups::kBasedFixedItems;
  return 0;
}

void BuildCurrencyPop(CBroadcastPop* popup, const std::string& code) {
  if (!popup || !popup->GetMenu()) return;
  plat::MenuRef mac = popup->GetMenu()->GetMacMenu();
  price_popups::KeepFirstItems(mac, price_popups::kCurrencyFixedItems);
  CObjectList* currencies = price_popups::OfficeCurrencies();
  const long count = currencies ? currencies->GetNumItems() : 0;
  short chosen = 1;
  for (long i = 1; i <= count; ++i) {
    const std::string shown = static_cast<const char*>(static_cast<CExchangeRate*>(currencies->NthItem(i))->GetCode());
    const short item = short(price_popups::kCurrencyFixedItems + i);
    plat::InsertMenuItemText(mac, shown, short(item - 1));
    plat::EnableMenuItem(mac, item);
    // Codes are compared exactly: the office may hold codes differing
    // only in case, and each is its own currency.
    if (chosen == 1 && !code.empty() && shown == code) chosen = item;
  }
  price_popups::ChooseItem(popup, chosen);
}

std::string GetCurrencyPopCode(CBroadcastPop* popup) {
  if (!popup || !popup->GetMenu()) return {};
  const long item = popup->GetMenu()->GetHighlightSelection();
  CObjectList* currencies = price_popups::OfficeCurrencies();
  if (!currencies || item <= price_popups::kCurrencyFixedItems ||
      item - price_popups::kCurrencyFixedItems > currencies->GetNumItems())
    return {};
  return static_cast<const char*>(
      static_cast<CExchangeRate*>(currencies->NthItem(item - price_popups::kCurrencyFixedItems))->GetCode());
}
