#pragma once
// What the print session takes from the text drawing: the text a page kept,
// set again as real text on the page's PDF.

#include <cairo.h>

#include "platform/draw/GrafPort.h"

namespace plat {

// Shows `run` with its font at its place on `cr`, in the context's source.
void ShowKeptText(cairo_t* cr, const KeptTextRun& run);

}  // namespace plat
