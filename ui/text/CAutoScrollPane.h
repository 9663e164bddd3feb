#pragma once
// The page area of a resizable paged window: it shows scroll bars only
// while the window is smaller than the page contents (its minimum size).
// Pages are built on its content pane, which always reaches at least the
// minimum size.

#include "framework/views/CScrollPane.h"

class CAutoScrollPane : public CScrollPane {
 public:
  // Sizes and position unscaled; the minimum size is the given size at the
  // interface scale.
  CAutoScrollPane(CView* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v);
  ~CAutoScrollPane() override = default;

  void* GetBasedOn(short classId) override;
  void ChangeSize(Rect* delta, bool redraw) override;
  // Takes in the space of a hidden bar, so that what fits shows whole.
  void GetInterior(LongRect* r) override;

  virtual void ResetScrollBars();

  CPane* GetContentPane() const { return contentPane; }
  // Scaled pixels.
  void SetMinSize(short width, short height);
  void GetMinSize(short* width, short* height) const {
    *width = minWidth;
    *height = minHeight;
  }

 private:
  short minWidth = 0;
  short minHeight = 0;
  CPanorama* scrolled = nullptr;  // the installed panorama, a subview
  CPane* contentPane = nullptr;   // a subview of the panorama
};
