#pragma once
// Automatic customer numbers. The office's last number lives in the
// properties file's defaults record and is taken under that file's
// exclusive lock, so two users never hand out the same number.

#include "framework/core/CString.h"

class CCustomerDoc;
class CPropsDoc;
class CUserPrefs;

// The next customer number as text, or "" when numbering is off (both the
// user's and the office's last number are -1). Starts after the larger of
// the two, skips every number that a customer of `contactList` (may be
// null) already holds as its code, and stores the number taken both
// office-wide and as the user's last number.
CString GetNextCustNum(CPropsDoc* props, CUserPrefs* prefs, CCustomerDoc* contactList);

// The next invoice (or quote) number, skipping the numbers the contact
// list's customers hold; the contact list is opened first when it is not
// open. A list that cannot be opened is no failure: the user is told why
// and the answer is "". A failure of the properties file passes on.
CString GetNewInvQteNum(unsigned char invoice);
