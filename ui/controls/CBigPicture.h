#pragma once
// A picture pane that owns the picture it shows: it can take a picture over
// as it is, or take a copy and leave the caller's own alone, and hands out
// copies of what it shows.

#include "framework/views/CPicture.h"

class CBigPicture : public CPicture {
 public:
  using CPicture::CPicture;

  // Shows `pic` as it is, without copying, and gives up the picture shown
  // before. Null shows none.
  void SetNewPicture(plat::PicHandle pic);
  // Shows a copy of `pic`; the caller keeps its own. Null changes nothing.
  // Raises the platform's failure when the copy cannot be made.
  void SetPictureCopy(plat::PicHandle pic);
  // A copy of the picture shown, owned by the caller; null when none shows.
  [[nodiscard]] plat::PicHandle GetPictureCopy();

 private:
  static plat::PicHandle Duplicate(plat::PicHandle pic);
  void ReleasePicture();
};
