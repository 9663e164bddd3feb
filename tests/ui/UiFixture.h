#pragma once
// Real windows on an 800 × 600 screen for the controls and dialogs, with
// colour drawing on, and helpers to read the screen in a window's
// coordinates.

#include <gtest/gtest.h>

#include "framework/app/AppGlobals.h"
#include "framework/windows/CWindow.h"
#include "platform/draw/Draw.h"
#include "tests/framework/windows/WindowsFixture.h"

namespace uitest {

constexpr plat::UInt32 kWhite = 0xFFFFFF;
constexpr plat::UInt32 kBlack = 0x000000;
constexpr plat::UInt32 kPanel = 0xF0ECE9;
// The panel grey a shade lighter (clamped) and a shade darker.
constexpr plat::UInt32 kPanelLight = 0xFFFFFF;
constexpr plat::UInt32 kPanelDark = 0xAEAAA7;
constexpr plat::UInt32 kDialogGreyPx = 0xEEEEEE;

class UiTest : public wintest::WindowsTest {
 protected:
  static constexpr Rect kContent{100, 100, 400, 500};

  // A plain document window at kContent, shown, in front and cleaned white.
  CWindow* PlainWindow() {
    CWindow* w = Window("plain", kContent);
    Clean(w);
    return w;
  }
  // Erases the content white and forgets what waits to be drawn.
  static void Clean(CWindow* w) {
    w->Prepare();
    plat::SetOrigin(0, 0);
    const RGBColor white{0xFFFF, 0xFFFF, 0xFFFF};
    plat::RGBBackColor(&white);
    const Rect all{0, 0, 1000, 1000};
    plat::ClipRect(&all);
    plat::EraseRect(&all);
    plat::ValidRect(&all);
  }
  // The screen pixel at a point of the window's content.
 public:
  static plat::UInt32 Px(CWindow* w, int h, int v) {
    const Rect c = Bounds(w);
    return plat::ScreenPixel(c.left + h, c.top + v).value_or(0xBADBAD);
  }
};

}  // namespace uitest
