#pragma once
// An off-screen colour picture to draw into and read pixels back from.
// Without colour drawing it is a plain one-bit bit map.

#include "framework/views/CBitMap.h"
#include "platform/draw/GrafPort.h"

class CColBitMap : public CBitMap {
 public:
  CColBitMap(short width, short height);
  ~CColBitMap() override;

  void BeginDrawing() override;
  void EndDrawing() override;
  void GetBounds(LongRect* r) override;

  // The depth the colour indexes count in: 8 with colour, else 1.
  short GetPixDepth() const { return world ? 8 : 1; }
  // Rows padded to 16 pixels: ((width + 15) / 16) × depth × 2 bytes.
  long GetRowBytes() const { return rowBytes; }
  // The index of the pixel's colour in the table of the map's depth; 0
  // without colour or outside the map.
  short GetPixelIndex(Point pt);
  // That index's colour; black without colour.
  void GetPixelColour(Point pt, RGBColor* colour);

 private:
  plat::GWorldPtr world = nullptr;  // owned
  plat::GrafPtr saved = nullptr;
  long rowBytes = 0;
  short width = 0;
  short height = 0;
};
