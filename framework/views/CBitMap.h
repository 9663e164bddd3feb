#pragma once
// An off-screen one-bit image, with or without a port of its own. A pane
// draws into it (BeginDrawing, EndDrawing), copies between it and the
// current port with 32-bit rectangles, and tests single pixels to hit-test
// irregular shapes.

#include "framework/core/CObject.h"
#include "framework/core/LongGeometry.h"
#include "framework/core/Toolbox.h"
#include "platform/draw/GrafPort.h"
#include "platform/draw/Region.h"

class CBitMap : public CObject {
 public:
  // Empty: no bits, no port.
  CBitMap() = default;
  // Cleared bits, rows rounded up to whole 16-bit words. Raises out of
  // memory when the bits or the port cannot be had.
  CBitMap(short width, short height, bool makePort);
  CBitMap(const CBitMap&) = delete;
  CBitMap& operator=(const CBitMap&) = delete;
  ~CBitMap() override;

  void IBitMap(short width, short height, bool makePort);

  virtual void* GetBasedOn(short classId);
  virtual void GetBounds(LongRect* r);
  // Moves the bounds so their top-left is (v, h), keeping their size.
  virtual void SetBoundsOrigin(short h, short v);
  virtual void SetXferMode(short mode) { xferMode = mode; }
  virtual short GetXferMode() { return xferMode; }
  // False outside the bounds; the right and bottom edges are outside.
  virtual bool PixelIsBlack(LongPt* pt);
  // From the current port into the bit map, and back. Both rectangles are
  // in the prepared pane's frame coordinates; `mask` may be null.
  virtual void CopyTo(LongRect* src, LongRect* dst, plat::RgnHandle mask);
  virtual void CopyFrom(LongRect* src, LongRect* dst, plat::RgnHandle mask);
  // Drawing in the current port goes into the image until EndDrawing.
  virtual void BeginDrawing();
  virtual void EndDrawing();

  const plat::BitMap& GetBits() const { return bits; }
  plat::GrafPtr GetPort() const { return port; }

 private:
  void Release();

  plat::GrafPtr port = nullptr;       // owned
  plat::GrafPtr savedPort = nullptr;  // not owned
  Handle block = nullptr;             // owned: the bits
  plat::BitMap bits;
  plat::BitMap savedBits;
  short xferMode = 0;
};
