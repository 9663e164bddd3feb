#pragma once
// The pane around one platform control (push button, check box, radio
// button, popup button, scroll bar). The platform control follows the pane:
// its place and size, its visibility and activation; it draws and prints
// through the pane's drawing path; a click is tracked by the platform and
// ends in one of two notices, DoThumbDragged or DoGoodClick. Every value
// set is broadcast with kControlValueChanged, even an unchanged one, since
// listeners use it to re-read the control.
//
// The control lives with the framework's views, not with the buttons and
// popups built on it, because the framework's own scroll bar is one.
//
// A control draws with the window's port at origin (0, 0): the platform
// keeps the control's rectangle in window coordinates.

#include "framework/views/CPane.h"
#include "platform/controls/Controls.h"

// Class ids in the controls' range.
constexpr short kClassCControl = 1000;
// Answered by the push-button class through GetBasedOn.
constexpr short kClassCButton = 1001;

// Broadcast after every SetValue; the information points at the new value
// as a 16-bit integer.
constexpr long kControlValueChanged = FourCC("CON0");

class CControl : public CPane {
 public:
  CControl();
  // The pane part only; the subclass makes the platform control.
  CControl(CView* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v,
           SizingOption hSizing, SizingOption vSizing);
  ~CControl() override;

  void* GetBasedOn(short classId) override;

  virtual void SetValue(short value);
  virtual short GetValue();
  virtual void SetMaxValue(short value);
  virtual short GetMaxValue();
  virtual void SetMinValue(short value);
  virtual short GetMinValue();
  virtual void SetTitle(ConstStringPtr title);
  virtual void GetTitle(Str255 title);
  virtual void SetActionProc(plat::ControlActionProc action);
  // The indicator was dragged; `delta` is the new value minus the old.
  virtual void DoThumbDragged(short /*delta*/) {}
  // The mouse went up inside `part`.
  virtual void DoGoodClick(short /*part*/) {}

  void Show() override;
  void Hide() override;
  void Activate() override;
  void Deactivate() override;
  void DoClick(EventRef event, Point where, short modifiers, long when) override;
  void Offset(long dh, long dv, bool redraw) override;
  void ChangeSize(Rect* delta, bool redraw) override;
  // `area` in window coordinates, which are the control's port coordinates.
  void Draw(Rect* area) override;
  void DrawAll(Rect* area) override;
  void RefreshLongRect(LongRect* r) override;
  void PrepareToPrint() override;

  plat::ControlRef GetMacControl() const { return macControl; }

 protected:
  // Where the control belongs in its window: the interior's top-left.
  Point ControlPlace();
  // Follows a move or resize of the pane; `resize` also sizes the control.
  void FollowPane(bool redraw, bool resize);
  // After an activation change, when the control can be seen.
  void RedrawNow();
  // Window coordinates: the port at origin (0, 0), clipped to the aperture.
  void SetOriginAndClip() override;

  plat::ControlRef macControl = nullptr;  // owned

 private:
  class ModalBackground;
};
