// The about box with its latches on the test clock, the splash window of a
// start and the maker's address pane in a dialog.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "app/main/CAboutBox.h"
#include "app/main/CHarborlyneAddress.h"
#include "app/main/CQuoteApp.h"
#include "app/main/CSplashScreen.h"
#include "app/main/ProgramBuild.h"
#include "framework/app/CDirector.h"
#include "framework/app/CSwitchboard.h"
#include "framework/app/WindowLayer.h"
#include "framework/core/CException.h"
#include "framework/core/Failures.h"
#include "framework/views/CPicture.h"
#include "framework/windows/CWindow.h"
#include "platform/clock/Ticks.h"
#include "platform/dialogs/StandardFile.h"
#include "platform/draw/Fonts.h"
#include "platform/draw/GrafPort.h"
#include "platform/draw/Shapes.h"
#include "platform/draw/Picture.h"
#include "platform/draw/Screen.h"
#include "platform/events/Events.h"
#include "platform/resources/Resource.h"
#include "platform/resources/Resources.h"
#include "platform/sound/Sounds.h"
#include "tests/app/main/QuoteStartFixture.h"
#include "tests/ui/dialogs/ScreenPoints.h"
#include "ui/dialogs/CDLOGExtra.h"
#include "ui/dialogs/CDLOGExtraDir.h"
#include "ui/dialogs/CTextPane.h"
#include "ui/dialogs/DialogFields.h"
#include "ui/text/CAbstractText.h"

namespace programtest {
namespace about_box_test {

// Boils the platform's sound log down to its source names in log order, so a test can compare the
// whole sequence at once. A sound played twice appears twice.
std::vector<std::string> SoundsPlayed() {
  std::vector<std::string> sources;
  for (const plat::PlayedSound& s : plat::SoundsPlayed()) sources.push_back(s.source);
  return sources;
}

// The about box in front, or null.
CAboutDir* FrontAboutBox() {
  // An empty window layer and a front window run by another kind of director both give null, so
  // the chores below can read null as the box no longer being in front.
  CWindow* front = TheWindowLayer().TopWindow();
  return front ? dynamic_cast<CAboutDir*>(front->GetDirector()) : nullptr;
}

// Queues a press and a release at the pane's centre and returns before either is handled. A caller
// has to let the event queue drain before it looks at what the click did.
void Click(CPane* pane) {
  const Point at = uitest::PaneCentreOnScreen(pane);
  plat::ScriptMouse({{at, true}, {at, false}});
  plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseDown, .where = at});
  plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseUp, .where = at});
}

// Whether any pixel of the rectangle (global) is a strong red; small text
// is smoothed, so its strokes need not reach the pure colour.
bool AnyRedPixel(const Rect& r) {
  for (int v = r.top; v < r.bottom; ++v)
    for (int h = r.left; h < r.right; ++h) {
      // A point with no screen pixel counts as black and so never as red.
      const plat::UInt32 p = plat::ScreenPixel(h, v).value_or(0);
      // The shift by 16 is not masked, so the test relies on pixels of the form 0xRRGGBB with
      // nothing above the red byte. 0xD04040 passes; the pink 0xFF8080 fails because its green,
      // 0x80, is not below 0x60.
      if ((p >> 16) >= 0xC0 && ((p >> 8) & 0xFF) < 0x60 && (p & 0xFF) < 0x60) return true;
    }
  return false;
}

// The window's content area in global coordinates, the same ones ScreenPixel and SaveScreenPNG are
// given in these tests.
Rect ContentOnScreen(CWindow* window) {
  Rect c;
  plat::GetWindowBounds(window->GetMacWindow(), plat::kWindowContentRgn, &c);
  return c;
}

class AboutBox : public QuoteStartTest {
 protected:
  // The sound log lives in the platform layer, not in the fixture, so it is emptied here and again
  // in TearDown. Otherwise the exact sequences compared below would include sounds from elsewhere.
  void SetUp() override {
    QuoteStartTest::SetUp();
    // No key or click of an earlier test counts as this user's.
    gLastUserActionTicks = 0;
    plat::ClearSoundsPlayed();
  }
  void TearDown() override {
    plat::ClearSoundsPlayed();
    QuoteStartTest::TearDown();
  }
  // The answer to the first start's choice is lined up before Start runs. The assertion also needs
  // a helper that returns void, since a fatal gtest failure is a plain return.
  void StartOffice() {
    AnswerFirstStartChoice();
    ASSERT_EQ(Start(), 0) << Said();
  }
};

