/*
 * Holds the current drawing port and the calls that make, select, change and dispose of ports.
 * Setters without a port argument act on the port last given to SetPort and do nothing while there
 * is none. A port ties a pixel record to three things in local coordinates: its rectangle, visible
 * region and clip. Its update region is kept in pixel coordinates instead, so it is converted on
 * the way in and out. Text settings are only stored here; the text calls read them when they
 * measure or draw.
 */
#include "platform/draw/GrafPort.h"

#include <algorithm>

#include "platform/draw/Picture_p.h"
#include "platform/draw/Pixels_p.h"
#include "platform/draw/Screen.h"
#include "platform/draw/Shapes_p.h"

namespace plat {
namespace {

// The port is borrowed, not owned: whoever created it must still dispose of it.
GrafPtr gPort = nullptr;


// The sums are taken as int, so they cannot wrap before Clamp16 narrows them.
Rect OffsetBy(Rect r, int dh, int dv) {
  return {Clamp16(r.top + dv), Clamp16(r.left + dh), Clamp16(r.bottom + dv), Clamp16(r.right + dh)};
}

}  // namespace

// Any depth other than 1 is counted as 32 bits. At 1 bit, 16 pixels give 31 / 16 * 2 = 2 bytes; a
// width of zero or less needs none.
SInt32 BitMapRowBytes(int width, int pixelSize) {
  if (width <= 0) return 0;
  if (pixelSize == 1) return (width + 15) / 16 * 2;
  return width * 4;
}

// Only a 32-bit offscreen port has its own surface. Pixels passed to CreatePortForBits stay with
// the caller.
GrafPort::~GrafPort() {
  DropRecording(this);
  if (ownSurface) cairo_surface_destroy(ownSurface);
}

// The new port does not become current; the caller still has to call SetPort.
GrafPtr CreateNewPort() {
  if (!ScreenExists()) return nullptr;
  auto* port = new GrafPort();
  port->onScreen = true;
  port->portBits = GetScreenBits();
  port->portRect = ScreenBounds();
  port->visRgn = Region(port->portRect);
  return port;
}

// Copies the record but not the pixels, so the memory at baseAddr must outlive the port.
GrafPtr CreatePortForBits(const BitMap* bits) {
  if (!bits) return nullptr;
  auto* port = new GrafPort();
  port->portBits = *bits;
  port->portRect = bits->bounds;
  port->visRgn = Region(bits->bounds);
  return port;
}

void DisposePort(GrafPtr port) {
  // Clearing the current port first keeps later drawing calls from reaching a deleted one.
  if (port == gPort) gPort = nullptr;
  delete port;
}

void GetPort(GrafPtr* port) {
  if (port) *port = gPort;
}

GrafPtr GetPort() { return gPort; }

void SetPort(GrafPtr port) { gPort = port; }

BitMap GetScreenBits() {
  cairo_surface_t* s = ScreenSurface();
  if (!s) return {};
  // Cairo requires a flush before its pixels are reached directly, so that pending drawing is in
  // memory.
  cairo_surface_flush(s);
  BitMap bits;
  bits.baseAddr = reinterpret_cast<Ptr>(cairo_image_surface_get_data(s));
  bits.rowBytes = cairo_image_surface_get_stride(s);
  bits.bounds = ScreenBounds();
  bits.pixelSize = 32;
  return bits;
}

SInt16 GetScreenDepthUnder(const Rect& global) {
  const Rect s = ScreenBounds();
  // The strict comparison means that touching edges do not meet: with a screen ending at 800, a
  // rectangle starting at 800 gives depth 0.
  const bool meets = std::max(s.top, global.top) < std::min(s.bottom, global.bottom) &&
                     std::max(s.left, global.left) < std::min(s.right, global.right);
  return meets ? GetScreenDepth() : 0;
}

void SetPortBits(const BitMap* bits) {
  if (!gPort || !bits) return;
  gPort->portBits = *bits;
  const BitMap screen = GetScreenBits();
  // A port counts as on screen when it shares the screen's pixel address. The null test keeps a
  // record without pixels from matching when there is no screen.
  gPort->onScreen = screen.baseAddr && bits->baseAddr == screen.baseAddr;
}

// The result points into the port itself, so it is valid only until the port is disposed of.
const BitMap* GetPortBitMapForCopyBits(GrafPtr port) {
  if (!port) return nullptr;
  PixelTarget t;
  TargetForPort(port, &t);  // brings a screen port's record up to date
  return &port->portBits;
}

// Renumbers the pixels without moving any. With portRect.left 0 and bounds.left -40, local 10 is
// pixel 50; after an origin of 100, bounds.left is 60 and local 110 is pixel 50. The clip is not
// shifted, so it keeps its numbers and covers other pixels. The update region needs no shift
// because it is held in pixels.
void SetOrigin(SInt16 h, SInt16 v) {
  if (!gPort) return;
  const int dh = h - gPort->portRect.left, dv = v - gPort->portRect.top;
  gPort->portRect = OffsetBy(gPort->portRect, dh, dv);
  gPort->portBits.bounds = OffsetBy(gPort->portBits.bounds, dh, dv);
  cairo_region_translate(gPort->visRgn.get(), dh, dv);
}

// Changes the port rectangle alone; the pixel record and visible region stay as they were.
void PortSize(SInt16 width, SInt16 height) {
  if (!gPort) return;
  gPort->portRect.right = Clamp16(gPort->portRect.left + width);
  gPort->portRect.bottom = Clamp16(gPort->portRect.top + height);
}

Rect GetPortBounds(GrafPtr port) { return port ? port->portRect : Rect{}; }

void GetPortBounds(GrafPtr port, Rect* r) {
  if (r) *r = GetPortBounds(port);
}

// Global coordinates count from the top-left pixel of the port's image: with bounds.left -40,
// local 10 becomes 50. GlobalToLocal adds the same offsets back.
void LocalToGlobal(Point* pt) {
  if (!gPort || !pt) return;
  pt->h = Clamp16(pt->h - gPort->portBits.bounds.left);
  pt->v = Clamp16(pt->v - gPort->portBits.bounds.top);
}

void GlobalToLocal(Point* pt) {
  if (!gPort || !pt) return;
  pt->h = Clamp16(pt->h + gPort->portBits.bounds.left);
  pt->v = Clamp16(pt->v + gPort->portBits.bounds.top);
}

void SetClip(RgnHandle rgn) {
  if (gPort && rgn) gPort->clipRgn = *rgn;
}

void GetClip(RgnHandle rgn) {
  if (gPort && rgn) *rgn = gPort->clipRgn;
}

void ClipRect(const Rect* r) {
  if (gPort && r) gPort->clipRgn = Region(*r);
}

void GetPortVisibleRegion(GrafPtr port, RgnHandle rgn) {
  if (port && rgn) *rgn = port->visRgn;
}

void SetPortVisibleRegion(GrafPtr port, RgnHandle rgn) {
  if (port && rgn) port->visRgn = *rgn;
}

void GetPenState(PenState* state) {
  if (gPort && state) *state = gPort->pen;
}

void SetPenState(const PenState* state) {
  if (gPort && state) gPort->pen = *state;
}

void PenNormal() {
  if (!gPort) return;
  // The location is saved because resetting the whole pen state would also move the pen.
  const Point loc = gPort->pen.pnLoc;
  gPort->pen = PenState{};
  gPort->pen.pnLoc = loc;
}

void PenSize(SInt16 width, SInt16 height) {
  // Point lists v before h, so height comes first.
  if (gPort) gPort->pen.pnSize = {height, width};
}

void PenMode(SInt16 mode) {
  if (gPort) gPort->pen.pnMode = mode;
}

void PenPat(const Pattern* pat) {
  if (gPort && pat) gPort->pen.pnPat = *pat;
}

void GetPen(Point* pt) {
  if (gPort && pt) *pt = gPort->pen.pnLoc;
}

void MoveTo(SInt16 h, SInt16 v) {
  if (gPort) gPort->pen.pnLoc = {v, h};
}

void Move(SInt16 dh, SInt16 dv) {
  if (gPort) gPort->pen.pnLoc = {Clamp16(gPort->pen.pnLoc.v + dv), Clamp16(gPort->pen.pnLoc.h + dh)};
}

void RGBForeColor(const RGBColor* color) {
  if (gPort && color) gPort->rgbFgColor = *color;
}

void RGBBackColor(const RGBColor* color) {
  if (gPort && color) gPort->rgbBkColor = *color;
}

void GetForeColor(RGBColor* color) {
  if (gPort && color) *color = gPort->rgbFgColor;
}

void GetBackColor(RGBColor* color) {
  if (gPort && color) *color = gPort->rgbBkColor;
}

void SetHiliteMode() {
  if (gPort) gPort->hiliteNext = true;
}

void TextFont(SInt16 family) {
  if (gPort) gPort->txFont = family;
}

// Stored unchecked: a size of zero or less is read as kSystemFontSize when text is measured or
// drawn, yet GetPortTextSize returns the stored value.
void TextSize(SInt16 size) {
  if (gPort) gPort->txSize = size;
}

void TextFace(Style face) {
  if (gPort) gPort->txFace = face;
}

void TextMode(SInt16 mode) {
  if (gPort) gPort->txMode = mode;
}

SInt16 GetPortTextFont(GrafPtr port) { return port ? port->txFont : 0; }
SInt16 GetPortTextSize(GrafPtr port) { return port ? port->txSize : 0; }
Style GetPortTextFace(GrafPtr port) { return port ? port->txFace : Style(normal); }
SInt16 GetPortTextMode(GrafPtr port) { return port ? port->txMode : SInt16(srcOr); }

namespace {

// A local region moved into the port's pixel coordinates.
Region ToPixelCoordinates(GrafPort* port, Region r) {
  cairo_region_translate(r.get(), -port->portBits.bounds.left, -port->portBits.bounds.top);
  return r;
}

}  // namespace

// Storing pixels rather than local coordinates keeps the invalid area on the same part of the
// image when SetOrigin runs before the update is handled.
void InvalRect(const Rect* r) {
  if (gPort && r) cairo_region_union(gPort->updateRgn.get(), ToPixelCoordinates(gPort, Region(*r)).get());
}

void InvalRgn(RgnHandle rgn) {
  if (gPort && rgn) cairo_region_union(gPort->updateRgn.get(), ToPixelCoordinates(gPort, *rgn).get());
}

void ValidRect(const Rect* r) {
  if (gPort && r) cairo_region_subtract(gPort->updateRgn.get(), ToPixelCoordinates(gPort, Region(*r)).get());
}

void ValidRgn(RgnHandle rgn) {
  if (gPort && rgn) cairo_region_subtract(gPort->updateRgn.get(), ToPixelCoordinates(gPort, *rgn).get());
}

void GetPortUpdateRgn(GrafPtr port, RgnHandle rgn) {
  if (!port || !rgn) return;
  *rgn = port->updateRgn;
  // Adding the bounds' corner undoes ToPixelCoordinates, giving local coordinates under the
  // present origin.
  cairo_region_translate(rgn->get(), port->portBits.bounds.left, port->portBits.bounds.top);
}

// Gives the port's own region, still in pixel coordinates, so changes made through it alter the
// port; GetPortUpdateRgn fills the caller's region in local ones.
RgnHandle PortUpdateRgn(GrafPtr port) { return port ? &port->updateRgn : nullptr; }

OSErr NewGWorld(GWorldPtr* world, SInt16 depth, const Rect* bounds) {
  if (!world) return paramErr;
  *world = nullptr;
  // Depth 0 asks for the default of 32 bits; only 1 and 32 are supported.
  if (depth == 0) depth = 32;
  if (!bounds || bounds->Empty() || (depth != 1 && depth != 32)) return paramErr;
  auto* port = new GrafPort();
  port->portBits.bounds = *bounds;
  port->portBits.pixelSize = depth;
  const int width = bounds->Width(), height = bounds->Height();
  if (depth == 32) {
    port->ownSurface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    if (cairo_surface_status(port->ownSurface) != CAIRO_STATUS_SUCCESS) {
      // Cairo returns an error surface rather than null, and the port's destructor releases it.
      delete port;
      return memFullErr;
    }
    cairo_t* cr = cairo_create(port->ownSurface);
    // A new cairo surface starts out zeroed, which would be black, so it is painted white.
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(port->ownSurface);
    port->portBits.baseAddr = reinterpret_cast<Ptr>(cairo_image_surface_get_data(port->ownSurface));
    port->portBits.rowBytes = cairo_image_surface_get_stride(port->ownSurface);
  } else {
    port->portBits.rowBytes = BitMapRowBytes(width, 1);
    // Zero bits are white at this depth. The port's record points into this vector, so it must not
    // be resized afterwards.
    port->ownBits.assign(std::size_t(port->portBits.rowBytes) * height, 0);
    port->portBits.baseAddr = reinterpret_cast<Ptr>(port->ownBits.data());
  }
  port->portRect = *bounds;
  port->visRgn = Region(*bounds);
  *world = port;
  return noErr;
}

void DisposeGWorld(GWorldPtr world) { DisposePort(world); }

}  // namespace plat
