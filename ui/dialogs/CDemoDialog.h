#pragma once
// Presses a button of a dialog that a demonstration step opened, once the
// dialog has shown for a while, so that the tour goes on by itself. From
// the moment it first sees the dialog until it presses, the user's clicks
// and keys cannot take the tour elsewhere: every button only sends the
// beeping command, and the rest of the dialog takes no clicks.
//
// The chore assigns itself to the application's idle work when made and
// deletes itself when done: after pressing, when the dialog goes, or as
// soon as no demonstration player runs. Made and run on the main thread.

#include <cstdint>
#include <unordered_map>

#include "framework/app/CChore.h"
#include "framework/core/CCollaborator.h"

class CButton;
class CDialog;
class CView;

// What every button of a dialog a demonstration holds sends meanwhile: the
// demonstration answers it with a beep and nothing else.
constexpr long cmdDemoBeep = 2503;

class CDemoDialog : public CChore {
 public:
  // `dialog` may be null when the step's dialog opens later: a subclass
  // then finds it in FindDialog. `command` names the button to press.
  CDemoDialog(CDialog* dialog, long command, long delayTicks);
  ~CDemoDialog() override = default;

  void Perform(long* sleep) override;

 protected:
  // The dialog to press, or null while it is not open yet: here the one
  // the chore was made with, for as long as it exists.
  virtual CDialog* FindDialog();

 private:
  // Hears when the dialog goes, so no pointer into it outlives it.
  class Watcher : public CCollaborator {
   public:
    void Watch(CDialog* dialog);
    void RemoveProvider(CCollaborator* provider) override;
    CDialog* dialog = nullptr;
    CCollaborator* provider = nullptr;  // the same dialog, as it depends on it
    bool lost = false;                  // the watched dialog has gone
  };
  // What a view of the dialog was before the chore changed it.
  struct Kept {
    long clickCmd = 0;  // buttons only
    bool wantsClicks = false;
  };

  void FirstSight(CDialog* found);
  // Gives the view's buttons the beeping command and stops every view that
  // holds no push button from taking clicks; true when it holds one.
  bool Quieten(CView* view);
  // Puts back what Quieten changed in the views the dialog still holds;
  // answers whether `button` is among them.
  bool Restore(CView* view);
  void Press();
  void Finish();

  Watcher watcher;
  std::uint32_t startTick = 0;  // the tick count wraps: differences stay right
  bool seen = false;  // startTick is set (it may be 0 on a fresh clock)
  long command = 0;
  long delay = 0;
  // Cleared while the press runs: a dialog the pressed button opens turns
  // the idle loop again, which must not press a second time.
  bool active = true;
  CButton* button = nullptr;  // a subview of the dialog, found at first sight
  std::unordered_map<CView*, Kept> kept;
};
