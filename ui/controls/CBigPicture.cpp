/*
 * Keeps one picture handle for the pane, swapped through SetNewPicture and given up in
 * ReleasePicture according to where it came from.
 */
#include "ui/controls/CBigPicture.h"

#include "framework/core/Failures.h"
#include "platform/memory/Memory.h"

plat::PicHandle CBigPicture::Duplicate(plat::PicHandle pic) {
  const plat::Size size = plat::GetHandleSize(pic);
  plat::PicHandle copy = size > 0 ? plat::NewPictureFromBytes(*pic, std::size_t(size)) : nullptr;
  if (!copy) FailOSErr(plat::QDError() != plat::noErr ? plat::QDError() : short(plat::memFullErr));
  return copy;
}

void CBigPicture::ReleasePicture() {
  if (picture && release) {
    // A resource picture belongs to the Resource Manager, so it is made purgeable rather than
    // killed.
    if (isResource)
      plat::SetPicturePurgeable(picture, true);
    else
      plat::KillPicture(picture);
  }
  picture = nullptr;
  release = false;
}

void CBigPicture::SetNewPicture(plat::PicHandle pic) {
  // Without this, the release below would give up the very picture about to be shown.
  if (pic == picture) return;
  ReleasePicture();
  SetMacPicture(pic);
  Refresh();
}

void CBigPicture::SetPictureCopy(plat::PicHandle pic) {
  if (!pic) return;
  SetNewPicture(Duplicate(pic));
}

plat::PicHandle CBigPicture::GetPictureCopy() { return picture ? Duplicate(picture) : nullptr; }
