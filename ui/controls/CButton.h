#pragma once
// A push button, check box or radio button made as a platform control,
// either from a "CNTL" resource or by kind. A good click sends the
// button's click command up the chain of command.

#include "framework/views/CControl.h"

// Platform control kinds a button is made with.
constexpr short kPushButtonKind = 0;
constexpr short kCheckBoxKind = 1;
constexpr short kRadioButtonKind = 2;

class CButton : public CControl {
 public:
  CButton();
  // From "CNTL" `resID`; a missing resource raises the resource failure.
  CButton(short resID, CView* enclosure, CBureaucrat* supervisor);
  // A control of `kind` with value 0, minimum 0 and maximum 1, in a pane of
  // the given unscaled size and place; a control that cannot be made
  // raises the memory failure.
  CButton(long width, long height, long h, long v, ConstStringPtr title, bool visible, short kind,
          CView* enclosure, CBureaucrat* supervisor);
  ~CButton() override = default;

  void IButton(short resID, CView* enclosure, CBureaucrat* supervisor);
  void INewButton(long width, long height, long h, long v, ConstStringPtr title, bool visible, short kind,
                  CView* enclosure, CBureaucrat* supervisor);

  void* GetBasedOn(short classId) override;
  void DoGoodClick(short part) override;

  virtual void SetClickCmd(long command) { clickCmd = command; }
  virtual long GetClickCmd() { return clickCmd; }
  // On: the window's default button, drawn with its ring. Off: nothing.
  virtual void SetDefault(bool on);
  // Pressed and let go as if clicked, seen for a moment; only when active.
  virtual void SimulateClick();

  short GetControlKind() const { return controlKind; }
  // Active or not without drawing, for a window that is not active itself;
  // the control shows the change when the window next draws.
  void SetActiveQuietly(bool activate);

  // Ticks a simulated press shows.
  static constexpr unsigned kSimulatedPressTicks = 8;

 private:
  long clickCmd = 0;
  short controlKind = kPushButtonKind;
};
