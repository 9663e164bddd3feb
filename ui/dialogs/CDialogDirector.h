#pragma once
// The director of one dialog window. It runs the modal loop every dialog of
// the program uses: the menu bar is shut while the loop turns the
// application's event loop, and the loop ends on a dismiss command (OK
// after validation, Cancel, or the window's close). The window is hidden,
// not closed, when the loop ends, so the caller can still read the fields.

#include "framework/app/CDirector.h"

class CBureaucrat;
class CDialog;

class CDialogDirector : public CDirector {
 public:
  explicit CDialogDirector(CDirectorOwner* owner);
  ~CDialogDirector() override = default;

  void IDialogDirector(CDirectorOwner* owner);

  void* GetBasedOn(short classId) override;
  void DoCommand(long command) override;
  bool Close(bool quitting) override;

  virtual long DoModalDialog(long defaultCmd);
  // A changeable dialog ended by anything but Cancel keeps the changed
  // state it left; otherwise the director's changed flag is put back.
  virtual long DoChangeableModalDialog(long defaultCmd, bool changeable);
  virtual bool Validate();
  virtual void BeginModalDialog();
  // Starts the dialog without a loop of its own.
  virtual void BeginDialog();
  // False (the dialog goes on) when `validate` is asked and a field fails.
  virtual bool EndDialog(long command, bool validate);
  // After every event of the modal loop; subclasses poll work here.
  virtual void ProcessEventLoopCallback() {}
  virtual void DisableTheMenus();
  // Also hides the window.
  virtual void EnableTheMenus();

  long GetResult() const { return result; }
  CBureaucrat* GetFirstTarget() const { return firstTarget; }
  CDialog* GetDialog();

 protected:
  // Selects the window and gives the first view that may take the target
  // (or the window) the target, with all its text selected.
  void TargetFirstView();

  CBureaucrat* firstTarget = nullptr;  // not owned
  long result = 0;
  // An end the dialog's checks refused: the dialog waits for input again.
  bool endRefused = false;
  long savedMenuState = 0;
};
