#pragma once
// Pixel access shared by the drawing calls of this folder; nothing outside
// platform/draw includes it.

#include <cairo.h>

#include "platform/draw/GrafPort.h"

namespace plat {

// Where drawing lands: an image's pixels and how local coordinates map to them.
struct PixelTarget {
  UInt8* base = nullptr;
  int rowBytes = 0;
  int width = 0;
  int height = 0;
  int depth = 32;
  int left = 0;  // local coordinates of pixel (0, 0)
  int top = 0;
  cairo_surface_t* surface = nullptr;  // flushed before and marked after
  bool screen = false;
};

// False when the bit map cannot be drawn into (no pixels, odd depth, bad row bytes).
bool TargetForBits(const BitMap& bits, PixelTarget* target);
bool TargetForPort(GrafPort* port, PixelTarget* target);

UInt32 ToPixel(const RGBColor& c);
inline int Luminance(UInt32 rgb) {
  return (int((rgb >> 16) & 0xFF) * 299 + int((rgb >> 8) & 0xFF) * 587 + int(rgb & 0xFF) * 114) / 1000;
}

UInt32 ReadPixel(const PixelTarget& t, int x, int y);
void WritePixel(const PixelTarget& t, int x, int y, UInt32 rgb);

// The colour a transfer mode leaves at one pixel. `ink` is whether the
// source (pattern bit, text, image) marks it; inkColor and paperColor are
// what copy mode puts for set and clear ink.
UInt32 Transfer(UInt32 dst, bool ink, UInt32 inkColor, UInt32 paperColor, UInt32 back, int mode);

void BeginPixels(const PixelTarget& t);
// Marks the pixels of `device` (pixel coordinates) as changed.
void EndPixels(const PixelTarget& t, const cairo_region_t* device);

// The part of the port that drawing may touch, in local coordinates: port
// rectangle, bounds, visible and clip regions.
Region DrawableArea(GrafPort* port, const PixelTarget& t);

// Paints `local` in the current port with the pattern and mode, clipped.
void PaintArea(const Region& local, const Pattern& pat, int mode);

}  // namespace plat
