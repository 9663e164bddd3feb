// The address page's look for an existing customer that a new one
// duplicates.

#include "contacts/window/CCustAddress.h"

void CCustAddress::CheckDuplicates(short /*field*/, CCustomer* /*customer*/) {}

bool CCustAddress::FindDuplicateCust(CCustomer* /*listed*/, CString& /*text*/, short /*field*/) { return false; }
