// The tool bar offers a button only while a click on it does something:
// the others are dimmed and a click on them does nothing, and what a
// button offers follows the window in front.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "app/toolbar/CToolBar.h"
#include "app/toolbar/ToolBar.h"
#include "framework/app/CApplication.h"
#include "framework/app/WindowLayer.h"
#include "framework/views/CPane.h"
#include "platform/dialogs/StandardFile.h"
#include "tests/app/main/DriveHelpers.h"
#include "tests/app/main/QuoteStartFixture.h"
#include "tests/ui/dialogs/ScreenPoints.h"
#include "tests/util/system/RecordingURLOpener.h"
#include "ui/menus/CWindowMenu.h"

namespace programtest {
namespace tool_bar_buttons_drive_test {

// The buttons whose commands nothing answers with no document open: the
// services they name (find, mail, dialling, merge files, the to-do list
// and the documents of later kinds) are not in the program yet, or answer
// only in a window of their own.
const std::set<long> kDimmedWithNothingOpen = {
    2003,                    // Find
    2039,                    // Mail
    3077,                    // E-mail customer
    3073,                    // Dial
    2055,                    // Merge Files
    2811, 2812, 2814, 2815,  // New Labels, Report, Catalogue, Layout
    2020, 2022, 2023, 2024, 2025,  // the to-do list's
    2242,                    // a customer's window's
    5, 9,                    // Save and Print, with no document
};

class ToolBarButtonsDriveTest : public CustomerDriveTest {
 protected:
  void SetUp() override {
    CustomerDriveTest::SetUp();
    FirstRun();
    ASSERT_EQ(Start(), 0) << Said();
    gStartupActionsDone = true;
    RunWith([] {});
  }
  void TearDown() override {
    plat::ClearFileDialogScript();
    quote = nullptr;
    app.reset();
    CQuoteApp::DisposePendingLists();
    CustomerDriveTest::TearDown();
  }
  // The bar made again in the mode.
  void BarIn(short mode) {
    HideToolBar();
    SetPrefToolMode(mode);
    ShowToolBar();
    RunWith([] {});
  }
  // Every window but the bar's closed, each question answered with Return.
  void CloseAll() {
    RunWith([this] { quote->DoCommand(cmdCloseAllWindows); });
  }
  // What a click may change: the windows, the one in front, the dialogs
  // and file dialogs met, the addresses opened.
  struct Seen {
    std::size_t windows;
    CWindow* front;
    std::size_t dialogs;
    std::size_t fileDialogs;
    std::size_t addresses;
    bool operator==(const Seen&) const = default;
  };
  Seen Look() const {
    return {TheWindowLayer().Windows().size(), TheWindowLayer().TopWindow(), user.met_.size(),
            plat::FileDialogsShown().size(), opener.opened.size()};
  }
  // The commands of the buttons the bar dims now.
  std::set<long> Dimmed() const {
    std::set<long> dimmed;
    for (long command : gToolBar->Commands())
      if (!gToolBar->FindButton(command)->GetWantsClicks()) dimmed.insert(command);
    return dimmed;
  }
  RecordingURLOpener opener;
};

// With nothing open but the bar, in each of its modes, every button is
// dimmed or, clicked, changes what the user sees; a dimmed one clicked
// changes nothing. Find, Mail, Dial and the others did nothing when
// clicked.
TEST_F(ToolBarButtonsDriveTest, EveryButtonIsDimmedOrDoesSomething) {
  for (short mode : {kToolModeText, kToolModeSmallIcons}) {
    SCOPED_TRACE(mode == kToolModeText ? "text buttons" : "icon buttons");
    BarIn(mode);
    ASSERT_NE(gToolBar, nullptr);
    const std::vector<long> commands = gToolBar->Commands();
    ASSERT_FALSE(commands.empty());
    for (long command : commands) {
      SCOPED_TRACE("command " + std::to_string(command));
      CloseAll();
      CPane* button = gToolBar->FindButton(command);
      ASSERT_NE(button, nullptr);
      const bool offered = button->GetWantsClicks();
      EXPECT_EQ(offered, !kDimmedWithNothingOpen.contains(command));
      EXPECT_EQ(button->GetEnabled(), offered) << "a dimmed button looks dimmed";
      const Seen before = Look();
      Click(uitest::PaneCentreOnScreen(button));
      if (offered)
        EXPECT_FALSE(Look() == before) << "the click changed nothing";
      else
        EXPECT_TRUE(Look() == before) << Said();
    }
    CloseAll();
    Snap(gToolBar->GetWindow(), mode == kToolModeText ? "vq-toolbar-text.png" : "vq-toolbar-icons.png");
  }
  RunAndExit();
}

// A customer's window in front offers the buttons it answers (Print and its
// own page's), and they are dimmed again once it closes; it dials nothing
// yet, so Dial stays dimmed.
TEST_F(ToolBarButtonsDriveTest, WhatTheBarOffersFollowsTheWindowInFront) {
  BarIn(kToolModeSmallIcons);
  CloseAll();
  EXPECT_EQ(Dimmed(), kDimmedWithNothingOpen);

  user.answers.push_back(DialogAnswerer::ClickThenReturn(10));
  RunWith([] { PostCommandKey('N'); });
  CCustWindow* window = OnlyCustomerWindow();
  ASSERT_NE(window, nullptr) << Said();
  window->Select();
  RunWith([] {});
  const std::set<long> dimmed = Dimmed();
  for (long command : {2242L, 9L}) EXPECT_FALSE(dimmed.contains(command)) << command;
  for (long command : {2003L, 2039L, 3077L, 3073L, 2055L, 2811L}) EXPECT_TRUE(dimmed.contains(command)) << command;
  Snap(gToolBar->GetWindow(), "vq-toolbar-customer.png");

  CloseAll();
  EXPECT_EQ(OnlyCustomerWindow(), nullptr);
  EXPECT_EQ(Dimmed(), kDimmedWithNothingOpen);
  RunAndExit();
}

}  // namespace tool_bar_buttons_drive_test
}  // namespace programtest
