#pragma once
// The background colours of panels and of modal windows. They start with
// these values and the application object sets them again at start-up.

#include "framework/core/Toolbox.h"

constexpr RGBColor kPanelGrey{0xF000, 0xEC00, 0xE900};
constexpr RGBColor kDialogGrey{0xEE14, 0xEE14, 0xEE14};

extern RGBColor gPanelGrey;
extern RGBColor gDialogGrey;

// Colour drawing is available: without it bevels are not drawn and colour
// environments fill with white.
bool ColourDrawing();
