#pragma once
// Moving pixels between images: bit maps, off-screen worlds and the screen.

#include "platform/draw/DrawTypes.h"
#include "platform/draw/Region.h"

namespace plat {

// Copies srcRect of one image onto dstRect of another (each in its own
// image's local coordinates), scaling when the sizes differ. Only pixels
// inside the optional mask region (destination coordinates) change, and,
// when the destination is the current port's image, only those inside the
// port's drawing area.
// One-bit sources are coloured with the current port's foreground (set
// bits) and background (clear bits). Colour sources count every pixel but
// white as ink for the or, xor and bic modes. Source and destination may be
// the same image and overlap.
void CopyBits(const BitMap* srcBits, const BitMap* dstBits, const Rect* srcRect, const Rect* dstRect, SInt16 mode,
              RgnHandle maskRgn);

// Moves the pixels inside `r` of the current port by (dh, dv), within the
// port's drawing area; what is uncovered is erased to the background colour
// and, when updateRgn is given, returned in it (local coordinates).
void ScrollRect(const Rect* r, SInt16 dh, SInt16 dv, RgnHandle updateRgn);

// Whether the pixel at local (h, v) of the current port is black (a dark
// colour on a colour image); false outside the image.
bool GetPixel(SInt16 h, SInt16 v);
// The colour of the pixel at local (h, v) of the current port; false
// (and the colour left alone) outside the image.
bool GetCPixel(SInt16 h, SInt16 v, RGBColor* colour);
// The same for a bit map; points on or past the right and bottom edges of
// the bounds lie outside.
bool BitMapPixelIsBlack(const BitMap* bits, Point pt);

// The pattern kept as resource "PAT " `id` (8 bytes): false when missing
// or of another length.
bool GetPattern(SInt16 id, Pattern* pat);

}  // namespace plat
