/*
 * Moves pixels between bit maps, scrolls the current port and reads single pixels. Areas are
 * worked out as regions in local coordinates and shifted by the image's left and top into pixel
 * coordinates just before pixels are written. CopyBits and ScrollRect both read their source into
 * a Snapshot first, so that overlapping copies come out right. BeginPixels goes before a read and
 * EndPixels, with the changed area, after the writes.
 */
#include "platform/draw/Images.h"

#include <vector>

#include "platform/draw/GrafPort.h"
#include "platform/draw/Picture_p.h"
#include "platform/draw/Pixels_p.h"
#include "platform/resources/Resources.h"

namespace plat {
namespace {

// A copy of a rectangle of pixels (pixel coordinates), so a copy onto the
// same image reads nothing it has already written.
struct Snapshot {
  int x = 0, y = 0, width = 0, height = 0;
  std::vector<UInt32> rgb;
  bool Has(int px, int py) const { return px >= x && py >= y && px < x + width && py < y + height; }
  // Does no check of its own; ask Has first.
  UInt32 At(int px, int py) const { return rgb[std::size_t(py - y) * width + (px - x)]; }
};

// Clips the request to the image. A rectangle wholly outside gives an empty snapshot, whose Has is
// false everywhere.
Snapshot Take(const PixelTarget& t, cairo_rectangle_int_t r) {
  Snapshot s;
  const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
  const int x1 = std::min(r.x + r.width, t.width), y1 = std::min(r.y + r.height, t.height);
  if (x1 <= x0 || y1 <= y0) return s;
  s = {x0, y0, x1 - x0, y1 - y0, {}};
  s.rgb.resize(std::size_t(s.width) * s.height);
  BeginPixels(t);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) s.rgb[std::size_t(y - y0) * s.width + (x - x0)] = ReadPixel(t, x, y);
  return s;
}

// Images are told apart by their pixel memory alone, so two records with different bounds can
// still be the same image.
bool SameImage(const PixelTarget& a, const PixelTarget& b) { return a.base == b.base; }

}  // namespace

void CopyBits(const BitMap* srcBits, const BitMap* dstBits, const Rect* srcRect, const Rect* dstRect, SInt16 mode,
              RgnHandle maskRgn) {
  if (!srcBits || !dstBits || !srcRect || !dstRect || srcRect->Empty() || dstRect->Empty()) return;
  PixelTarget src, dst;
  if (!TargetForBits(*srcBits, &src) || !TargetForBits(*dstBits, &dst)) return;

  GrafPort* port = GetPort();
  PixelTarget portTarget;
  // Recording comes before any clipping and only replaces copies onto the port's own image; a copy
  // to another bit map still moves pixels while a picture is open.
  if (RecordingPort() && TargetForPort(port, &portTarget) && SameImage(portTarget, dst)) {
    RecordBits(port, src, *srcRect, *dstRect, mode, maskRgn);
    return;
  }
  Region area(*dstRect);
  if (port && TargetForPort(port, &portTarget) && SameImage(portTarget, dst)) {
    dst = portTarget;  // the port's record may be the fresher one
    cairo_region_intersect(area.get(), DrawableArea(port, dst).get());
  } else {
    cairo_rectangle_int_t pixels{dst.left, dst.top, dst.width, dst.height};
    cairo_region_intersect_rectangle(area.get(), &pixels);
  }
  if (maskRgn) cairo_region_intersect(area.get(), maskRgn->get());
  cairo_region_translate(area.get(), -dst.left, -dst.top);
  if (cairo_region_is_empty(area.get())) return;

  const Snapshot from =
      Take(src, {srcRect->left - src.left, srcRect->top - src.top, srcRect->Width(), srcRect->Height()});
  const UInt32 fore = port ? ToPixel(port->rgbFgColor) : 0x000000;
  const UInt32 back = port ? ToPixel(port->rgbBkColor) : 0xFFFFFF;
  // A one-bit image has no room for a highlight colour, so there the mode falls back to exclusive
  // or.
  if (mode == hilite && dst.depth == 1) mode = srcXor;
  const int sw = srcRect->Width(), sh = srcRect->Height(), dw = dstRect->Width(), dh = dstRect->Height();

  BeginPixels(dst);
  for (int i = 0, n = cairo_region_num_rectangles(area.get()); i < n; ++i) {
    cairo_rectangle_int_t r;
    cairo_region_get_rectangle(area.get(), i, &r);
    for (int y = r.y; y < r.y + r.height; ++y) {
      // Each destination pixel looks up one source pixel: 32 rows onto 64 take row 5 from row 5 ×
      // 32 / 64 = 2. The product is made in 64 bits so that large rectangles do not overflow.
      const int sy = srcRect->top + int(SInt64(y + dst.top - dstRect->top) * sh / dh) - src.top;
      for (int x = r.x; x < r.x + r.width; ++x) {
        const int sx = srcRect->left + int(SInt64(x + dst.left - dstRect->left) * sw / dw) - src.left;
        // Where srcRect reaches past the source image, the destination keeps its pixels.
        if (!from.Has(sx, sy)) continue;
        const UInt32 s = from.At(sx, sy);
        UInt32 out;
        if (src.depth == 1) {
          out = Transfer(ReadPixel(dst, x, y), s == 0, fore, back, back, mode);
        } else {
          // Modes with the value 4 in them take the inverted colour, while the ink test below
          // still looks at the colour before inversion.
          const UInt32 colour = (mode >= 0 && mode <= notPatBic && (mode & 4)) ? s ^ 0xFFFFFF : s;
          out = Transfer(ReadPixel(dst, x, y), s != 0xFFFFFF, colour, colour, back, mode);
        }
        WritePixel(dst, x, y, out);
      }
    }
  }
  EndPixels(dst, area.get());
}

