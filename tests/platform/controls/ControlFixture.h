#pragma once
// The drawing tests' white screen and port, with the manual clock, for the
// control tests. Screen ports map local to global one to one.

#include <gtest/gtest.h>

#include <cstring>

#include "platform/clock/Ticks.h"
#include "platform/controls/Controls.h"
#include "platform/events/Events.h"
#include "tests/platform/draw/DrawFixture.h"

namespace controltest {

using drawtest::kBlack;
using drawtest::kWhite;

class ControlTest : public drawtest::DrawTest {
 protected:
  void SetUp() override {
    plat::UseManualClock(true);
    DrawTest::SetUp();
  }
  void TearDown() override {
    plat::ScriptMouse({});
    plat::KillControls(port);
    DrawTest::TearDown();
    plat::UseManualClock(false);
  }

  plat::ControlRef Make(plat::Rect r, plat::SInt16 procID, plat::SInt16 value = 0, plat::SInt16 min = 0,
                        plat::SInt16 max = 1, const char* title = "") {
    plat::Str255 t;
    t[0] = static_cast<unsigned char>(std::strlen(title));
    std::memcpy(t + 1, title, t[0]);
    return plat::NewControl(port, &r, t, true, value, min, max, procID, 0);
  }

  // How many pixels of `r` are darker than mid grey.
  static int DarkPixels(plat::Rect r) {
    int n = 0;
    for (int v = r.top; v < r.bottom; ++v)
      for (int h = r.left; h < r.right; ++h) {
        const plat::UInt32 p = Px(h, v);
        if (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 0x60) ++n;
      }
    return n;
  }
  static plat::MouseSample Down(plat::SInt16 h, plat::SInt16 v) { return {{v, h}, true}; }
  static plat::MouseSample Up(plat::SInt16 h, plat::SInt16 v) { return {{v, h}, false}; }
};

}  // namespace controltest
