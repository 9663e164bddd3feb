#pragma once
// For services that lay text out with pango themselves (the text engine):
// the context and the font descriptions that DrawText and TextWidth use, so
// that text measured there lands on the same pixels when it is drawn here.

#include <pango/pango.h>

#include "platform/draw/DrawTypes.h"

namespace plat {

// A context with the drawing calls' fonts and whole-pixel advances that
// nothing draws with, so layouts made in it stay laid out until they change.
// Held for the program's life; never unref it, never update it for a target.
PangoContext* SharedPangoContext();
// The installed font that draws `family` in `size` points (0: the system
// size), bold and italic as the face asks. The caller frees it.
PangoFontDescription* NewFontDescription(SInt16 family, SInt16 size, Style face);
// The faces that are attributes rather than fonts (underline; condensed and
// extended spacing), added to `attrs` over the bytes start..end.
void AddFaceAttributes(PangoAttrList* attrs, Style face, guint start, guint end);

}  // namespace plat
