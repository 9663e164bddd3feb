#pragma once
// The dialog built from a resource whose contents follow the window's size
// instead of scrolling.

#include "ui/dialogs/CDLOGExtra.h"

class CDLOGResizeWind : public CDLOGExtra {
 public:
  CDLOGResizeWind(short dialogId, CDirector* director, long id);
  ~CDLOGResizeWind() override = default;
  // Never scroll bars, whatever is asked.
  void MakePanorama(bool hScroll, bool vScroll, bool sizeBox) override;
};