TEST_F(AboutBox, TheLatchesOpenByThemselvesAfterTheirTimeAndTheOpenCaseShowsOnlyOnceBothHave) {
  StartOffice();
  {
    // The inner block destroys the box before RunAndExit ends the program.
    CAboutDir about;
    const unsigned long opened = plat::TickCount();
    struct Case {
      unsigned long after;  // ticks since the box opened
      bool latch1, latch2, open;
      std::vector<std::string> sounds;
    };
    // The cases build on one box and must stay in ascending order: a latch that has opened stays
    // open, and the sound list grows from case to case. Each pair straddles a strict limit, so 420
    // and 720 still show the old state while 421 and 721 show the new one.
    const Case cases[] = {
        {419, true, true, false, {}},
        {420, true, true, false, {}},  // only once more than 420 have passed
        {421, false, true, false, {"snd 20000"}},
        {720, false, true, false, {"snd 20000"}},
        {721, false, false, true, {"snd 20000", "snd 20001"}},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.after);
      plat::SetTicks(opened + c.after);
      // An arbitrary starting value; Dawdle has to replace it with its own interval in every state
      // of the box, even after both latches are open.
      long sleep = 100;
      about.Dawdle(&sleep);
      EXPECT_EQ(sleep, CAboutDir::kDawdleSleep);
      EXPECT_EQ(about.GetLatch(1)->IsVisible(), c.latch1);
      EXPECT_EQ(about.GetLatch(2)->IsVisible(), c.latch2);
      EXPECT_EQ(about.GetOpenCase()->IsVisible(), c.open);
      EXPECT_EQ(about.GetHandle()->IsVisible(), c.open);
      EXPECT_EQ(about.GetClosedCase()->IsVisible(), !c.open);
      EXPECT_EQ(SoundsPlayed(), c.sounds);
    }
    EXPECT_FALSE(about.OpensByItself());

    // The handle closes the case; from then on the clock opens nothing.
    about.GetHandle()->DoClick(nullptr, Point{}, 0, 0);
    EXPECT_EQ(SoundsPlayed().back(), "snd 20002");
    EXPECT_TRUE(about.GetClosedCase()->IsVisible());
    EXPECT_FALSE(about.GetOpenCase()->IsVisible());
    EXPECT_FALSE(about.GetHandle()->IsVisible());
    // 5000 ticks is well past both the 420 and the 720 limit, whether counted from the opening or
    // from the handle click. If the timed opening were still armed, the next Dawdle would open the
    // latches.
    plat::AdvanceTicks(5000);
    long sleep = 0;
    about.Dawdle(&sleep);
    EXPECT_TRUE(about.GetLatch(1)->IsVisible());
    EXPECT_TRUE(about.GetLatch(2)->IsVisible());

    // Clicks still open them, and the case with them.
    about.GetLatch(2)->DoClick(nullptr, Point{}, 0, 0);
    // The second latch is clicked first, the reverse of the timed order, which shows that the case
    // waits for both latches and not for a particular last one.
    EXPECT_FALSE(about.GetOpenCase()->IsVisible()) << "one latch is still shut";
    about.GetLatch(1)->DoClick(nullptr, Point{}, 0, 0);
    EXPECT_TRUE(about.GetOpenCase()->IsVisible());
    // In order: latch 1 and latch 2 by the clock, the handle, then latch 2 and latch 1 by click.
    // The case opening adds no entry of its own.
    EXPECT_EQ(SoundsPlayed(),
              (std::vector<std::string>{"snd 20000", "snd 20001", "snd 20002", "snd 20001", "snd 20000"}));
  }
  RunAndExit();
}

