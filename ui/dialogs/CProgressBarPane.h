#pragma once
// The bar of the progress dialog: a frame 13 high whose inside fills from
// the left as the operation goes on, and never goes back.

#include "framework/views/CPane.h"

// A bar of a width (also its largest position) and 13 high.
class CProgressBar {
 public:
  explicit CProgressBar(long width) : width(short(width)) {}
  void Draw(short h, short v);
  short position = -1;  // none yet
  short width = 0;
  static constexpr short kHeight = 13;
};

class CProgressBarPane : public CPane {
 public:
  CProgressBarPane(CView* enclosure, CBureaucrat* supervisor, long h, long v, long width);
  void Draw(Rect* area) override;
  short GetMaxPos() const { return bar.width; }
  // Never back: a lower position is ignored.
  void SetBarPos(short position);
  void DrawBar();
  short GetBarPos() const { return bar.position; }

 private:
  CProgressBar bar;
};
