#pragma once
// The control pane of one scroll bar, made from the control resource
// "CNTL" 300. The bar's arrows and page areas call an action function
// while they are held, and a dragged thumb ends in the thumb function;
// the scroll pane that owns the bar supplies both.

#include "framework/views/CControl.h"

constexpr short kClassCScrollBar = 292;
constexpr short kScrollBarResID = 300;
// Thickness of a bar, before the interface scale.
constexpr long kScrollBarThickness = 16;

enum Orientation : long {
  kHorizontal = 0,
  kVertical = 1,
};

class CScrollBar;
// Called after the thumb was dragged; `delta` in bar values.
using ThumbFunc = void (*)(CScrollBar* bar, short delta);

class CScrollBar : public CControl {
 public:
  CScrollBar();
  // `length`, `h` and `v` unscaled, `h` and `v` in the enclosure's frame.
  // Raises when the control resource is missing or no control can be made.
  CScrollBar(CView* enclosure, CBureaucrat* supervisor, Orientation orientation, long length, long h, long v);

  void IScrollBar(CView* anEnclosure, CBureaucrat* aSupervisor, Orientation anOrientation, long length, long h,
                  long v);

  void* GetBasedOn(short classId) override;

  virtual void SetThumbFunc(ThumbFunc func) { thumbFunc = func; }
  Orientation GetOrientation() const { return orientation; }

  // An inactive bar is an empty box.
  void Draw(Rect* area) override;
  void Activate() override;
  void Deactivate() override;
  void DoClick(EventRef event, Point where, short modifiers, long when) override;
  void DoThumbDragged(short delta) override;
  void Offset(long dh, long dv, bool redraw) override;

 protected:
  Orientation orientation = kHorizontal;
  ThumbFunc thumbFunc = nullptr;
};