TEST_F(AboutBox, TheItemsShowTheBuildsVersionAndTheNoticeAndTheTwoSpareItemsStayHidden) {
  StartOffice();
  {
    CAboutDir about;
    CWindow* window = about.GetWindow();
    ASSERT_NE(dynamic_cast<CAbstractText*>(window->FindViewByID(CAboutDir::kVersionItem)), nullptr);
    // The build's number named as one, and the system it runs on.
    const std::string expected = std::string(ProgramVersion()) + "\r" + ProgramBuildDate() + ", build " +
                                 ProgramBuildNumber() + ", " + ProgramPlatform();
    // rfind with position 0 can match only at the very start, so this is a prefix test.
    EXPECT_EQ(ProgramPlatform().rfind("Linux ", 0), 0u) << ProgramPlatform();
    EXPECT_EQ(static_cast<const char*>(GetFieldCString(window, CAboutDir::kVersionItem)), expected);
    // The date as the compiler writes it: "Dec  6 2026".
    EXPECT_TRUE(std::regex_match(ProgramBuildDate(), std::regex("[A-Z][a-z]{2} [ 1-3][0-9] [0-9]{4}")))
        << ProgramBuildDate();
    auto* notice = dynamic_cast<CTextPane*>(window->FindViewByID(CAboutDir::kNoticeItem));
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(std::string(notice->GetString()), ProgramNoticeText());
    for (short item : {CAboutDir::kHiddenItem1, CAboutDir::kHiddenItem2}) {
      CView* view = window->FindViewByID(item);
      // The item must exist first; otherwise a missing item could pass for a hidden one.
      ASSERT_NE(view, nullptr) << item;
      EXPECT_FALSE(view->IsVisible()) << item;
    }
  }
  RunAndExit();
}

// Watches the about box the user opened from the menu: waits on the test
// clock until the case opens, takes its picture, clicks the handle, waits
// long enough for the latches to have opened by themselves, and presses
// Return.
class AboutWatcher : public CChore {
 public:
  // A small state machine run from the idle loop, taking at most one step per call. It waits while
  // events are pending, so a click or key posted in one step has been taken from the queue before
  // the next step reads the result.
  void Perform(long*) override {
    if (plat::PendingEventCount() > 0) return;
    CAboutDir* about = FrontAboutBox();
    if (!about) return;
    switch (step) {
      case 0:
        seen = plat::TickCount();
        step = 1;
        return;
      case 1:
        if (!about->GetOpenCase()->IsVisible()) {
          // The watcher moves the test clock itself and returns, leaving the box to notice the new
          // time between calls. The second latch needs more than 720 ticks, so steps of 5 find the
          // case shut at 720 and open at 725.
          plat::AdvanceTicks(5);
          return;
        }
        // The time, the handle and the picture are all taken before the click below is posted,
        // because that click closes the case again.
        openedAfter = plat::TickCount() - seen;
        handleShown = about->GetHandle()->IsVisible();
        pictureSaved = plat::SaveScreenPNG(std::filesystem::path(::testing::TempDir()) / "vq-about-open-case.png",
                                           ContentOnScreen(about->GetWindow())) == plat::noErr;
        Click(about->GetHandle());
        step = 2;
        return;
      case 2:
        closedAgain = about->GetClosedCase()->IsVisible() && !about->GetOpenCase()->IsVisible() &&
                      !about->GetHandle()->IsVisible();
        closedAt = plat::TickCount();
        step = 3;
        return;
      case 3:
        // The wait has to outlast the later latch limit of 720 ticks. In steps of 50 it goes on at
        // exactly 1000 and ends at 1050.
        if (plat::TickCount() - closedAt <= 1000) {
          plat::AdvanceTicks(50);
          return;
        }
        latchesStayed = about->GetLatch(1)->IsVisible() && about->GetLatch(2)->IsVisible();
        DialogAnswerer::PostKey('\r');
        step = 4;
        return;
      default:
        return;
    }
  }
  int step = 0;
  unsigned long seen = 0, closedAt = 0, openedAfter = 0;
  bool handleShown = false, pictureSaved = false, closedAgain = false, latchesStayed = false;
};

