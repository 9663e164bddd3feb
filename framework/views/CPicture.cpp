/*
 * Shows a picture as the surface of a panorama and tracks who has to give it up. UsePICT loads a
 * resource and hands it to SetMacPicture, which sets the ownership flags that the destructor later
 * acts on. SetScaled chooses whether the bounds follow the frame or the picture, ResizeFrame keeps
 * them on the frame while scaled, and Draw picks its target rectangle by the same choice.
 */
#include "framework/views/CPicture.h"

#include "framework/core/Allocation.h"
#include "framework/core/Failures.h"
#include "framework/views/ViewClassIds.h"
#include "platform/draw/Draw.h"

// At natural size a resize does not change the image, so a full redraw is needed only once
// SetScaled turns scaling on.
CPicture::CPicture() { redrawAllOnResize = false; }

CPicture::CPicture(CView* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v,
                   SizingOption hSizing, SizingOption vSizing)
    : CPanorama(enclosure, supervisor, width, height, h, v, hSizing, vSizing) {
  redrawAllOnResize = false;
}

CPicture::~CPicture() {
  if (picture && release) {
    if (isResource)
      plat::SetPicturePurgeable(picture, true);
    else
      plat::KillPicture(picture);
  }
  picture = nullptr;
}

void CPicture::IPicture(CView* anEnclosure, CBureaucrat* aSupervisor, long aWidth, long aHeight, long h, long v,
                        SizingOption aHSizing, SizingOption aVSizing) {
  IPanorama(anEnclosure, aSupervisor, aWidth, aHeight, h, v, aHSizing, aVSizing);
  picture = nullptr;
  scaled = isResource = release = false;
  redrawAllOnResize = false;
}

void* CPicture::GetBasedOn(short classId) { return classId == kClassCPicture ? this : CPanorama::GetBasedOn(classId); }

LongRect CPicture::PictureBounds() const {
  if (!picture) return LongRect{};
  const Rect f = plat::GetPictureFrame(picture);
  // A picture frame of 20, 30, 120, 230 gives 0, 0, 100, 200.
  return LongRect{0, 0, f.Height(), f.Width()};
}

void CPicture::SetMacPicture(plat::PicHandle pic) {
  picture = pic;
  LongRect r;
  if (pic) {
    release = true;
    r = PictureBounds();
    isResource = plat::IsResourcePicture(pic);
    if (!isResource)
      plat::SetPicturePurgeable(pic, false);
    else if (plat::PictureIsPurgeable(pic))
      release = false;  // the resource layer keeps it; the pane only borrows it
  } else {
    release = false;
    isResource = false;
  }
  SetBounds(&r);
}

void CPicture::UsePICT(short resID) {
  // A shortage while reading it answers null here rather than draw on the
  // memory reserve; the failure below reports it.
  const bool previous = SetAllocation(true);
  plat::PicHandle pic = plat::GetPicture(resID);
  // Put back before any failure is raised, so the setting does not leak out of this method.
  SetAllocation(previous);
  if (!pic) FailOSErr(plat::QDError() != plat::noErr ? plat::QDError() : kFailResNotFound);
  SetMacPicture(pic);
}

void CPicture::SetScaled(bool isScaled) {
  scaled = isScaled;
  redrawAllOnResize = isScaled;
  if (scaled) {
    // The position must match the frame's corner, because the frame itself becomes the whole
    // surface.
    position = LongPt{frame.top, frame.left};
    SetBounds(&frame);
  } else {
    LongRect r = PictureBounds();
    SetBounds(&r);
    // The position stays the same; the call is made for its side effect of calibrating the scroll
    // pane.
    SetPosition(&position);
  }
}

void CPicture::ResizeFrame(Rect* delta) {
  CPanorama::ResizeFrame(delta);
  // Must follow the inherited resize, which gives the frame its new edges.
  if (scaled) SetBounds(&frame);
}

void CPicture::FrameToBounds() {
  // Copies units straight into pixels, which holds while both scales are 1.
  frame = bounds;
  width = long(bounds.right) - bounds.left;
  height = long(bounds.bottom) - bounds.top;
  CalcAperture();
}

void CPicture::Draw(Rect*) {
  if (!picture) {
    Rect r;
    LongToQDRect(&aperture, &r);
    plat::EraseRect(&r);
    return;
  }
  // A resource picture stays put while it is drawn, then goes back to the
  // state it was in.
  const bool wasPurgeable = isResource && plat::PictureIsPurgeable(picture);
  if (wasPurgeable) plat::SetPicturePurgeable(picture, false);
  Rect dst;
  // At natural size the target is the whole picture, even when the frame shows only part of it.
  LongToQDRect(scaled ? &frame : &bounds, &dst);
  plat::DrawPicture(picture, &dst);
  if (wasPurgeable) plat::SetPicturePurgeable(picture, true);
}
