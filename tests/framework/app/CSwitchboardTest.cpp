/*
 * Posts events and runs single turns of the application's loop to see where the switchboard sends
 * each one: to the application, the windows, the menu bar or the target. The fakes record the
 * calls they receive, and the tests compare those records with tables of expected results. User
 * actions also leave their time in globals, which are checked against a clock the tests set by
 * hand. The last test calls the switchboard's AppleEventIdle directly, outside the loop.
 */
#include <gtest/gtest.h>

#include "AppFixture.h"
#include "framework/app/CSwitchboard.h"
#include "platform/draw/Screen.h"
#include "platform/menus/Menus.h"

namespace c_switchboard_test {

// Runs one turn of the loop over the one posted event.
void Dispatch(CApplication& app, plat::Event e) {
  plat::PostEvent(e);
  app.Process1Event();
}

// Logs each call before passing it on to TestApp, so the order in the log is the order of arrival.
class ActivationApp : public TestApp {
 public:
  std::vector<std::string> log;
  void Suspend() override {
    log.push_back("suspend");
    TestApp::Suspend();
  }
  void Resume() override {
    log.push_back("resume");
    TestApp::Resume();
  }
  void Idle(EventRef e) override {
    log.push_back("idle");
    TestApp::Idle(e);
  }
};

TEST_F(AppTest, EventsAreDispatchedByClassAndKind) {
  // The fixture's application must be gone before the new one is built. A single reset(new
  // ActivationApp) would construct the second while the first still lived, and the first one's
  // destructor would then run after the second one's set-up.
  app.reset();
  auto* activation = new ActivationApp;
  app.reset(activation);
  Start();
  struct Case {
    const char* why;
    plat::Event event;
    std::vector<std::string> appLog;
    std::vector<std::string> windowCalls;
  };
  const Case cases[] = {
      {"deactivated: suspend", {.eventClass = plat::kEventClassApplication, .kind = 2}, {"suspend"}, {}},
      {"activated: resume", {.eventClass = plat::kEventClassApplication, .kind = 1}, {"resume"}, {"show"}},
      {"hide all windows", {.eventClass = plat::kEventClassApplication, .kind = 102}, {}, {"hide"}},
      {"show all windows", {.eventClass = plat::kEventClassApplication, .kind = 103}, {}, {"show"}},
      {"the system's idle kind is an idle turn", {.eventClass = FourCC("cgs "), .kind = 14}, {"idle"}, {}},
      {"other system kinds are ignored", {.eventClass = FourCC("cgs "), .kind = 15}, {}, {}},
      {"unknown application kinds are ignored", {.eventClass = plat::kEventClassApplication, .kind = 77}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Both records start empty for every row, so a call left over from the row above cannot
    // satisfy this one.
    activation->log.clear();
    windows.calls.clear();
    Dispatch(*app, c.event);
    EXPECT_EQ(activation->log, c.appLog);
    EXPECT_EQ(windows.calls, c.windowCalls);
  }
}

TEST_F(AppTest, TheWheelGoesOnlyToAnActiveFrameworkWindowButAlwaysCountsAsUserAction) {
  Start();
  FakeWindow* window = windows.Add(nullptr);
  struct Case {
    const char* why;
    FakeWindow* under;
    bool active;
    std::vector<std::string> calls;
  };
  // The same window appears in two rows and only its active flag differs. A delta of 3 reaches the
  // window negated, as "wheel -3 v".
  const Case cases[] = {
      {"no window under the mouse", nullptr, false, {}},
      {"an inactive window", window, false, {}},
      {"the active window, turned towards the user", window, true, {"wheel -3 v"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    windows.calls.clear();
    windows.underMouse = c.under;
    window->active = c.active;
    // Moves the clock on so that each row has its own tick count. Without this, a time recorded in
    // the row before would still match even if this event had not been counted.
    plat::AdvanceTicks(10);
    Dispatch(*app, {.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseWheelMoved, .wheelDelta = 3});
    EXPECT_EQ(windows.calls, c.calls);
    EXPECT_EQ(gLastUserActionTicks, plat::TickCount());
  }
}

TEST_F(AppTest, KeysGoToTheTargetAndCommandKeysThroughTheMenuBar) {
  Start();
  KeyTarget target(app.get());
  gGopher = &target;
  menus.command = 5;

  // The result packs the menu ID in the high word and the item in the low word: 129 and 2 here, or
  // 8454146 as one number.
  menus.menuKeyResult = (129L << 16) | 2;  // the key names an item
  Dispatch(*app, {.eventClass = plat::kEventClassKeyboard, .kind = 1, .modifiers = plat::cmdKey, .character = 's'});
  EXPECT_EQ(target.commands, std::vector<long>{5});
  EXPECT_EQ(target.keys, "");

  // A zero result means no menu item matched. The 'k' then reaches the target as an ordinary key
  // despite its Command modifier, and the plain 'p' follows it, giving "kp".
  menus.menuKeyResult = 0;  // no item: the target gets the key
  Dispatch(*app, {.eventClass = plat::kEventClassKeyboard, .kind = 1, .modifiers = plat::cmdKey, .character = 'k'});
  Dispatch(*app, {.eventClass = plat::kEventClassKeyboard, .kind = 1, .character = 'p'});
  EXPECT_EQ(target.keys, "kp");
  // The global points to the key event only while that event is being handled.
  EXPECT_EQ(gKeyDownEvent, nullptr);
  // The target is a local object, so gGopher must stop pointing to it before the test returns.
  gGopher = app.get();
}

TEST_F(AppTest, F10OpensTheMenuBarAndTheArrowsAndReturnChooseACommand) {
  Start();
  plat::InitScreen(640, 480);
  plat::MenuRef file = plat::NewMenu(300, "File");
  plat::AppendMenu(file, "New;Open");
  plat::InsertMenu(file, 0);
  KeyTarget target(app.get());
  gGopher = &target;
  menus.command = 7;
  struct Case {
    const char* what;
    std::vector<char> keys;
    std::vector<long> commands;
  };
  const Case cases[] = {
      {"down to Open and Return", {0x1F, 0x0D}, {7}},
      {"Escape closes the menu", {0x1B}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    target.commands.clear();
    plat::PostEvent({.eventClass = plat::kEventClassKeyboard, .kind = plat::kEventRawKeyDown, .character = 0x10,
                     .keyCode = 0x6D});
    // The keys are queued behind F10 before the loop runs, because the open menu reads them itself
    // within that single turn. If they were posted afterwards, the menu would have nothing to
    // read.
    for (char k : c.keys) PostKey(k);
    app->Process1Event();
    EXPECT_EQ(target.commands, c.commands);
    EXPECT_EQ(target.keys, "") << "the menu took the keys";
    if (c.commands.empty()) {
      EXPECT_EQ(plat::HilitedMenu(), 0) << "a closed menu leaves no title lit";
    }
    // Clears any title still lit after a chosen command, so that the Escape row starts with none
    // and its check for 0 means something.
    plat::HiliteMenu(0);
  }
  gGopher = app.get();
  plat::DisposeMenu(file);
  plat::DisposeScreen();
}

TEST_F(AppTest, APrimaryPressIsRecordedAndASecondaryOneIsNot) {
  Start();
  plat::SetTicks(5000);
  Dispatch(*app, {.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseDown, .where = {40, 50}});
  EXPECT_EQ(gLastMouseDown.when, 5000u);
  // A point lists the vertical coordinate first, so {40, 50} has h equal to 50.
  EXPECT_EQ(gLastMouseDown.where.h, 50);
  plat::SetTicks(6000);
  Dispatch(*app, {.eventClass = plat::kEventClassMouse,
                  .kind = plat::kEventMouseDown,
                  .where = {70, 80},
                  .button = plat::kSecondaryButton});
  // The secondary press at 6000 leaves the recorded press at 5000, yet it still counts as a user
  // action, as the next check shows.
  EXPECT_EQ(gLastMouseDown.when, 5000u);
  EXPECT_EQ(gLastUserActionTicks, 6000u);
}

TEST_F(AppTest, CommandPeriodCancelsAWaitForAnAppleEvent) {
  Start();
  struct Case {
    const char* why;
    char character;
    plat::UInt32 keyCode;
    plat::UInt32 modifiers;
    bool cancels;
  };
  const Case cases[] = {
      {"Command-period", '.', 0x2F, plat::cmdKey, true},
      {"Escape", 0x1B, plat::kEscapeKeyCode, 0, true},
      {"a full stop typed", '.', 0x2F, 0, false},
      {"another command key", 's', 0x01, plat::cmdKey, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Rows that do not cancel leave their event in the queue. It is dropped here so that the count
    // below covers this row's event alone.
    plat::FlushEvents();
    plat::PostEvent({.eventClass = plat::kEventClassKeyboard,
                     .kind = plat::kEventRawKeyDown,
                     .modifiers = c.modifiers,
                     .character = plat::UInt32(static_cast<unsigned char>(c.character)),
                     .keyCode = c.keyCode});
    plat::EventRecord idle;
    // Starts at a value that AppleEventIdle must overwrite, which shows that it sets the sleep
    // time whether or not it cancels.
    long sleep = -1;
    plat::RgnHandle mouseRgn = nullptr;
    EXPECT_EQ(app->GetSwitchboard()->AppleEventIdle(&idle, &sleep, &mouseRgn), c.cancels);
    EXPECT_EQ(sleep, gSleepTime);
    // A cancel is taken, once; anything else stays for the loop.
    EXPECT_EQ(plat::PendingEventCount(), c.cancels ? 0u : 1u);
    // A second call is false in every row: either the cancelling key has already been taken, or
    // the key still waiting is not a cancel.
    EXPECT_FALSE(app->GetSwitchboard()->AppleEventIdle(&idle, &sleep, &mouseRgn));
  }
}

}  // namespace c_switchboard_test