TEST_F(AboutBox, TheUserOpensTheBoxFromTheMenuWatchesTheCaseOpenClosesItByItsHandleAndLeavesWithReturn) {
  StartOffice();
  // The fixture's own chore is taken off while the watcher runs, so that the watcher alone acts on
  // the box. The watcher is a local object and must be cancelled before it goes out of scope; the
  // fixture's chore is put back before RunAndExit.
  quote->CancelIdleChore(&user);
  AboutWatcher watcher;
  quote->AssignIdleChore(&watcher);
  RunWith([] { PickMenuItem(1, 1); });
  quote->CancelIdleChore(&watcher);

  EXPECT_EQ(watcher.step, 4) << "the box went before the watcher was done";
  // The count starts when the watcher first sees the box and grows in steps of 5, so the result
  // lands slightly above the limit. The 60 ticks leave room for that overshoot.
  EXPECT_GT(watcher.openedAfter, CAboutDir::kSecondLatchTicks);
  EXPECT_LT(watcher.openedAfter, CAboutDir::kSecondLatchTicks + 60);
  EXPECT_TRUE(watcher.handleShown);
  EXPECT_TRUE(watcher.pictureSaved);
  EXPECT_TRUE(watcher.closedAgain);
  EXPECT_TRUE(watcher.latchesStayed) << "after the handle only clicks open the latches";
  EXPECT_EQ(SoundsPlayed(), (std::vector<std::string>{"snd 20000", "snd 20001", "snd 20002"}));
  EXPECT_EQ(FrontAboutBox(), nullptr) << "Return closed the box";
  quote->AssignIdleChore(&user);
  RunAndExit();
}

// Clicks the about box's System Info button once, with the file dialog's
// answer scripted, and notes whether the box was still there afterwards;
// closes it with Return when it was.
class SystemInfoClicker : public CChore {
 public:
  explicit SystemInfoClicker(plat::FileDialogAnswer answer) : answer(std::move(answer)) {}
  void Perform(long*) override {
    if (plat::PendingEventCount() > 0) return;
    CAboutDir* about = FrontAboutBox();
    if (step == 0 && about) {
      auto* button = dynamic_cast<CPane*>(about->GetWindow()->FindViewByID(kSystemInfoButton));
      if (!button) return;
      // The answer is scripted before the click is posted, so it is already there when the click
      // brings up the file dialog.
      plat::PushFileDialogAnswer(answer);
      Click(button);
      step = 1;
    } else if (step == 1) {
      // Reached once the click has left the queue. Return is posted only if the box is still in
      // front, so no stray key is left for whatever runs next.
      stillOpen = about != nullptr;
      if (about) DialogAnswerer::PostKey('\r');
      step = 2;
    }
  }
  static constexpr short kSystemInfoButton = 2;
  plat::FileDialogAnswer answer;
  int step = 0;
  bool stillOpen = false;
};

class AboutSystemInfo : public AboutBox {
 protected:
  // The box opened from the menu, System Info clicked with `answer`.
  bool StillOpenAfterSystemInfo(plat::FileDialogAnswer answer) {
    quote->CancelIdleChore(&user);
    SystemInfoClicker clicker(std::move(answer));
    quote->AssignIdleChore(&clicker);
    RunWith([] { PickMenuItem(1, 1); });
    quote->CancelIdleChore(&clicker);
    quote->AssignIdleChore(&user);
    // Step 1 is enough here: when the report closes the box, the run may end before the chore is
    // called again, and stillOpen then keeps its initial false.
    EXPECT_GE(clicker.step, 1) << "System Info was clicked";
    EXPECT_EQ(FrontAboutBox(), nullptr);
    return clicker.stillOpen;
  }
};

TEST_F(AboutSystemInfo, ACancelledReportLeavesTheBoxOpen) {
  StartOffice();
  EXPECT_TRUE(StillOpenAfterSystemInfo(plat::FileDialogAnswer::Cancel()));
  EXPECT_FALSE(std::filesystem::exists(home / "Vendiquill System Info.txt"));
  RunAndExit();
}

TEST_F(AboutSystemInfo, AWrittenReportClosesTheBox) {
  StartOffice();
  const std::filesystem::path report = home / "Vendiquill System Info.txt";
  EXPECT_FALSE(StillOpenAfterSystemInfo(plat::FileDialogAnswer::Choose(report)));
  EXPECT_TRUE(std::filesystem::exists(report));
  RunAndExit();
}

