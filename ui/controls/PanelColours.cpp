/*
 * Holds the two shared background greys and the colour drawing test.
 */
#include "ui/controls/PanelColours.h"

#include "framework/app/AppGlobals.h"

RGBColor gPanelGrey = kPanelGrey;
RGBColor gDialogGrey = kDialogGrey;

bool ColourDrawing() { return SystemHas(kSysColorDrawing); }
