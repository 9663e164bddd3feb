#pragma once
// The platform popup button as a pane: the box and arrow that a broadcast
// popup shows. Its size variant follows the pane's height.

#include "framework/views/CControl.h"

class CPopupButtonControl : public CControl {
 public:
  // Raises the operating-system failure when the platform refuses the
  // control.
  CPopupButtonControl(CView* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v,
                      SizingOption hSizing, SizingOption vSizing);

  void* GetBasedOn(short classId) override;
  void Offset(long dh, long dv, bool redraw) override;
  void ChangeSize(Rect* delta, bool redraw) override;

  // Mini, small or normal by the theme's popup-button heights.
  virtual void SetControlHeight();
};

// The broadcast popup's own button: clicks go to the popup, and the popup
// draws the title over the box.
class CMenuPopupButtonControl : public CPopupButtonControl {
 public:
  using CPopupButtonControl::CPopupButtonControl;

  void DoClick(EventRef event, Point where, short modifiers, long when) override;
  void Draw(Rect* area) override;
};
