/*
 * Draws into a 32-bit off-screen world when the system has colour, and otherwise leaves drawing
 * and bounds to the one-bit base class; a null world tells the two cases apart. BeginDrawing and
 * EndDrawing must be paired, since the port to return to is kept in a single field. Pixels are
 * read back through the 8-bit system table, so a colour comes back as its closest entry.
 */
#include "ui/controls/CColBitMap.h"

#include "framework/app/AppGlobals.h"
#include "framework/core/Failures.h"
#include "framework/views/CView.h"
#include "platform/draw/ColourTables.h"
#include "platform/draw/Draw.h"
#include "platform/draw/Images.h"

namespace {
constexpr short kIndexDepth = 8;
}  // namespace

CColBitMap::CColBitMap(short width, short height) : width(width), height(height) {
  if (!SystemHas(kSysColorDrawing)) {
    IBitMap(width, height, true);
    rowBytes = GetBits().rowBytes;
    return;
  }
  // A width of 17 makes two groups of 16 pixels, so 2 * 8 * 2 = 32.
  rowBytes = ((width + 15) / 16) * kIndexDepth * 2;
  plat::GrafPtr previous = plat::GetPort();
  const Rect bounds{0, 0, height, width};
  const plat::OSErr err = plat::NewGWorld(&world, 32, &bounds);
  plat::SetPort(previous);
  if (err != plat::noErr) world = nullptr;
  FailNIL(world);
  CView::ForceNextPrepare();
}

CColBitMap::~CColBitMap() {
  if (world) plat::DisposeGWorld(world);
}

void CColBitMap::BeginDrawing() {
  if (!world) return CBitMap::BeginDrawing();
  saved = plat::GetPort();
  plat::SetPort(world);
}

void CColBitMap::EndDrawing() {
  if (!world) return CBitMap::EndDrawing();
  plat::SetPort(saved);
  CView::ForceNextPrepare();
}

void CColBitMap::GetBounds(LongRect* r) {
  if (!world) return CBitMap::GetBounds(r);
  *r = LongRect{0, 0, height, width};
}

short CColBitMap::GetPixelIndex(Point pt) {
  if (!world) return 0;
  plat::GrafPtr previous = plat::GetPort();
  plat::SetPort(world);
  RGBColor c{};
  const bool inside = plat::GetCPixel(pt.h, pt.v, &c);
  plat::SetPort(previous);
  if (!inside) return 0;
  return short(plat::ClosestColourIndex(plat::SystemColourTable(kIndexDepth), c));
}

// Goes through the index, so a point outside the map gives the colour of entry 0.
void CColBitMap::GetPixelColour(Point pt, RGBColor* colour) {
  if (!world) {
    *colour = {0, 0, 0};
    return;
  }
  *colour = plat::ColourOfIndex(plat::SystemColourTable(kIndexDepth), GetPixelIndex(pt));
}
