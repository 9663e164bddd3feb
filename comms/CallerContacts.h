#pragma once
// Finding the contact a caller's number belongs to, and filing the memo of
// a call in that customer's history.

#include <string>

class CCustomer;
class CCustInfo;

// The customer of the open contact list one of whose phone lines (or, when
// none, fax lines) begins with the digits of `number`; null without an open
// list or with fewer than 4 digits. `address` is the matched address's
// index, `phone` its 1-based line and `fax` whether a fax line matched; a
// fax match appends the fax text to `number`. The global waiter follows the
// search.
CCustomer* FindContactByPhone(std::string* number, long* address, long* phone, bool* fax);

// Whether a phone (or fax) line of `customer` begins with `digits`, looking
// at the addresses from the last to the first; the line's address index and
// 1-based number.
bool FindInContact(const std::string& digits, CCustomer* customer, long* address, long* phone, bool fax);

// Files a done memo of a call in `doc`'s customer: the user's incoming-call
// memo text, dated `when`, for `addressId`, selected in the history. Asks
// the memo right first; answers false, filing nothing, when refused.
bool NewCustMemo(CCustInfo* doc, long addressId, long long when);
