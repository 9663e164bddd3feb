#pragma once
// A pane border that marks keyboard focus: it frames the bordered pane and,
// while the watched pane (a table inside a bordered scroll pane, or the
// bordered pane itself) holds the target, a 2-pixel black frame just
// outside the plain border. Its spy redraws the ring round the bordered
// pane when the watched pane gains or gives up the target.

#include <memory>

#include "framework/views/CPaneBorder.h"

class CPane;
class CPaneSpy;

class CAdornBorder : public CPaneBorder {
 public:
  // Installs itself as the bordered pane's border, which owns it from then on.
  CAdornBorder(CPane* watched, CPane* bordered, long flags);
  CAdornBorder(CPane* pane, long flags);
  ~CAdornBorder() override;

  // False: nothing at all is drawn until the watched pane holds the target.
  virtual void SetDrawOffBorder(bool draw) { drawOffTarget = draw; }

  void* GetBasedOn(short classId) override;
  // While the watched pane holds the target (and the plain border is not
  // being drawn) 2 pixels larger on every side; otherwise 1 smaller.
  void CalcBorderRect(Rect* r) override;
  void DrawBorder(Rect* frame) override;

 private:
  bool WatchedIsTarget() const;

  bool drawingPlain = false;
  bool drawOffTarget = true;
  CPane* watched = nullptr;  // not owned
  std::unique_ptr<CPaneSpy> spy;
};
