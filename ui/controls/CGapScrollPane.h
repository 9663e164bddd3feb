#pragma once
// The scroll pane around a scrolled text of a laid-out window: a vertical
// bar always, a horizontal one on request, no size box, and a one-pixel gap
// inside its frame so the text never touches the frame.

#include "framework/views/CScrollPane.h"

class CGapScrollPane : public CScrollPane {
 public:
  // Sizes unscaled; the pane stays where it is put.
  CGapScrollPane(CView* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v,
                 bool hasHorizontal);
  ~CGapScrollPane() override = default;

  void* GetBasedOn(short classId) override;
  void GetInterior(LongRect* r) override;
};
