#pragma once
// A popup of a customer's addresses (filled by PreBuildAddrPopup: the
// addresses in the address page's order, one item each) read and set by
// address id.

class CBroadcastPop;
class CCustomer;

// The id of the address chosen in the popup; 0 when none is chosen or the
// customer has no such address.
long GetPopsAddressID(CBroadcastPop* popup, CCustomer* customer);
// Chooses the address; an id the customer does not have chooses its
// default address.
void DisplayPopAddress(CBroadcastPop* popup, long addressID, CCustomer* customer);
// Fills the popup afresh and chooses the address again, for a popup shown
// after the customer's addresses may have changed.
void BuildPopupAfterActivate(CBroadcastPop* popup, long addressID, CCustomer* customer);