TEST_F(AboutBox, TheSplashOutlastsAnyIdleTimeAndGoesAtTheFirstIdleAfterAKey) {
  // A second run asks nothing, so no key reaches the program before the test's.
  FirstRun();
  // Cleared again because the first run has already taken user input; the splash must see none
  // until the key posted below.
  gLastUserActionTicks = 0;
  keepSplash = true;
  ASSERT_EQ(Start(), 0) << Said();
  quote->CancelIdleChore(&user);
  ASSERT_NE(gSplashScreen, nullptr);
  CSplashScreen* splash = gSplashScreen->GetSplashWindow();
  ASSERT_NE(splash, nullptr);
  EXPECT_TRUE(splash->LowerTextShown()) << "start-up went past the merge files";

  // The picture's size, centred on the screen, with the name and version in
  // red above and the notice line in red below.
  const Rect c = ContentOnScreen(splash);
  EXPECT_EQ(c.right - c.left, 280);
  EXPECT_EQ(c.bottom - c.top, 500);
  EXPECT_EQ((c.left + c.right) / 2, kScreenWidth / 2);
  // Draws the splash now, so that the picture and the pixel checks below read finished content.
  splash->Update();
  EXPECT_EQ(plat::SaveScreenPNG(std::filesystem::path(::testing::TempDir()) / "vq-splash.png", c), plat::noErr);
  // Rect takes top, left, bottom, right, so each of these is a full-width band measured down from
  // the top of the content.
  EXPECT_TRUE(AnyRedPixel(Rect{short(c.top + 5), c.left, short(c.top + 30), c.right})) << "the name";
  EXPECT_TRUE(AnyRedPixel(Rect{short(c.top + 33), c.left, short(c.top + 54), c.right})) << "the version";
  EXPECT_TRUE(AnyRedPixel(Rect{short(c.top + 455), c.left, short(c.top + 468), c.right})) << "the notice";

  for (int pass = 0; pass < 100; ++pass) {
    plat::AdvanceTicks(100);
    quote->Idle(nullptr);
  }
  EXPECT_NE(gSplashScreen, nullptr) << "10,000 ticks without a key or click";

  RunWith([] { DialogAnswerer::PostKey('x'); });
  EXPECT_EQ(gSplashScreen, nullptr);
  for (CWindow* w : TheWindowLayer().Windows()) EXPECT_EQ(dynamic_cast<CSplashScreen*>(w), nullptr);
  quote->AssignIdleChore(&user);
  RunAndExit();
}

TEST_F(AboutBox, TheSplashTakesThePictureForTheScreensDepthAndAMissingPictureLeavesNothingBehind) {
  StartOffice();
  struct Case {
    short depth;
    short picture;
  };
  // The loop ends with the depth at 1, and the missing-picture part below depends on that: the
  // picture it removes is the one chosen at that depth.
  for (const Case& c : {Case{32, CSplashScreen::kPicture}, Case{1, CSplashScreen::kFewColoursPicture}}) {
    SCOPED_TRACE(c.depth);
    ASSERT_EQ(plat::SetScreenDepth(c.depth), plat::noErr);
    // Each round starts without a splash. Deleting null is harmless, and deleting a live one also
    // clears the global, as the check after the loop confirms.
    delete gSplashScreen;
    ShowSplashPicture();
    ASSERT_NE(gSplashScreen, nullptr);
    EXPECT_EQ(gSplashScreen->GetSplashWindow()->GetPicture()->GetMacPicture(), plat::GetPicture(c.picture));
  }
  delete gSplashScreen;
  EXPECT_EQ(gSplashScreen, nullptr);

  const std::size_t windows = TheWindowLayer().Windows().size();
  plat::RemoveResource(FourCC("PICT"), CSplashScreen::kFewColoursPicture);
  // An empty optional keeps "nothing was thrown" apart from an exception whose code is zero.
  std::optional<short> failed;
  try {
    ShowSplashPicture();
  } catch (const CException& e) {
    failed = e.Code();
  }
  EXPECT_EQ(failed, std::optional<short>(kFailResNotFound));
  EXPECT_EQ(gSplashScreen, nullptr);
  EXPECT_EQ(TheWindowLayer().Windows().size(), windows) << "the half-built window went with its director";
  // The screen depth is platform state that outlasts the splash, so it is put back before the
  // program runs on.
  ASSERT_EQ(plat::SetScreenDepth(32), plat::noErr);
  RunAndExit();
}

