#pragma once
// The small value types of the drawing service: patterns, transfer modes,
// text faces, pen state, font metrics and the bit-map record that both
// one-bit images and colour pixel maps are described by.

#include "platform/types.h"

namespace plat {

// An 8×8 one-bit tile, one byte a row, most significant bit leftmost; a set
// bit draws in the foreground colour. Tiles are aligned to the pixels of the
// image drawn into, so two panes side by side show one seamless grey.
struct Pattern {
  UInt8 pat[8] = {};
  friend bool operator==(const Pattern&, const Pattern&) = default;
};

inline constexpr Pattern kBlackPattern{{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};
inline constexpr Pattern kWhitePattern{{0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}};
inline constexpr Pattern kGrayPattern{{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}};
inline constexpr Pattern kLightGrayPattern{{0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22}};
inline constexpr Pattern kDarkGrayPattern{{0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD}};

// Transfer modes. 0–7 take their ink from a source image (copies, text),
// 8–15 from a pattern (pens, fills); within each group the low two bits
// choose copy, or, xor or bic and bit 2 inverts the ink first.
enum TransferMode : SInt16 {
  srcCopy = 0,
  srcOr = 1,
  srcXor = 2,
  srcBic = 3,
  notSrcCopy = 4,
  notSrcOr = 5,
  notSrcXor = 6,
  notSrcBic = 7,
  patCopy = 8,
  patOr = 9,
  patXor = 10,
  patBic = 11,
  notPatCopy = 12,
  notPatOr = 13,
  // With the grey pattern this is the moving outline of drags and resizes:
  // drawn twice in the same place it leaves no trace.
  notPatXor = 14,
  notPatBic = 15,
  // Each colour channel becomes the larger of the destination's and the
  // ink's. With a light grey ink this lays the veil over disabled panes:
  // dark marks lighten to the grey, light areas stay as they are.
  addMax = 37,
  patAddMax = 45,
  // Swaps the background colour with the highlight colour where the ink is set.
  hilite = 50,
};

// The selection colour that highlight mode swaps with the background.
constexpr UInt32 kHiliteColor = 0xB4D5FE;

// Text faces, combined as bits.
using Style = UInt8;
enum StyleItem : Style {
  normal = 0,
  bold = 1,
  italic = 2,
  underline = 4,
  outline = 8,
  shadow = 16,
  condense = 32,
  extend = 64,
};

struct PenState {
  Point pnLoc;
  Point pnSize{1, 1};  // v is the height, h the width
  SInt16 pnMode = patCopy;
  Pattern pnPat = kBlackPattern;
  friend bool operator==(const PenState&, const PenState&) = default;
};

struct FontInfo {
  SInt16 ascent = 0;
  SInt16 descent = 0;
  SInt16 widMax = 0;
  SInt16 leading = 0;
};

// An image in memory. `bounds` gives the local coordinates of its pixels:
// the top-left pixel is (bounds.top, bounds.left).
//  - pixelSize 1: one bit a pixel, most significant bit leftmost, 1 = black;
//    rowBytes is even.
//  - pixelSize 32: one 32-bit word a pixel in the machine's byte order,
//    0x00RRGGBB, as the screen keeps them.
struct BitMap {
  Ptr baseAddr = nullptr;
  SInt32 rowBytes = 0;
  Rect bounds;
  SInt16 pixelSize = 1;
};

// The row bytes an image of that width needs: a one-bit row is rounded up
// to whole 16-bit words (17 pixels take 4 bytes), a 32-bit row is 4 a pixel.
SInt32 BitMapRowBytes(int width, int pixelSize);

// The local coordinates that cover everything a 16-bit port can address:
// the clip of a port that nothing has restricted yet.
constexpr Rect kWideOpenRect{-32768, -32768, 32767, 32767};

}  // namespace plat
