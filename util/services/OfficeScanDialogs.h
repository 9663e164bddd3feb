#pragma once
// The scans and the handling of duplicate copies run below the windows but
// let the user pick the copies to delete and ask where a merge result goes
// (progress and cancels go through the waiter service). They do it through
// this class, which the dialogs' layer implements and installs when the
// program starts. Without one, the choice of copies counts as cancelled and
// no place is chosen.

#include "framework/core/Toolbox.h"
#include "platform/types.h"

class CArray;

class COfficeScanDialogs {
 public:
  virtual ~COfficeScanDialogs() = default;

  // Shows the copies (entries beginning with a FileRef) and lets the user
  // delete all but one, with string `index` of list `listId` as the
  // message. True when the dialog ended with one copy left; false when the
  // user cancelled.
  virtual bool DeleteSurplusCopies(CArray* copies, short listId, short index) = 0;
  // The Save dialog for a rich-text file, proposing `name` and starting in
  // `startFolder` (its volume and parent id; null for the dialog's own
  // choice). True with the chosen place in `chosen` and its name in `name`.
  virtual bool AskSaveFile(const char* prompt, StringPtr name, const plat::FSSpec* startFolder,
                           plat::FSSpec* chosen) = 0;
};

COfficeScanDialogs* OfficeScanDialogs();
void SetOfficeScanDialogs(COfficeScanDialogs* dialogs);