TEST_F(AboutBox, OutlinedTextIsCentredOnItsPoint) {
  StartOffice();
  {
    auto director = std::make_unique<CDirector>(quote);
    // Top, left, bottom, right: 100 pixels high and 300 wide, which is the area erased below in
    // the window's own coordinates.
    const Rect bounds{100, 100, 200, 400};
    auto* window = new CWindow(&bounds, true, kProcPlainBox, false, false, director.get());
    director->SetWindow(window);
    window->Select();
    window->Prepare();
    const Rect all{0, 0, 100, 300};
    plat::EraseRect(&all);
    plat::TextFont(plat::kFontHelvetica);
    plat::TextSize(24);
    DrawOutlineText("Wide text", 120, 60);
    const Rect c = ContentOnScreen(window);
    // The starting values lie outside the window's 300 columns, so the first dark pixel replaces
    // both, and right stays -1 if nothing was drawn.
    int left = 1000, right = -1;
    for (int v = c.top + 30; v < c.top + 70; ++v)
      for (int h = c.left; h < c.right; ++h)
        if (plat::ScreenPixel(h, v).value_or(0xFFFFFF) < 0x404040) {
          left = std::min(left, h - c.left);
          right = std::max(right, h - c.left);
        }
    ASSERT_GE(right, 0) << "nothing was drawn";
    // Dividing by 2.0 keeps the half pixel: edges at 61 and 180 give 120.5, within the 2 allowed.
    EXPECT_NEAR((left + right) / 2.0, 120.0, 2.0) << left << ".." << right;
  }
  RunAndExit();
}

TEST_F(AboutBox, ADialogPlacesTheMakersAddressBoxedAndGreyInAModalWindowOnly) {
  StartOffice();
  constexpr short kDialog = 931;
  // The test brings its own dialog. The DLOG names item list 931, and that list's second item, the
  // text "@Harborlyne", is what becomes the address pane looked up as view 2.
  plat::AddResource({FourCC("DLOG"), kDialog, "",
                     nlohmann::json::parse(R"({"bounds":[0,0,150,220],"kind":5,"items":931})")});
  plat::AddResource({FourCC("DITL"), kDialog, "", nlohmann::json::parse(R"({"items":[
      {"kind":"button","rect":[120,140,140,210],"text":"OK#100"},
      {"kind":"text","rect":[10,10,112,165],"text":"@Harborlyne"}]})")});
  for (bool modal : {false, true}) {
    SCOPED_TRACE(modal);
    CDLOGExtraDir dialog(kDialog, 0);
    CWindow* window = dialog.GetWindow();
    auto* address = dynamic_cast<CHarborlyneAddress*>(window->FindViewByID(2));
    ASSERT_NE(address, nullptr);
    LongRect frame;
    address->GetFrame(&frame);
    EXPECT_EQ(frame.right - frame.left, CHarborlyneAddress::kWidth);
    EXPECT_EQ(frame.bottom - frame.top, CHarborlyneAddress::kHeight);
    // Set before the window is drawn, because the pane's background depends on it.
    window->SetModal(modal);
    window->Select();
    window->Update();
    const Rect r = uitest::OnScreen(address, frame);
    if (modal) {
      EXPECT_EQ(plat::SaveScreenPNG(std::filesystem::path(::testing::TempDir()) / "vq-maker-address.png",
                                    ContentOnScreen(window)),
                plat::noErr);
    }
    // Below the last line, inside the box.
    const plat::UInt32 inside = plat::ScreenPixel(r.right - 6, r.bottom - 4).value_or(0);
    // Grey in the modal window, white in the other. A pixel off the screen reads as 0 and matches
    // neither.
    EXPECT_EQ(inside, modal ? 0xEEEEEEu : 0xFFFFFFu) << std::hex << inside;
    // The box is drawn one pixel outside the pane's frame. The fallback is deliberately not 0, so
    // a pixel off the screen cannot pass for the black line.
    EXPECT_EQ(plat::ScreenPixel(r.left - 1, r.top + 50).value_or(0xBAD), 0u) << "the box's left edge";
  }
  RunAndExit();
}

}  // namespace about_box_test
}  // namespace programtest
