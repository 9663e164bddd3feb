/*
 * Defines the shared click state and points gUtilRgn at one static region.
 */
#include "framework/views/ViewGlobals.h"

short gClicks = 1;
CView* gLastViewHit = nullptr;
plat::EventRecord gLastMouseDown;
plat::EventRecord gLastMouseUp;

namespace {
plat::Region gUtilRegion;
}  // namespace

plat::RgnHandle gUtilRgn = &gUtilRegion;
