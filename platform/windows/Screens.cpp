#include "platform/windows/Screens.h"

#include "platform/draw/GrafPort.h"

namespace plat {
namespace {

GDevice gMain;
Region gGray;

}  // namespace

// The screen may be made again at another size, so each call reads it afresh.
GDHandle GetMainDevice() {
  if (!ScreenExists()) return nullptr;
  gMain.gdRect = ScreenBounds();
  gMain.pixelSize = GetScreenDepth();
  return &gMain;
}

GDHandle GetDeviceList() { return GetMainDevice(); }

GDHandle GetNextDevice(GDHandle device) { return device ? device->next : nullptr; }

bool TestDeviceAttribute(GDHandle device, SInt16 attribute) {
  if (!device) return false;
  switch (attribute) {
    case screenDevice:
      return true;
    case mainScreen:
      return device->mainScreen;
    case screenActive:
      return device->active;
    default:
      return false;
  }
}

RgnHandle GetGrayRgn() {
  Rect desk = ScreenBounds();
  if (!desk.Empty()) desk.top = SInt16(desk.top + GetMBarHeight());
  RectRgn(&gGray, &desk);
  return &gGray;
}

}  // namespace plat
