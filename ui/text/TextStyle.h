#pragma once
// The style of a run of text (the engine's own record), and the bits that
// say which of its attributes a call asks for or found the same over a
// whole range.

#include "platform/text/TextEngine.h"

using TextStyle = plat::TextStyle;

enum : short {
  doFont = plat::kTextDoFont,
  doFace = plat::kTextDoFace,
  doSize = plat::kTextDoSize,
  doColor = plat::kTextDoColor,
  doAll = plat::kTextDoAll,
};
