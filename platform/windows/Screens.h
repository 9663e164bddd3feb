#pragma once
// The screens the windows lie on. There is one, the emulated screen, but
// callers walk a list as they would over several: the framework picks the
// screen a window overlaps most when it zooms.

#include "platform/draw/Region.h"
#include "platform/draw/Screen.h"
#include "platform/types.h"

namespace plat {

struct GDevice {
  Rect gdRect;            // global coordinates
  SInt16 pixelSize = 32;
  bool active = true;
  bool mainScreen = true;  // the one with the menu bar
  GDevice* next = nullptr;
};
using GDHandle = GDevice*;

// Device attribute numbers for TestDeviceAttribute.
enum : SInt16 {
  screenDevice = 0,
  mainScreen = 11,
  screenActive = 15,
};

// Null when there is no screen.
GDHandle GetMainDevice();
GDHandle GetDeviceList();
GDHandle GetNextDevice(GDHandle device);
bool TestDeviceAttribute(GDHandle device, SInt16 attribute);

// The desktop: every screen minus the menu bar. The region is the layer's;
// callers copy it.
RgnHandle GetGrayRgn();

}  // namespace plat
