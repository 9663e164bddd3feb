#include "contacts/records/CCustHandle.h"

CString CCustHandle::ComposeWholeAddress(long) { return CString(""); }
