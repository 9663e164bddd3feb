#pragma once
// The popups the price settings dialog and the product's cost page share:
// a price type's based-on type and the currency a price or cost is in.
// Each popup's menu resource holds the items kept when it is rebuilt: the
// based-on menu "none" and a separator line, the currency menu "local
// money".

#include <string>

class CBroadcastPop;
class CObjectList;

// The price settings dialog's popups, on menus of their own, so that a
// product window open behind the dialog keeps its popups' items.
constexpr short kPrefsTypesMenu = 2161;
constexpr short kPrefsBasedOnMenu = 2162;
constexpr short kPrefsCostCurrencyMenu = 2163;
constexpr short kPrefsTypeCurrencyMenu = 2164;

// Fills the based-on popup: position 1 is "none", 2 the separator, then one
// entry per setting of `settings` (CPrListTypeSetting) by name; the entry of
// `selfID` is disabled, since a type cannot be based on itself. Selects
// `basedOnID`'s entry (1 when none).
void BuildBasedTypePop(CBroadcastPop* popup, CObjectList* settings, long basedOnID, long selfID);

// The based-on popup's position of a type: 1 for none (0), the setting's
// position plus 2 when found, 0 when `settings` has no such type.
long PriceTypeID2Index(CObjectList* settings, long id);

// Fills the currency popup: position 1 is local money (""), then the office
// currencies by code. Selects the exact match of `code` (1 when none).
void BuildCurrencyPop(CBroadcastPop* popup, const std::string& code);

// The currency code at the popup's chosen position ("" for local money).
std::string GetCurrencyPopCode(CBroadcastPop* popup);
