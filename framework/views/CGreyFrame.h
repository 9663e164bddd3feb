#pragma once
// The grey outline that follows the mouse while something is dragged or
// resized. It is framed in an inverting grey pen in a port of its own, so
// framing it again in the same place takes it away without redrawing the
// windows beneath; it is independent of the prepared pane.

#include "framework/core/CObject.h"
#include "framework/core/Toolbox.h"
#include "platform/draw/GrafPort.h"
#include "platform/draw/Region.h"

class CGreyFrame : public CObject {
 public:
  // Raises out of memory when its port cannot be made (no screen).
  CGreyFrame();
  CGreyFrame(const CGreyFrame&) = delete;
  CGreyFrame& operator=(const CGreyFrame&) = delete;
  // Takes the outline away when it shows.
  ~CGreyFrame() override;

  void SetMouseOffset(Point pt) { mouseOffset = pt; }
  // The area (global) in which the outline may appear.
  void SetBounds(Rect* r);
  plat::RgnHandle GetObjectRgn() { return &objectRgn; }
  // Draws the outline when hidden, takes it away when shown.
  void Toggle();
  // Moves the outline so it sits at `pt` as it sat at the mouse offset.
  void Move(Point pt);
  bool IsVisible() const { return visible; }
  // A copy of `rgn` moved by the mouse offset; a shown outline stays shown.
  void SetObjectRgn(plat::RgnHandle rgn);

 private:
  void FrameInOwnPort(plat::RgnHandle rgn);

  plat::GrafPtr port = nullptr;  // owned
  plat::Region objectRgn;
  Point mouseOffset;
  bool visible = false;
};
