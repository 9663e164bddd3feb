/*
 * Checks the small helpers between the framework and the platform: window kinds and order, the key
 * map, fonts, icons, picture frames, release helpers and drawing with long coordinates. The
 * fixture sets up a small screen and empties the resources and the event queue, since tests share
 * them. Drawing is checked by reading screen pixels back through Black, which turns window
 * coordinates into screen ones. Helpers that fail by throwing are run through CodeOf, which turns
 * the failure into a code to compare.
 */
#include <gtest/gtest.h>

#include "framework/core/Allocation.h"
#include "framework/core/PlatformHelpers.h"
#include "framework/views/CPane.h"
#include "framework/views/LongDrawing.h"
#include "platform/draw/Draw.h"
#include "platform/draw/Picture.h"
#include "platform/events/Events.h"
#include "platform/memory/Memory.h"
#include "platform/resources/Resource.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "platform/windows/Windows.h"
#include "tests/framework/core/FailureCode.h"

namespace platform_helpers_test {

class PlatformHelpers : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::InitScreen(400, 300);
    plat::InitWindows();
    plat::ClearResources();
    plat::FlushEvents();
  }
  void TearDown() override {
    plat::FlushEvents();
    plat::ClearResources();
    plat::InitWindows();
    plat::DisposeScreen();
  }
  // The mask drops the top byte and leaves the colour. A position without a pixel counts as white,
  // so it can never pass for black.
  static bool Black(int h, int v) { return (plat::ScreenPixel(h, v).value_or(0xFFFFFF) & 0xFFFFFF) == 0; }
  // A pixel of the window's content, in its local coordinates.
  static bool Black(plat::WindowRef w, int h, int v) {
    Rect content;
    GetWindowContentRect(w, &content);
    return Black(content.left + h, content.top + v);
  }
  // The kind is set after creation, and it is what IsMyWindow and IsDialogWindow are tested on.
  static plat::WindowRef Window(short kind, Rect bounds = {40, 40, 140, 240}) {
    plat::WindowRef w = plat::NewCWindow(&bounds, "", true, 0, plat::kWindowInFront, false, 0);
    plat::SetWindowKind(w, kind);
    return w;
  }
};

TEST_F(PlatformHelpers, WindowsAreTheProgramsByKind) {
  struct Case {
    short kind;
    bool mine;
    bool dialog;
  };
  // Kind 2 is a dialog and also one of the program's windows; 8 and 1001 are the program's but no
  // dialogs; 0 and 7 are neither.
  const Case cases[] = {{2, true, true}, {7, false, false}, {8, true, false}, {1001, true, false}, {0, false, false}};
  for (const Case& c : cases) {
    plat::WindowRef w = Window(c.kind);
    EXPECT_EQ(IsMyWindow(w), c.mine) << c.kind;
    EXPECT_EQ(IsDialogWindow(w), c.dialog) << c.kind;
    plat::DisposeWindow(w);
  }
  EXPECT_FALSE(IsMyWindow(nullptr));
  EXPECT_FALSE(IsDialogWindow(nullptr));

  plat::WindowRef w = Window(8, {50, 60, 150, 260});
  Rect content;
  GetWindowContentRect(w, &content);
  EXPECT_EQ(content, (Rect{50, 60, 150, 260}));
  // The rectangle still holds the last window's bounds, so an empty result proves that a null
  // window clears it.
  GetWindowContentRect(nullptr, &content);
  EXPECT_TRUE(content.Empty());

  // Behind another, and the port is kept.
  plat::WindowRef front = Window(8);
  plat::SetPortWindowPort(w);
  plat::GrafPtr port = plat::GetPort();
  // The first window goes behind the second, which leaves the second in front. The port was set
  // beforehand to show that reordering doesn't switch it.
  BringBehind(front, w);
  EXPECT_EQ(plat::FrontWindow(), w);
  EXPECT_EQ(plat::GetPort(), port);
  plat::DisposeWindow(front);
  plat::DisposeWindow(w);
}

