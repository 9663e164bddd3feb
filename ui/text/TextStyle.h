#pragma once
// The style of a run of text, and the bits that say which of its
// attributes a call asks for or found the same over a whole range.

#include "framework/core/Toolbox.h"
#include "platform/draw/DrawTypes.h"

struct TextStyle {
  short tsFont = 0;
  plat::Style tsFace = 0;
  short tsSize = 0;
  RGBColor tsColor;
  friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

enum : short {
  doFont = 1,
  doFace = 2,
  doSize = 4,
  doColor = 8,
  doAll = 15,
};
