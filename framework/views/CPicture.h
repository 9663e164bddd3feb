#pragma once
// A panorama that shows a picture: at its natural size, where the surface
// is the picture and scrolls, or scaled to the frame, where the surface is
// the frame and nothing scrolls.
//
// The pane gives up its picture when it goes, if it took it over: a picture
// made in memory is disposed of, a resource picture is handed back to the
// resource layer (made purgeable). A resource picture that was purgeable
// already is only borrowed.

#include "framework/views/CPanorama.h"
#include "platform/draw/Picture.h"

constexpr short kClassCPicture = 294;

class CPicture : public CPanorama {
 public:
  CPicture();
  CPicture(CView* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v,
           SizingOption hSizing, SizingOption vSizing);
  ~CPicture() override;

  void IPicture(CView* anEnclosure, CBureaucrat* aSupervisor, long aWidth, long aHeight, long h, long v,
                SizingOption aHSizing, SizingOption aVSizing);

  void* GetBasedOn(short classId) override;

  // Shows `pic` (null for none); the picture shown before is not given up.
  // The bounds become the picture's frame moved to (0, 0).
  virtual void SetMacPicture(plat::PicHandle pic);
  // Shows picture resource `resID`; raises resource-not-found when it is
  // missing and the picture error when its data is not a picture.
  virtual void UsePICT(short resID);
  virtual plat::PicHandle GetMacPicture() { return picture; }
  virtual void SetScaled(bool scaled);
  virtual bool GetScaled() { return scaled; }
  // The frame takes the bounds' place and size.
  virtual void FrameToBounds();

  void Draw(Rect* area) override;
  void ResizeFrame(Rect* delta) override;

 protected:
  plat::PicHandle picture = nullptr;
  bool scaled = false;
  bool isResource = false;
  bool release = false;  // the picture is given up with the pane

 private:
  // The picture's frame moved to (0, 0); empty without a picture.
  LongRect PictureBounds() const;
};