TEST_F(PlatformHelpers, TheKeyMapFollowsTheKeysAndCommandPeriodIsTakenOnce) {
  constexpr short kKeyA = 0x7A;  // F1, which no other test presses
  // Posting is enough: the key map changes although no event is taken from the queue here.
  auto key = [](plat::UInt32 kind, plat::UInt32 code, plat::UInt32 modifiers = 0, char c = 'a') {
    plat::PostEvent({.eventClass = plat::kEventClassKeyboard, .kind = kind, .modifiers = modifiers,
                     .character = plat::UInt32(c), .keyCode = code});
  };
  EXPECT_FALSE(KeyIsDown(kKeyA));
  key(plat::kEventRawKeyDown, kKeyA);
  EXPECT_TRUE(KeyIsDown(kKeyA));
  key(plat::kEventRawKeyUp, kKeyA);
  EXPECT_FALSE(KeyIsDown(kKeyA));
  // The modifiers carried by the event show up as held keys of their own. Shift is included to
  // show that it doesn't stop Command-period from counting as a cancel request.
  key(plat::kEventRawKeyDown, 0x2F, plat::cmdKey | plat::shiftKey, '.');
  EXPECT_TRUE(KeyIsDown(plat::kCommandKeyCode));
  EXPECT_TRUE(KeyIsDown(plat::kShiftKeyCode));
  EXPECT_FALSE(KeyIsDown(plat::kOptionKeyCode));

  EXPECT_TRUE(AbortInQueue());
  EXPECT_FALSE(AbortInQueue()) << "one request cancels one wait";
  key(plat::kEventRawKeyDown, 0x2F, 0, '.');
  EXPECT_FALSE(AbortInQueue()) << "a plain full stop is typing";
}

// Start-up asks three times whether Shift is held before any event came:
// headless the answer is what the test or the answers file holds.
TEST_F(PlatformHelpers, BeforeAnyEventShiftIsWhatIsHeldAtStart) {
  plat::FlushEvents();
  // No event has told of Shift yet, so the answer comes from this setting; asking doesn't use it
  // up, and the key-up event later overrides it.
  plat::SetHeldModifiers(plat::shiftKey);
  for (int sample = 0; sample < 3; ++sample) EXPECT_TRUE(KeyIsDown(plat::kShiftKeyCode)) << sample;
  EXPECT_FALSE(KeyIsDown(plat::kCommandKeyCode));
  plat::PostEvent({.eventClass = plat::kEventClassKeyboard, .kind = plat::kEventRawKeyUp, .keyCode = plat::kShiftKeyCode});
  EXPECT_FALSE(KeyIsDown(plat::kShiftKeyCode)) << "let go";
  plat::FlushEvents();
  // The setting outlives the test, and a Shift left held would reach the ones after it.
  plat::SetHeldModifiers(0);
}

TEST_F(PlatformHelpers, FontsByNameAndTheSystemFont) {
  Str255 name;
  // Starts at a value that neither lookup gives, so both results must have been written. An
  // unknown name answers false and stores -1.
  short family = 99;
  plat::SetPString(name, "Geneva");
  EXPECT_TRUE(GetFontNumber(name, &family));
  EXPECT_EQ(family, plat::kFontGeneva);
  plat::SetPString(name, "No Such Font Family At All");
  EXPECT_FALSE(GetFontNumber(name, &family));
  EXPECT_EQ(family, -1);

  short size = 0;
  TCLGetSystemFont(&family, &size);
  EXPECT_EQ(family, plat::systemFont);
  EXPECT_EQ(size, plat::kSystemFontSize);
  TCLSetSystemFont(plat::kFontGeneva, 10);
  TCLGetSystemFont(&family, &size);
  EXPECT_EQ(family, plat::kFontGeneva);
  EXPECT_EQ(size, 10);
  // The system font is shared by the whole program, so the standard one is put back.
  TCLSetSystemFont(plat::systemFont, plat::kSystemFontSize);
}

