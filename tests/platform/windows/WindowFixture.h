#pragma once
// An 800 × 600 screen with no windows and no menus, the manual clock and an
// empty queue; helpers for mouse timelines and reading what was posted.

#include <gtest/gtest.h>

#include <vector>

#include "platform/clock/Ticks.h"
#include "platform/draw/Draw.h"
#include "platform/events/Events.h"
#include "platform/menus/Menus.h"
#include "platform/sound/Beep.h"
#include "platform/windows/Screens.h"
#include "platform/windows/Windows.h"

namespace wmtest {

using plat::Point;
using plat::Rect;

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::UseManualClock(true);
    plat::InitScreen(800, 600);
    plat::FlushEvents();
    plat::InitWindows();
    plat::InitMenus();
    plat::ResetBeepCount();
  }
  void TearDown() override {
    plat::ScriptMouse({});
    plat::InitWindows();
    plat::InitMenus();
    plat::FlushEvents();
    plat::DisposeScreen();
    plat::UseManualClock(false);
  }

  // A visible document window (close, zoom and size boxes) with that content.
  static plat::WindowRef Document(Rect content, const char* title = "Doc") {
    return plat::NewCWindow(&content, title, true, 8, plat::kWindowInFront, true, 0);
  }

  // The button held from `from` to `to` in `steps` moves, then released there.
  static std::vector<plat::MouseSample> Drag(Point from, Point to, int steps = 4) {
    std::vector<plat::MouseSample> samples;
    for (int i = 0; i <= steps; ++i)
      samples.push_back({{short(from.v + (to.v - from.v) * i / steps), short(from.h + (to.h - from.h) * i / steps)},
                         true});
    samples.push_back({to, false});
    return samples;
  }

  // Every event waiting, in order (update events the window manager answers
  // included), leaving the queue empty.
  static std::vector<plat::Event> Drain() {
    std::vector<plat::Event> all;
    plat::Event e;
    while (plat::ReceiveNextEvent(e, 0) && all.size() < 50) {
      all.push_back(e);
      // An update answered and not handled would come back: handle it.
      if (e.eventClass == plat::kEventClassWindow && e.kind == plat::kEventWindowUpdate) {
        auto* w = static_cast<plat::WindowRef>(e.window);
        plat::BeginUpdate(w);
        plat::EndUpdate(w);
      }
    }
    return all;
  }

  static bool Has(const std::vector<plat::Event>& events, plat::UInt32 kind, plat::WindowRef w) {
    for (const auto& e : events)
      if (e.eventClass == plat::kEventClassWindow && e.kind == kind && e.window == w) return true;
    return false;
  }

  static plat::UInt32 Px(int h, int v) { return plat::ScreenPixel(h, v).value_or(0xBADBAD); }

  static Rect Bounds(plat::WindowRef w, plat::WindowRegionCode code) {
    Rect r;
    plat::GetWindowBounds(w, code, &r);
    return r;
  }

  static plat::Region UpdateRgn(plat::WindowRef w) {
    plat::Region r;
    plat::GetWindowRegion(w, plat::kWindowUpdateRgn, &r);
    return r;
  }

  static bool UpdateRgnEmpty(plat::WindowRef w) {
    plat::Region r = UpdateRgn(w);
    return plat::EmptyRgn(&r);
  }

  static Point Center(Rect r) { return {short((r.top + r.bottom) / 2), short((r.left + r.right) / 2)}; }
};

}  // namespace wmtest
