/*
 * Translates between a popup's menu items and a customer's address ids; the item number, counted
 * from 1, doubles as the address index. BuildPopupAfterActivate fills the menu before it selects,
 * because DisplayPopAddress checks the index against the items present.
 */
#include "contacts/window/AddressPopups.h"

#include "contacts/records/CCustomer.h"
#include "contacts/window/CCustAddress.h"
#include "ui/controls/CBroadcastPop.h"
#include "ui/controls/CPopupMenu.h"

long GetPopsAddressID(CBroadcastPop* popup, CCustomer* customer) {
  CPopupMenu* menu = popup ? popup->GetMenu() : nullptr;
  if (!menu || !customer) return 0;
  const short item = menu->GetHighlightSelection();
  if (item < 1 || item > customer->GetNumAddresses()) return 0;
  return customer->GetAddrIDByIndex(item);
}

void DisplayPopAddress(CBroadcastPop* popup, long addressID, CCustomer* customer) {
  CPopupMenu* menu = popup ? popup->GetMenu() : nullptr;
  if (!menu || !customer) return;
  long index = addressID != 0 ? customer->GetAddrIndexByID(addressID) : 0;
  if (index <= 0) index = customer->GetAddrIndexByID(customer->GetDefaultAddrID());
  // With neither the given address nor the default found, the first one is taken.
  if (index <= 0 && customer->GetNumAddresses() > 0) index = 1;
  if (index > 0 && index <= menu->GetNumItems()) menu->SelectItem(short(index), kPMCheck);
  popup->Refresh();
}

void BuildPopupAfterActivate(CBroadcastPop* popup, long addressID, CCustomer* customer) {
  if (!popup) return;
  PreBuildAddrPopup(popup, customer, 0);
  DisplayPopAddress(popup, addressID, customer);
}
