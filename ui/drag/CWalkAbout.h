#pragma once
// The grey outline that follows the mouse through a drag: the base of every
// drag task. The outline's shape is the object region, kept relative to the
// mouse; a small default box stands in while nothing would take the drop.

#include "framework/core/CTask.h"
#include "framework/views/CGreyFrame.h"
#include "platform/draw/Region.h"

class CWalkAbout : public CTask {
 public:
  CWalkAbout();
  ~CWalkAbout() override;
  CWalkAbout(const CWalkAbout&) = delete;
  CWalkAbout& operator=(const CWalkAbout&) = delete;

  virtual plat::RgnHandle GetObjectRgn() { return &objectRegion; }
  // `pt` is local to the current port; start and current point become global.
  virtual void Begin(Point pt);
  // How far the mouse went: current minus start.
  virtual void End(Point* movement);
  void Do() override {}

  Point GetStartPoint() const { return startPoint; }
  Point GetCurrentPoint() const { return currentPoint; }
  CGreyFrame* GetGreyFrame() const { return greyFrame; }
  plat::RgnHandle GetDefaultRgn() { return &defaultRegion; }

 protected:
  CGreyFrame* greyFrame = nullptr;  // owned
  Point startPoint;
  Point currentPoint;
  plat::Region objectRegion;
  plat::Region defaultRegion;
};