TEST_F(PlatformHelpers, SmallIconsAndPictureFrames) {
  // Two icons: the first all black, the second only its top row.
  std::string hex(64, 'F');
  hex += "FFFF" + std::string(60, '0');
  plat::AddResource({FourCC("SICN"), 300, "", {{"hex", hex}}});
  plat::WindowRef w = Window(8, {60, 40, 160, 140});
  plat::SetPortWindowPort(w);
  // Icons are counted from 1, and the point is v before h. The second icon therefore covers
  // columns 20 to 35 of row 10, and row 11 stays blank.
  DrawSICN(300, 2, {10, 20});
  EXPECT_TRUE(Black(w, 20, 10));
  EXPECT_TRUE(Black(w, 35, 10));
  EXPECT_FALSE(Black(w, 20, 11));
  DrawSICN(300, 1, {40, 40});
  EXPECT_TRUE(Black(w, 55, 55));
  // An index past the last icon fails with the same code as a missing resource.
  EXPECT_EQ(CodeOf([] { DrawSICN(300, 3, {0, 0}); }), plat::resNotFound);
  EXPECT_EQ(CodeOf([] { DrawSICN(301, 1, {0, 0}); }), plat::resNotFound);

  const Rect frame{5, 10, 65, 90};
  // Closed with nothing drawn in it: the frame comes from opening the picture, not from its
  // contents.
  plat::PicHandle pic = plat::OpenPicture(&frame);
  plat::ClosePicture();
  Rect r;
  GetPictureRect(pic, &r);
  EXPECT_EQ(r, frame);
  plat::KillPicture(pic);
  GetPictureRect(nullptr, &r);
  EXPECT_TRUE(r.Empty());
  plat::DisposeWindow(w);
}

TEST_F(PlatformHelpers, ReleaseHelpersClearTheVariableAndSpareTheApplicationsResources) {
  plat::Ptr p = plat::NewPtr(16);
  // Takes the address of the variable so that it can be set to null, which makes a second release
  // harmless.
  _TCLForgetPtr(&p);
  EXPECT_EQ(p, nullptr);
  _TCLForgetPtr(&p);  // nothing to release

  plat::AEDesc desc;
  const plat::SInt32 n = 5;
  ASSERT_EQ(plat::AECreateDesc(plat::typeSInt32, &n, sizeof n, &desc), plat::noErr);
  TCLForgetDesc(&desc);
  EXPECT_EQ(desc.descriptorType, plat::typeNull);

  plat::AddResource({FourCC("STR "), 1, "", "kept"});
  const plat::Resource* r = plat::GetResource(FourCC("STR "), 1);
  // Only the variable is cleared. The resource belongs to the application's store, and the lookup
  // below still finds it.
  _TCLForgetResource(&r);
  EXPECT_EQ(r, nullptr);
  EXPECT_NE(plat::GetResource(FourCC("STR "), 1), nullptr);
}

// With no pane prepared, the window's own coordinates, clamped to the
// 16-bit space.
TEST_F(PlatformHelpers, LongDrawingClampsToTheDrawingSpace) {
  plat::WindowRef w = Window(8, {60, 40, 260, 340});
  plat::SetPortWindowPort(w);
  // This is shared by all views, so a pane prepared elsewhere would shift the coordinates.
  CView::cPreparedView = nullptr;
  LongRect r{10, 10, 30, 50};
  LPaintRect(&r);
  EXPECT_TRUE(Black(w, 20, 20));
  EXPECT_FALSE(Black(w, 60, 20));
  // Both left and right are clamped to 32767, which leaves no width to erase.
  LongRect far{10, 100000, 30, 100050};
  LEraseRect(&far);  // clamped off the window: nothing changes
  EXPECT_TRUE(Black(w, 20, 20));
  // Lines take h before v, so this one runs across the window at height 100.
  LMoveTo(0, 100);
  LLineTo(99, 100);
  EXPECT_TRUE(Black(w, 50, 100));
  plat::DisposeWindow(w);
}

}  // namespace platform_helpers_test
