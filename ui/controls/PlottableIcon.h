#pragma once
// An icon that draws itself, shown by an icon pane in place of an icon
// family: the catalogue's product icons are such objects.

#include "framework/core/Toolbox.h"

class PlottableIcon {
 public:
  virtual ~PlottableIcon() = default;
  // `r` in the current port's coordinates; highlighted as a selected icon.
  virtual void PlotIconObj(const Rect* r, bool hilite) = 0;
};
