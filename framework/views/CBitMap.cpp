/*
 * Keeps a one-bit image in a locked memory block and moves pixels between it and the current port.
 * Drawing is redirected either by switching to the image's own port or, without one, by swapping
 * the current port's bit map. BeginDrawing and EndDrawing must therefore be paired, and not
 * nested, because there is one saved state.
 */
#include "framework/views/CBitMap.h"

#include <cstring>

#include "framework/core/Allocation.h"
#include "framework/core/Failures.h"
#include "framework/views/CPane.h"
#include "framework/views/ViewClassIds.h"
#include "platform/draw/Images.h"
#include "platform/memory/Memory.h"

namespace {

// Rectangles in the prepared pane's frame coordinates become port
// coordinates; with no pane prepared they are taken as they stand.
void ToPort(LongRect* r, Rect* out) {
  auto* pane = CView::cPreparedView ? static_cast<CPane*>(CView::cPreparedView->GetBasedOn(kClassCPane)) : nullptr;
  if (pane)
    pane->FrameToQDR(r, out);
  else
    LongToQDRect(r, out);
}

}  // namespace

CBitMap::CBitMap(short width, short height, bool makePort) { IBitMap(width, height, makePort); }

CBitMap::~CBitMap() { Release(); }

void CBitMap::Release() {
  // The port goes first because it draws into the block freed below.
  if (port) plat::DisposePort(port);
  port = nullptr;
  if (block) plat::DisposeHandle(block);
  block = nullptr;
  bits = plat::BitMap{};
}

void CBitMap::IBitMap(short width, short height, bool makePort) {
  Release();
  const long rowBytes = plat::BitMapRowBytes(width, 1);
  const long size = rowBytes * (height > 0 ? height : 0);
  // An empty image still asks for one byte, so a null handle always means a failed allocation.
  Handle h = NewHandleCanFail(size > 0 ? size : 1);
  FailNIL(h);
  // `bits.baseAddr` keeps the raw address, so the block must not move while the image exists.
  plat::HLock(h);
  std::memset(*h, 0, std::size_t(size > 0 ? size : 1));
  block = h;
  bits.baseAddr = *h;
  bits.rowBytes = plat::SInt32(rowBytes);
  bits.bounds = Rect{0, 0, height, width};
  bits.pixelSize = 1;
  xferMode = 0;
  if (makePort) {
    plat::GrafPtr previous = plat::GetPort();
    port = plat::CreatePortForBits(&bits);
    FailNIL(port);
    // Puts the caller's port back, whichever one creation left current.
    plat::SetPort(previous);
    CView::ForceNextPrepare();
  }
}

void* CBitMap::GetBasedOn(short classId) { return classId == kClassCBitMap ? this : nullptr; }

void CBitMap::GetBounds(LongRect* r) { QDToLongRect(&bits.bounds, r); }

void CBitMap::SetBoundsOrigin(short h, short v) {
  const int w = bits.bounds.Width(), ht = bits.bounds.Height();
  // Rect takes top, left, bottom, right: moving a 32 by 8 image to h 10, v 20 gives {20, 10, 28,
  // 42}.
  bits.bounds = Rect{v, h, short(v + ht), short(h + w)};
  if (port) {
    port->portBits.bounds = bits.bounds;
    port->portRect = bits.bounds;
    port->visRgn = plat::Region(bits.bounds);
  }
}

bool CBitMap::PixelIsBlack(LongPt* pt) {
  if (!bits.baseAddr) return false;
  LongRect bounds;
  GetBounds(&bounds);
  if (!PtInLongRect(pt, &bounds)) return false;
  const long column = pt->h - bounds.left, row = pt->v - bounds.top;
  // With 4 bytes a row, column 5 of row 2 is bit 5 + 2 * 32 = 69: byte 8, mask 0x80 >> 5 = 0x04.
  const long bit = column + row * bits.rowBytes * 8;
  const auto byte = static_cast<unsigned char>(bits.baseAddr[bit / 8]);
  return (byte & (0x80 >> (bit % 8))) != 0;
}

void CBitMap::CopyTo(LongRect* src, LongRect* dst, plat::RgnHandle mask) {
  plat::GrafPtr current = plat::GetPort();
  if (!current || !bits.baseAddr) return;
  Rect s, d;
  ToPort(src, &s);
  ToPort(dst, &d);
  plat::CopyBits(plat::GetPortBitMapForCopyBits(current), &bits, &s, &d, xferMode, mask);
}

void CBitMap::CopyFrom(LongRect* src, LongRect* dst, plat::RgnHandle mask) {
  plat::GrafPtr current = plat::GetPort();
  if (!current || !bits.baseAddr) return;
  Rect s, d;
  ToPort(src, &s);
  ToPort(dst, &d);
  plat::CopyBits(&bits, plat::GetPortBitMapForCopyBits(current), &s, &d, xferMode, mask);
}

void CBitMap::BeginDrawing() {
  if (port) {
    savedPort = plat::GetPort();
    plat::SetPort(port);
    return;
  }
  plat::GrafPtr current = plat::GetPort();
  if (!current) return;
  savedBits = current->portBits;
  plat::SetPortBits(&bits);
}

void CBitMap::EndDrawing() {
  if (port) {
    plat::SetPort(savedPort);
    savedPort = nullptr;
    return;
  }
  // The saved bit map goes into whichever port is current now, so the caller must not change ports
  // between the two calls.
  if (plat::GetPort()) plat::SetPortBits(&savedBits);
}
