#pragma once
// A window on an 800 × 600 screen holding one text engine, with the manual
// clock and an empty queue; helpers that press keys and click as a user would.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock/Ticks.h"
#include "platform/clipboard/Scrap.h"
#include "platform/controls/Controls.h"
#include "platform/draw/Draw.h"
#include "platform/events/Events.h"
#include "platform/text/TextEngine.h"
#include "platform/text/Utf8.h"
#include "platform/windows/Windows.h"

namespace texttest {

using namespace plat;

// Keys as the host posts them: the character and the virtual key code.
struct Key {
  UInt32 character = 0;
  UInt32 keyCode = 0;
};
constexpr Key kLeft{0x1C, 0x7B}, kRight{0x1D, 0x7C}, kUp{0x1E, 0x7E}, kDown{0x1F, 0x7D};
constexpr Key kBackspace{0x08, 0x33}, kForwardDelete{0x7F, 0x75}, kReturn{0x0D, 0x24}, kTab{0x09, 0x30};

// The window's content starts here on the screen.
constexpr SInt16 kWindowLeft = 100, kWindowTop = 100;

class TextEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseManualClock(true);
    InitScreen(800, 600);
    FlushEvents();
    InitWindows();
    ClearCurrentScrap();
    const Rect content{kWindowTop, kWindowLeft, kWindowTop + 400, kWindowLeft + 500};
    window = NewCWindow(&content, "Text", true, 4, kWindowInFront, false, 0);
  }
  void TearDown() override {
    engine.reset();
    ScriptMouse({});
    InitWindows();
    FlushEvents();
    DisposeScreen();
    UseManualClock(false);
  }

  TextEngine& Make(TextFrameOptions options = kTextWrapAtViewEdge, Rect frame = {10, 10, 210, 310}) {
    engine.reset();
    EXPECT_EQ(TextEngine::Create(window, frame, options, &engine), noErr);
    return *engine;
  }

  bool Press(Key key, UInt32 modifiers = 0) {
    Event e;
    e.eventClass = kEventClassKeyboard;
    e.kind = kEventRawKeyDown;
    e.character = key.character;
    e.keyCode = key.keyCode;
    e.modifiers = modifiers;
    return engine->HandleKey(e);
  }
  // One key-down a code point, as the host posts typed text.
  void Type(std::string_view utf8) {
    std::size_t pos = 0;
    while (pos < utf8.size()) {
      const UInt32 c = DecodeUtf8(utf8, &pos);
      EXPECT_TRUE(Press({c, 0})) << c;
    }
  }

  // A mouse-down at a point of the window's port; the live mouse follows
  // `then` (each sample in the window's coordinates too).
  bool ClickAt(Point local, UInt32 modifiers = 0, UInt16 clicks = 1, std::vector<MouseSample> then = {}) {
    if (then.empty()) then.push_back({local, false, modifiers});
    for (MouseSample& s : then) s.where = Global(s.where);
    ScriptMouse(then);
    Event e;
    e.eventClass = kEventClassMouse;
    e.kind = kEventMouseDown;
    e.where = Global(local);
    e.modifiers = modifiers;
    e.clickCount = clicks;
    return engine->Click(e);
  }
  static Point Global(Point local) { return {SInt16(local.v + kWindowTop), SInt16(local.h + kWindowLeft)}; }

  // The window point of an offset's left edge, halfway down its line.
  Point PointOf(TextOffset offset) const {
    TextPoint pt;
    EXPECT_EQ(engine->OffsetToPoint(offset, &pt), noErr);
    SInt32 height = 0;
    EXPECT_EQ(engine->GetLineHeight(engine->LineOfOffset(offset), &height), noErr);
    return {SInt16(pt.v - height / 3), SInt16(pt.h)};
  }

  std::pair<TextOffset, TextOffset> Selection() const {
    TextOffset s = 0, e = 0;
    engine->GetSelection(&s, &e);
    return {s, e};
  }

  static UInt32 Px(int h, int v) { return ScreenPixel(h + kWindowLeft, v + kWindowTop).value_or(0xBADBAD); }
  // Pixels of a window rectangle darker than mid grey.
  static int DarkPixels(Rect r) {
    int n = 0;
    for (int v = r.top; v < r.bottom; ++v)
      for (int h = r.left; h < r.right; ++h) {
        const UInt32 p = Px(h, v);
        if (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 0x60) ++n;
      }
    return n;
  }
  static int PixelsOf(Rect r, UInt32 colour) {
    int n = 0;
    for (int v = r.top; v < r.bottom; ++v)
      for (int h = r.left; h < r.right; ++h) n += Px(h, v) == colour;
    return n;
  }

  WindowRef window = nullptr;
  std::unique_ptr<TextEngine> engine;
};

}  // namespace texttest
