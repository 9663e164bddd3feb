/*
 * Keeps the one scan dialogs pointer; a later set simply replaces it.
 */
#include "util/services/OfficeScanDialogs.h"

namespace {
COfficeScanDialogs* gOfficeScanDialogs = nullptr;
}

COfficeScanDialogs* OfficeScanDialogs() { return gOfficeScanDialogs; }

void SetOfficeScanDialogs(COfficeScanDialogs* dialogs) { gOfficeScanDialogs = dialogs; }
