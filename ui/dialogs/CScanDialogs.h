#pragma once
// The windows' side of the office-folder scans: the deletion of surplus
// copies and the Save dialog of merge results.

#include "util/services/OfficeScanDialogs.h"

class CScanDialogs : public COfficeScanDialogs {
 public:
  bool DeleteSurplusCopies(CArray* copies, short listId, short index) override;
  bool AskSaveFile(const char* prompt, StringPtr name, const plat::FSSpec* startFolder,
                   plat::FSSpec* chosen) override;
};

// Makes the scans use these dialogs; called once when the program starts.
void InstallScanDialogs();
