/*
 * Ends the dialog directly for the two choice commands and hands every other command to the base
 * class.
 */
#include "ui/dialogs/Choose2Director.h"

#include "ui/dialogs/CDialog.h"
#include "ui/dialogs/StandardDialogs.h"

void Choose2Director::DoCommand(long command) {
  if (command == cmdChoose2First || command == cmdChoose2Other) {
    EndDialog(command, false);
    return;
  }
  CDLOGExtraDir::DoCommand(command);
}