void ScrollRect(const Rect* r, SInt16 dh, SInt16 dv, RgnHandle updateRgn) {
  if (updateRgn) SetEmptyRgn(updateRgn);
  GrafPort* port = GetPort();
  PixelTarget t;
  if (!r || !TargetForPort(port, &t)) return;
  Region area = DrawableArea(port, t);
  cairo_rectangle_int_t box{r->left, r->top, r->Width(), r->Height()};
  if (r->Empty()) return;
  cairo_region_intersect_rectangle(area.get(), &box);
  Region moved(area);
  cairo_region_translate(moved.get(), dh, dv);
  // Keeps what lands back inside the area; pixels moved past its edge are lost.
  cairo_region_intersect(moved.get(), area.get());

  Region device(moved);
  cairo_region_translate(device.get(), -t.left, -t.top);
  if (!cairo_region_is_empty(device.get())) {
    cairo_rectangle_int_t extents;
    cairo_region_get_extents(device.get(), &extents);
    // Steps back from where pixels land to where they come from: with dv = -10, rows 0 to 90 are
    // read from 10 to 100.
    extents.x -= dh;
    extents.y -= dv;
    const Snapshot from = Take(t, extents);
    for (int i = 0, n = cairo_region_num_rectangles(device.get()); i < n; ++i) {
      cairo_rectangle_int_t d;
      cairo_region_get_rectangle(device.get(), i, &d);
      for (int y = d.y; y < d.y + d.height; ++y)
        for (int x = d.x; x < d.x + d.width; ++x)
          if (from.Has(x - dh, y - dv)) WritePixel(t, x, y, from.At(x - dh, y - dv));
    }
    EndPixels(t, device.get());
  }

  // Scrolling 100 rows up by 10 leaves the bottom 10 exposed; a move larger than the area exposes
  // all of it.
  Region exposed(area);
  cairo_region_subtract(exposed.get(), moved.get());
  PaintArea(exposed, kWhitePattern, patCopy);
  if (updateRgn) *updateRgn = exposed;
}

bool GetPixel(SInt16 h, SInt16 v) {
  PixelTarget t;
  if (!TargetForPort(GetPort(), &t)) return false;
  const int x = h - t.left, y = v - t.top;
  if (x < 0 || y < 0 || x >= t.width || y >= t.height) return false;
  BeginPixels(t);
  return Luminance(ReadPixel(t, x, y)) < 128;
}

bool GetCPixel(SInt16 h, SInt16 v, RGBColor* colour) {
  PixelTarget t;
  if (!TargetForPort(GetPort(), &t)) return false;
  const int x = h - t.left, y = v - t.top;
  if (x < 0 || y < 0 || x >= t.width || y >= t.height) return false;
  BeginPixels(t);
  const UInt32 rgb = ReadPixel(t, x, y);
  auto wide = [](UInt32 byte) { return UInt16((byte & 0xFF) * 0x101); };
  *colour = {wide(rgb >> 16), wide(rgb >> 8), wide(rgb)};
  return true;
}

bool BitMapPixelIsBlack(const BitMap* bits, Point pt) {
  PixelTarget t;
  if (!bits || !TargetForBits(*bits, &t)) return false;
  const int x = pt.h - t.left, y = pt.v - t.top;
  if (x < 0 || y < 0 || x >= t.width || y >= t.height) return false;
  BeginPixels(t);
  return Luminance(ReadPixel(t, x, y)) < 128;
}

bool GetPattern(SInt16 id, Pattern* pat) {
  const std::vector<UInt8> bytes = GetResourceBytes(FourCC("PAT "), id);
  // sizeof does not read through pat, so a null pat still lets the caller ask whether the pattern
  // exists.
  if (bytes.size() != sizeof(pat->pat)) return false;
  if (pat) std::copy(bytes.begin(), bytes.end(), pat->pat);
  return true;
}

}  // namespace plat
