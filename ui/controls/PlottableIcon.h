#pragma once
// An icon that draws itself, shown by an icon pane in place of an icon
// family: the catalogue's product icons are such objects.

#include "framework/core/Toolbox.h"
#include "platform/draw/Icons.h"

class PlottableIcon {
 public:
  virtual ~PlottableIcon() = default;
  // `r` in the current port's coordinates; highlighted as a selected icon.
  virtual void PlotIconObj(const Rect* r, bool hilite) = 0;
  // Its 16-pixel parts ("ics#", "ics4", "ics8"), for icons drawn into
  // files; false when it has none.
  virtual bool GetSmallIcons(plat::IconFamily* /*family*/) { return false; }
};
