#pragma once
// The standard dialogs draw, so they live with the windows; the helpers below
// them (find tests, folder scans, web addresses) still have to tell the user
// things and ask simple questions. They do it through this class, which the
// dialogs' own layer implements and installs when the program starts.

#include "framework/core/Toolbox.h"

class CStandardDialogService {
 public:
  virtual ~CStandardDialogService() = default;

  // The alert with one button; off the main thread it is queued for the
  // next idle time, as the alert itself does.
  virtual void AlertDialog(ConstStringPtr message) = 0;
  virtual void AlertDialogString(short listId, short index) = 0;
  // True when the user confirmed. Button title indexes are entries of the
  // button-title list, 0 keeping the dialog's own.
  virtual bool ConfirmDialog(ConstStringPtr message, short okTitleIndex, short cancelTitleIndex,
                             short countDownSeconds) = 0;
};

// Set by the dialogs' layer (or a test) to its implementation; null until then.
CStandardDialogService* StandardDialogService();
void SetStandardDialogService(CStandardDialogService* service);
