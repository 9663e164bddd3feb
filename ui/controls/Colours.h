#pragma once
// Colour values, their lighter and darker shades, colour tests, HTML
// colour text and the colour index of a pixel in packed pixel data.
// Components run from 0 to 65,535.

#include "framework/core/Toolbox.h"

void SetColourVal(RGBColor* dst, const RGBColor* src);
void SetColourVal(RGBColor* dst, unsigned short red, unsigned short green, unsigned short blue);
bool EqualColour(const RGBColor* a, const RGBColor* b);

// Dark enough for light text on it: any component at 32,766 or below.
bool IsBlackRGB(const RGBColor* c);
bool IsWhiteRGB(const RGBColor* c);

// The component moved by `change`, kept within 0 to 65,535.
unsigned short ShadeComponent(unsigned short component, long change);
void ShiftColourBy(const RGBColor* src, RGBColor* dst, long change);
// One shade lighter or darker: 16,896 on each component.
void ShiftColour(const RGBColor* src, RGBColor* dst, bool lighter);
constexpr long kColourShift = 16896;

void RGBForeColor(unsigned short red, unsigned short green, unsigned short blue);
void RGBBackColor(unsigned short red, unsigned short green, unsigned short blue);

// Six lower-case hexadecimal digits and a terminating 0 in `out` (7 bytes):
// the high byte of red, green and blue, as HTML colours are written.
void RGBColorToHex(const RGBColor* c, char* out);

// The colour index of pixel (pt.h, pt.v) of packed rows `rowWidth` pixels
// wide at `depth` bits a pixel: below 8 several pixels share a byte, the
// first in the high bits; above 8 a pixel is depth / 8 bytes, most
// significant first. 0 when the pixel lies beyond `length` bytes.
unsigned long GetPixColourIndex(const unsigned char* data, long length, Point pt, long rowWidth, short depth);
