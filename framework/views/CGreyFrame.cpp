/*
 * Draws a drag outline by framing a region in xor mode, so framing the same region again erases
 * it. The visible flag has to match the screen, because Move, SetObjectRgn and the destructor use
 * it to decide whether an old outline must be erased. The private port is current only during a
 * call, after which the previous port is put back.
 */
#include "framework/views/CGreyFrame.h"

#include "framework/core/Failures.h"
#include "platform/draw/Draw.h"

CGreyFrame::CGreyFrame() {
  plat::GrafPtr previous = plat::GetPort();
  port = plat::CreateNewPort();
  FailNIL(port);
  plat::SetPort(port);
  plat::Region everywhere(plat::kWideOpenRect);
  plat::SetPortVisibleRegion(port, &everywhere);
  plat::SetClip(&everywhere);
  plat::PenNormal();
  plat::PenMode(plat::notPatXor);
  plat::PenPat(&plat::kGrayPattern);
  plat::SetPort(previous);
}

CGreyFrame::~CGreyFrame() {
  if (visible) Toggle();
  plat::DisposePort(port);
}

void CGreyFrame::FrameInOwnPort(plat::RgnHandle rgn) {
  plat::GrafPtr previous = plat::GetPort();
  plat::SetPort(port);
  plat::FrameRgn(rgn);
  plat::SetPort(previous);
}

void CGreyFrame::SetBounds(Rect* r) {
  plat::Region area(*r);
  plat::SetPortVisibleRegion(port, &area);
  plat::GrafPtr previous = plat::GetPort();
  plat::SetPort(port);
  plat::SetClip(&area);
  plat::SetPort(previous);
}

void CGreyFrame::Toggle() {
  FrameInOwnPort(&objectRgn);
  visible = !visible;
}

void CGreyFrame::Move(Point pt) {
  if (pt == mouseOffset) return;
  plat::Region moved = objectRgn;
  // With the offset at h 10 and pt at h 15 the region shifts by 5; pt then becomes the base for
  // the next move.
  plat::OffsetRgn(&moved, short(pt.h - mouseOffset.h), short(pt.v - mouseOffset.v));
  if (visible) {
    FrameInOwnPort(&objectRgn);
    FrameInOwnPort(&moved);
  }
  objectRgn = moved;
  mouseOffset = pt;
}

void CGreyFrame::SetObjectRgn(plat::RgnHandle rgn) {
  const bool wasVisible = visible;
  if (wasVisible) FrameInOwnPort(&objectRgn);
  objectRgn = *rgn;
  plat::OffsetRgn(&objectRgn, mouseOffset.h, mouseOffset.v);
  if (wasVisible) FrameInOwnPort(&objectRgn);
}
