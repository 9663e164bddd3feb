#pragma once
// Mouse tasks that outline what is moved or resized inside a pane while the
// mouse moves, and report the movement at the release. Outlines are drawn
// in the inverting pattern mode with the grey pattern, so drawing one again
// takes it away and the screen is as before once the task ends.

#include "framework/core/CMouseTask.h"
#include "platform/draw/Region.h"

class CDragRect : public CMouseTask {
 public:
  CDragRect() : CMouseTask(0) {}

  void KeepTracking(LongPt* current, LongPt* previous, LongPt* start) override;
  void EndTracking(LongPt* current, LongPt* previous, LongPt* start) override;

  virtual void SetStartRect(const Rect& rect) { startRect = rect; }
  virtual void CalcDragRect(LongPt* current, LongPt* start);
  virtual void GetMovement(Point* movement) { *movement = this->movement; }
  virtual void GetRectArea(Rect* rect) { *rect = dragRect; }

 protected:
  void Outline();

  bool drawn = false;
  Rect dragRect{};
  Rect startRect{};
  Point movement;
};

class CDragResize : public CDragRect {
 public:
  explicit CDragResize(LongPt anchor) : anchor(anchor) {}

  virtual void OffsetCursor(short h, short v) { cursorOffset = Point{v, h}; }
  void CalcDragRect(LongPt* current, LongPt* start) override;
  void GetMovement(Point* movement) override;

 protected:
  LongPt anchor;
  Point cursorOffset;
};

class CDragRgns : public CMouseTask {
 public:
  CDragRgns() : CMouseTask(0) {}

  void KeepTracking(LongPt* current, LongPt* previous, LongPt* start) override;
  void EndTracking(LongPt* current, LongPt* previous, LongPt* start) override;

  // The caller keeps the region; it is moved with the mouse.
  virtual void SetStartRgn(plat::RgnHandle rgn) { region = rgn; }
  virtual void GetMovement(Point* movement) { *movement = this->movement; }

 protected:
  void Outline();

  bool drawn = false;
  plat::RgnHandle region = nullptr;  // not owned
  Point movement;
};
