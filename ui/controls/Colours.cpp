/*
 * Compares, shades, sets and converts colours of three 16-bit components, and reads one pixel's
 * index out of packed rows. ShiftColour hands a signed step to ShiftColourBy, which clamps each
 * component through ShadeComponent. Nothing is remembered here; the two setters change the current
 * port's colours.
 */
#include "ui/controls/Colours.h"

#include <algorithm>

#include "platform/draw/GrafPort.h"

namespace {
constexpr long kMaxComponent = 65535;
constexpr unsigned short kDarkLimit = 32766;
}  // namespace

void SetColourVal(RGBColor* dst, const RGBColor* src) { *dst = *src; }

void SetColourVal(RGBColor* dst, unsigned short red, unsigned short green, unsigned short blue) {
  *dst = RGBColor{red, green, blue};
}

bool EqualColour(const RGBColor* a, const RGBColor* b) { return *a == *b; }

// One low component is enough: pure red (65535, 0, 0) passes, a grey of 32767 does not.
bool IsBlackRGB(const RGBColor* c) { return c->red <= kDarkLimit || c->green <= kDarkLimit || c->blue <= kDarkLimit; }

bool IsWhiteRGB(const RGBColor* c) {
  return c->red == kMaxComponent && c->green == kMaxComponent && c->blue == kMaxComponent;
}

unsigned short ShadeComponent(unsigned short component, long change) {
  return static_cast<unsigned short>(std::clamp(long(component) + change, 0L, kMaxComponent));
}

// Clamping loses the way back: 60000 lightened by 16896 gives 65535, and darkening that gives
// 48639.
void ShiftColourBy(const RGBColor* src, RGBColor* dst, long change) {
  const RGBColor s = *src;
  *dst = RGBColor{ShadeComponent(s.red, change), ShadeComponent(s.green, change), ShadeComponent(s.blue, change)};
}

void ShiftColour(const RGBColor* src, RGBColor* dst, bool lighter) {
  ShiftColourBy(src, dst, lighter ? kColourShift : -kColourShift);
}

void RGBForeColor(unsigned short red, unsigned short green, unsigned short blue) {
  const RGBColor c{red, green, blue};
  plat::RGBForeColor(&c);
}

void RGBBackColor(unsigned short red, unsigned short green, unsigned short blue) {
  const RGBColor c{red, green, blue};
  plat::RGBBackColor(&c);
}

void RGBColorToHex(const RGBColor* c, char* out) {
  static constexpr char kDigits[] = "0123456789abcdef";
  const unsigned short parts[] = {c->red, c->green, c->blue};
  for (int i = 0; i < 3; ++i) {
    // The low byte is dropped, not rounded: 0x80FF becomes "80".
    const unsigned high = parts[i] >> 8;
    out[2 * i] = kDigits[high >> 4];
    out[2 * i + 1] = kDigits[high & 0xF];
  }
  out[6] = 0;
}

unsigned long GetPixColourIndex(const unsigned char* data, long length, Point pt, long rowWidth, short depth) {
  if (!data || depth <= 0 || pt.h < 0 || pt.v < 0) return 0;
  const long long bit = (static_cast<long long>(rowWidth) * pt.v + pt.h) * depth;
  const long long at = bit / 8;
  // At depth 2, column 5 of row 0 is bit 10: byte 1, k 1, shift 4. The column alone picks the
  // place within the byte, so rows must start on byte boundaries.
  if (depth < 8) {
    if (at >= length) return 0;
    const int perByte = 8 / depth;
    const int k = pt.h % perByte;
    const int shift = (perByte - k - 1) * depth;
    return (data[at] >> shift) & ((1u << depth) - 1);
  }
  const int bytes = depth / 8;
  if (at + bytes > length) return 0;
  unsigned long value = 0;
  for (int i = 0; i < bytes; ++i) value = (value << 8) | data[at + i];
  return value;
}
