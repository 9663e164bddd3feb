/*
 * Follows the clipboard window as it is made, shown, hidden, closed and put away on quitting,
 * mixing the window layer's commands with calls on the clipboard itself. Hiding must keep both the
 * window and the clipboard alive, so that a later toggle can show the same window again. The
 * clipboard is reached through gClipboard, and the fixture deletes it after each test.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "framework/core/Failures.h"
#include "framework/documents/CClipboard.h"
#include "tests/framework/windows/WindowsFixture.h"

namespace c_clipboard_window_test {

using namespace wintest;

class ClipboardWindowTest : public WindowsTest {
 protected:
  void SetUp() override {
    WindowsTest::SetUp();
    // The program's own resources: the clipboard window and the scroll bars.
    ASSERT_EQ(plat::LoadResourceFolder(plat::ApplicationResourceFolder()), plat::noErr);
  }
  void TearDown() override {
    // Deleted while the windows fixture still stands. Deleting null does nothing, which covers the
    // test that ends without a clipboard.
    delete gClipboard;
    WindowsTest::TearDown();
  }
  static bool Listed(CWindow* w) {
    // The list is taken once into a local, so both iterators belong to the same container.
    auto all = TheWindowLayer().Windows();
    return std::find(all.begin(), all.end(), w) != all.end();
  }
};

TEST_F(ClipboardWindowTest, TheLayerMakesOneClipboardWithItsWindow) {
  TheWindowLayer().MakeClipboard();
  CClipboard* made = gClipboard;
  ASSERT_NE(made, nullptr);
  ASSERT_NE(made->GetWindow(), nullptr);
  EXPECT_FALSE(made->GetWindow()->IsVisible());
  // A second call must find the clipboard already there and keep it; a new one would leave two
  // windows and a changed global.
  TheWindowLayer().MakeClipboard();
  EXPECT_EQ(gClipboard, made);
  TheWindowLayer().ToggleClipboard();
  EXPECT_TRUE(made->IsShown());
}

TEST_F(ClipboardWindowTest, TheWindowIsShownAndHiddenButNeverTakesTheClipboardWithIt) {
  auto* clip = new CClipboard(true);
  CWindow* w = clip->GetWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->IsVisible());

  // The layer acts on the clipboard made directly above, although it did not make it itself.
  TheWindowLayer().ToggleClipboard();
  EXPECT_TRUE(clip->IsShown());
  EXPECT_TRUE(w->IsVisible());

  clip->Suspend();
  EXPECT_FALSE(w->IsVisible()) << "hidden while the program is in the background";
  clip->Resume();
  EXPECT_TRUE(w->IsVisible());

  clip->CloseWind(w);
  EXPECT_FALSE(clip->IsShown());
  EXPECT_FALSE(w->IsVisible());
  EXPECT_EQ(gClipboard, clip);
  // The window is only hidden and stays in the layer's list, which is what lets the next Toggle
  // bring it back.
  EXPECT_TRUE(Listed(w));

  clip->Toggle();
  EXPECT_TRUE(clip->Close(false));
  EXPECT_FALSE(w->IsVisible());
  EXPECT_EQ(gClipboard, clip);

  // Quitting only puts the window away: a quit another window refuses
  // leaves the clipboard able to show it again.
  clip->Toggle();
  EXPECT_TRUE(clip->Quit());
  EXPECT_TRUE(Listed(w));
  EXPECT_FALSE(w->IsVisible());
  EXPECT_EQ(clip->GetWindow(), w);
  clip->Toggle();
  EXPECT_TRUE(clip->IsShown());
  EXPECT_TRUE(w->IsVisible());
}

TEST_F(ClipboardWindowTest, TheCommandPutsAShownWindowAway) {
  TheWindowLayer().MakeClipboard();
  CWindow* w = gClipboard->GetWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(TheWindowLayer().ClipboardShown());
  TheWindowLayer().ToggleClipboard();
  EXPECT_TRUE(TheWindowLayer().ClipboardShown());
  // Shown, the command reads "Hide Clipboard" and does so.
  TheWindowLayer().ToggleClipboard();
  EXPECT_FALSE(w->IsVisible());
  EXPECT_FALSE(gClipboard->IsShown());
  EXPECT_FALSE(TheWindowLayer().ClipboardShown());
  // Hidden some other way while marked shown, it is shown again.
  TheWindowLayer().ToggleClipboard();
  // This goes straight to the window and past the clipboard, whose own mark still says shown.
  // ClipboardShown has to take the window into account, or the next toggle would hide a window
  // that is already hidden.
  w->Hide();
  EXPECT_FALSE(TheWindowLayer().ClipboardShown());
  TheWindowLayer().ToggleClipboard();
  EXPECT_TRUE(w->IsVisible());
}

TEST_F(ClipboardWindowTest, AWindowThatCannotBeMadeLeavesNoClipboard) {
  plat::RemoveResource(FourCC("WIND"), CClipboard::kWindowId);
  try {
    // A constructor that throws leaves no object to delete, so the thing to check is that the
    // global was not left pointing at the half-made one.
    new CClipboard(true);
    FAIL() << "made without its window resource";
  } catch (const CException& e) {
    EXPECT_EQ(e.Code(), kFailResNotFound);
  }
  EXPECT_EQ(gClipboard, nullptr);
}

}  // namespace c_clipboard_window_test
