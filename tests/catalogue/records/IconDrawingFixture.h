#pragma once
// A small screen with a port of its own for a records fixture, and the
// pixels a drawing leaves in the 32 by 32 square at its top left.

#include <functional>
#include <vector>

#include "platform/draw/Draw.h"

namespace recordstest {

template <class Base>
class IconDrawingTest : public Base {
 protected:
  void SetUp() override {
    Base::SetUp();
    plat::InitScreen(64, 64);
    port = plat::CreateNewPort();
    plat::SetPort(port);
  }
  void TearDown() override {
    plat::DisposePort(port);
    plat::DisposeScreen();
    Base::TearDown();
  }
  // The screen after `draw` on a white page.
  std::vector<plat::UInt32> Drawn(const std::function<void(const Rect*)>& draw) {
    const Rect all = plat::ScreenBounds();
    plat::EraseRect(&all);
    const Rect r = {0, 0, 32, 32};
    draw(&r);
    std::vector<plat::UInt32> pixels;
    for (short v = 0; v < 32; ++v)
      for (short h = 0; h < 32; ++h) pixels.push_back(plat::ScreenPixel(h, v).value_or(0xBADBAD));
    return pixels;
  }
  plat::GrafPtr port = nullptr;
};

}  // namespace recordstest
