#pragma once
// The grey vertical line that follows the mouse while a column edge (or a
// splitter) is dragged. It keeps the height it started at, stays between
// its limits and reports how far it went; the caller deletes it. Resizing
// is not undoable, so the task is never handed on as the last one.

#include "framework/core/CTask.h"
#include "framework/core/Toolbox.h"

class CGreyFrame;
class CPane;

class CResizeColTask : public CTask {
 public:
  explicit CResizeColTask(CPane* pane);
  ~CResizeColTask() override;
  CResizeColTask(const CResizeColTask&) = delete;
  CResizeColTask& operator=(const CResizeColTask&) = delete;

  // A line `height` pixels tall with its top at (v, h); the mouse may move
  // horizontally from `minimum` to `maximum`. All in window coordinates.
  virtual void Begin(long height, long minimum, long maximum, long v, long h);
  // Follows the mouse while the button is held.
  void Do() override;
  // The horizontal distance from where the line began; 0 when it ended there.
  virtual long End();

  Point GetStart() const { return start; }
  Point GetCurrent() const { return current; }
  CGreyFrame* GetGreyLine() const { return greyLine; }

 protected:
  CGreyFrame* greyLine = nullptr;  // owned
  CPane* pane;                     // not owned
  Point start{};                   // global
  Point current{};                 // global
  long minimum = 0;                // window
  long maximum = 0;                // window
  short windowToGlobalH = 0;
};
