/*
 * Turns a port or bitmap into a checked pixel target and changes its pixels directly in memory, at
 * 1 or 32 bits each. PaintArea shows the whole path: resolve the target, clip the area, shift it
 * into pixel coordinates, then read, combine and write each pixel. Direct access to a cairo
 * surface has to sit between BeginPixels and EndPixels, so that cairo's view and the memory agree.
 * Colours travel between the helpers as 0xRRGGBB values.
 */
#include <algorithm>
#include <cstring>

#include "platform/draw/Pixels_p.h"
#include "platform/draw/Screen.h"

namespace plat {

// False means the target must not be used, though some fields may already be filled in. Rows must
// be long enough for the width: 9 one-bit pixels need (9 + 7) / 8 = 2 bytes.
bool TargetForBits(const BitMap& bits, PixelTarget* t) {
  *t = {};
  if (!bits.baseAddr || bits.bounds.Empty()) return false;
  t->base = reinterpret_cast<UInt8*>(bits.baseAddr);
  t->rowBytes = bits.rowBytes;
  t->width = bits.bounds.Width();
  t->height = bits.bounds.Height();
  t->depth = bits.pixelSize;
  t->left = bits.bounds.left;
  t->top = bits.bounds.top;
  if (t->depth == 1) {
    if (t->rowBytes < (t->width + 7) / 8) return false;
  } else if (t->depth == 32) {
    if (t->rowBytes < t->width * 4 || t->rowBytes % 4 != 0) return false;
  } else {
    return false;
  }
  cairo_surface_t* screen = ScreenSurface();
  // The screen is recognised by its pixel address, so a plain BitMap record pointing there also
  // gets flushing and change marking.
  if (screen && t->base == cairo_image_surface_get_data(screen)) {
    t->surface = screen;
    t->screen = true;
    // Never reach past the screen's own pixels, whatever the record says.
    t->width = std::min(t->width, cairo_image_surface_get_width(screen));
    t->height = std::min(t->height, cairo_image_surface_get_height(screen));
  }
  return true;
}

// An on-screen port has its address, stride and size refreshed from the current screen surface on
// each call; the bounds' top left stays, which keeps the port's local origin.
bool TargetForPort(GrafPort* port, PixelTarget* t) {
  if (!port) return false;
  if (port->onScreen) {
    cairo_surface_t* screen = ScreenSurface();
    if (!screen) return false;
    port->portBits.baseAddr = reinterpret_cast<Ptr>(cairo_image_surface_get_data(screen));
    port->portBits.rowBytes = cairo_image_surface_get_stride(screen);
    port->portBits.pixelSize = 32;
    port->portBits.bounds.right = SInt16(port->portBits.bounds.left + cairo_image_surface_get_width(screen));
    port->portBits.bounds.bottom = SInt16(port->portBits.bounds.top + cairo_image_surface_get_height(screen));
  }
  if (!TargetForBits(port->portBits, t)) return false;
  if (!t->surface && port->ownSurface) t->surface = port->ownSurface;
  return true;
}

UInt32 ToPixel(const RGBColor& c) {
  return (UInt32(c.red >> 8) << 16) | (UInt32(c.green >> 8) << 8) | UInt32(c.blue >> 8);
}

// Coordinates count from the image's top left, not in local space, and are not range checked, so
// callers clip first. In one-bit images the high bit is leftmost and a set bit is black: x = 10
// tests mask 0x20 in byte 1.
UInt32 ReadPixel(const PixelTarget& t, int x, int y) {
  const UInt8* row = t.base + std::size_t(y) * t.rowBytes;
  if (t.depth == 1) return (row[x >> 3] & (0x80 >> (x & 7))) ? 0x000000 : 0xFFFFFF;
  UInt32 p;
  std::memcpy(&p, row + std::size_t(x) * 4, 4);
  return p & 0xFFFFFF;
}

void WritePixel(const PixelTarget& t, int x, int y, UInt32 rgb) {
  UInt8* row = t.base + std::size_t(y) * t.rowBytes;
  if (t.depth == 1) {
    const UInt8 bit = UInt8(0x80 >> (x & 7));
    if (Luminance(rgb) < 128) row[x >> 3] |= bit;
    else row[x >> 3] &= UInt8(~bit);
    return;
  }
  const UInt32 p = rgb | 0xFF000000;
  std::memcpy(row + std::size_t(x) * 4, &p, 4);
}

// Returns the new pixel without touching memory.
UInt32 Transfer(UInt32 dst, bool ink, UInt32 inkColor, UInt32 paperColor, UInt32 back, int mode) {
  if (mode == addMax || mode == patAddMax) {
    const UInt32 src = ink ? inkColor : paperColor;
    UInt32 out = 0;
    for (int shift : {16, 8, 0}) out |= std::max((dst >> shift) & 0xFF, (src >> shift) & 0xFF) << shift;
    return out;
  }
  if (mode == hilite) {
    if (!ink) return dst;
    // Swaps the background and highlight colours and leaves others alone, so highlighting twice
    // restores the pixels.
    if (dst == back) return kHiliteColor;
    if (dst == kHiliteColor) return back;
    return dst;
  }
  if (mode < 0 || mode > notPatBic) mode = srcCopy;
  // Bit 4 of the mode reverses ink and paper, and the low two bits choose copy, or, xor or clear.
  const bool set = ink != bool(mode & 4);
  switch (mode & 3) {
    case 0: return set ? inkColor : paperColor;
    case 1: return set ? inkColor : dst;
    // XOR flips the bits in which the two colours differ: black on white
    // inverts, and a grey ink flips only the top bit of each channel, which
    // stays visible over mid tones that inverting leaves looking the same.
    // Either way drawing twice puts the pixels back.
    case 2: {
      const UInt32 flip = (inkColor ^ paperColor) & 0xFFFFFF;
      return set ? dst ^ (flip ? flip : 0xFFFFFF) : dst;
    }
    default: return set ? back : dst;
  }
}

void BeginPixels(const PixelTarget& t) {
  if (t.surface) cairo_surface_flush(t.surface);
}

// The region must be in pixel coordinates, already shifted from local ones.
void EndPixels(const PixelTarget& t, const cairo_region_t* device) {
  if (cairo_region_is_empty(device)) return;
  if (t.surface) {
    for (int i = 0, n = cairo_region_num_rectangles(device); i < n; ++i) {
      cairo_rectangle_int_t r;
      cairo_region_get_rectangle(device, i, &r);
      cairo_surface_mark_dirty_rectangle(t.surface, r.x, r.y, r.width, r.height);
    }
  }
  if (t.screen) MarkScreenChanged();
}

Region DrawableArea(GrafPort* port, const PixelTarget& t) {
  Region area(port->portRect);
  cairo_rectangle_int_t pixels{t.left, t.top, t.width, t.height};
  cairo_region_intersect_rectangle(area.get(), &pixels);
  cairo_region_intersect(area.get(), port->visRgn.get());
  cairo_region_intersect(area.get(), port->clipRgn.get());
  return area;
}

void PaintArea(const Region& local, const Pattern& pat, int mode) {
  GrafPort* port = GetPort();
  PixelTarget t;
  if (!TargetForPort(port, &t)) return;
  Region device = DrawableArea(port, t);
  cairo_region_intersect(device.get(), local.get());
  // With t.left = -10, local x = 5 becomes pixel x = 15.
  cairo_region_translate(device.get(), -t.left, -t.top);
  if (cairo_region_is_empty(device.get())) return;
  // A one-bit image has no highlight colour: highlighting there inverts.
  if (mode == hilite && t.depth == 1) mode = patXor;
  const UInt32 fore = ToPixel(port->rgbFgColor);
  const UInt32 back = ToPixel(port->rgbBkColor);
  BeginPixels(t);
  for (int i = 0, n = cairo_region_num_rectangles(device.get()); i < n; ++i) {
    cairo_rectangle_int_t r;
    cairo_region_get_rectangle(device.get(), i, &r);
    for (int y = r.y; y < r.y + r.height; ++y) {
      // The pattern is anchored to the image's top left rather than to the area, so separately
      // painted neighbours join without a seam.
      const UInt8 row = pat.pat[y & 7];
      for (int x = r.x; x < r.x + r.width; ++x) {
        const bool ink = (row >> (7 - (x & 7))) & 1;
        WritePixel(t, x, y, Transfer(ReadPixel(t, x, y), ink, fore, back, back, mode));
      }
    }
  }
  EndPixels(t, device.get());
}

}  // namespace plat
