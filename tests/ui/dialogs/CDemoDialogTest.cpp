// The chore that presses a button of a dialog a demonstration opened: run
// in the dialog's own modal loop on the test clock, with the user's clicks
// and keys posted meanwhile.

#include "ui/dialogs/CDemoDialog.h"

#include <functional>
#include <string>
#include <vector>

#include "platform/clock/Ticks.h"
#include "platform/events/Events.h"
#include "tests/ui/dialogs/DialogFixture.h"
#include "tests/ui/dialogs/ScreenPoints.h"
#include "ui/controls/CCheckBox.h"
#include "ui/KeyChars.h"
#include "util/demo/DemoState.h"

namespace uitest {
namespace c_demo_dialog_test {

constexpr long kDelay = 120;

// Looks at the dialog at every idle pass, right after the chore, and keeps
// the loop to steps of one tick, so the tick of the press shows exactly.
class Observer : public CChore {
 public:
  explicit Observer(std::function<void()> look) : look(std::move(look)) {}
  void Perform(long* sleep) override {
    *sleep = 1;
    look();
  }
  std::function<void()> look;
};

// A step whose dialog opens only after the chore was made finds it later.
class LateDemoDialog : public CDemoDialog {
 public:
  LateDemoDialog(CDialog** where, long command, long delayTicks)
      : CDemoDialog(nullptr, command, delayTicks), where(where) {}

 protected:
  CDialog* FindDialog() override { return *where; }

 private:
  CDialog** where;
};

class CDemoDialogTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    SetDemoRunning(true);
    SetDemoPlayerPresent(true);
  }
  void TearDown() override {
    SetDemoRunning(false);
    SetDemoPlayerPresent(false);
    if (observer) app->CancelIdleChore(observer.get());
    // A chore still waiting ends at the next pass once no tour runs.
    app->Idle(nullptr);
    EXPECT_EQ(app->GetIdleChores()->GetNumItems(), 0);
    delete director;
    DialogTest::TearDown();
  }
  void MakeDialogWithBox() {
    MakeDialog();
    static const unsigned char kBox[] = "\x05" "Print";
    box = new CCheckBox(100, 20, 20, 20, kBox, true, dialog->GetPanorama(), dialog);
  }
  void Observe(std::function<void()> look) {
    observer = std::make_unique<Observer>(std::move(look));
    app->AssignIdleChore(observer.get());
  }
  // The chore has taken over the dialog.
  bool Seen() const { return ok->GetClickCmd() == cmdDemoBeep; }
  // Queues `then` as a phase of the loop that waits until `ready` holds:
  // the chore works at idle passes, which come between the loop's phases.
  void When(std::function<bool()> ready, std::function<void()> then) {
    director->phases.push_back(Waiting(std::move(ready), std::move(then)));
  }
  std::function<void()> Waiting(std::function<bool()> ready, std::function<void()> then) {
    return [this, ready, then] {
      if (ready()) then();
      else director->phases.push_front(Waiting(ready, then));
    };
  }
  void WhenSeen(std::function<void()> then) {
    When([this] { return Seen(); }, std::move(then));
  }
  static void PostClick(CPane* pane) {
    const Point p = PaneCentreOnScreen(pane);
    plat::ScriptMouse({{p, true}, {p, false}});
    plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseDown, .where = p});
    plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseUp, .where = p});
  }
  bool ChoreWaiting() const { return app->GetIdleChores()->GetNumItems() > (observer ? 1 : 0); }

  CCheckBox* box = nullptr;
  std::unique_ptr<Observer> observer;
};

TEST_F(CDemoDialogTest, WaitsForItsDialogAndPressesTheButtonOnceTheDelayHasPassed) {
  new LateDemoDialog(&dialog, cmdOK, kDelay);
  // Before the dialog opens no time counts.
  for (int i = 0; i < 3; ++i) {
    plat::AdvanceTicks(kDelay);
    app->Idle(nullptr);
  }
  EXPECT_TRUE(ChoreWaiting());

  MakeDialog();
  unsigned long firstSight = 0, lastOpen = 0;
  bool seen = false;
  Observe([&] {
    if (!seen && Seen()) {
      seen = true;
      firstSight = plat::TickCount();
    }
    if (director->GetResult() == 0 && dialog->IsVisible()) lastOpen = plat::TickCount();
  });
  EXPECT_EQ(director->DoModalDialog(cmdCancel), cmdOK) << "the chore's button, not the default";
  ASSERT_TRUE(seen);
  EXPECT_EQ(lastOpen, firstSight + kDelay - 1) << "open up to the delay, pressed as it passed";
  EXPECT_TRUE(director->log.empty());
  EXPECT_EQ(ok->GetClickCmd(), cmdOK) << "the buttons have their own commands again";
  EXPECT_EQ(cancel->GetClickCmd(), cmdCancel);
  EXPECT_FALSE(ChoreWaiting());
}

TEST_F(CDemoDialogTest, WhatTheUserDoesMeanwhileOnlyBeeps) {
  struct Case {
    const char* what;
    std::function<void()> act;
    std::vector<std::string> log;
  };
  const Case cases[] = {
      {"click on the button the chore presses", [this] { PostClick(ok); }, {"cmd 2503"}},
      {"click on the other button", [this] { PostClick(cancel); }, {"cmd 2503"}},
      {"Return on the default button", [] { PostKey(kReturnChar); }, {"cmd 2503"}},
      {"Escape", [] { PostKey(kEscapeChar, plat::kEscapeKeyCode); }, {}},
      {"click on the check box", [this] { PostClick(box); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MakeDialogWithBox();
    new CDemoDialog(dialog, cmdOK, 600);
    WhenSeen([&] { c.act(); });
    director->phases.push_back([&] {
      EXPECT_EQ(director->log, c.log);
      EXPECT_EQ(director->GetResult(), 0);
      EXPECT_EQ(box->GetValue(), 0);
    });
    EXPECT_EQ(director->DoModalDialog(cmdCancel), cmdOK) << "only the chore ends the dialog";
    EXPECT_EQ(director->log, c.log);
    EXPECT_EQ(box->GetClickCmd(), 0);
    EXPECT_TRUE(box->GetWantsClicks());
    delete director;
    director = nullptr;
  }
}

TEST_F(CDemoDialogTest, ADialogClosedFirstIsNotPressed) {
  // Ended by its own loop (the window stays, hidden) before the delay.
  MakeDialog();
  new CDemoDialog(dialog, cmdOK, kDelay);
  WhenSeen([&] { director->EndDialog(cmdCancel, false); });
  EXPECT_EQ(director->DoModalDialog(cmdOK), cmdCancel);
  plat::AdvanceTicks(kDelay);
  app->Idle(nullptr);
  EXPECT_EQ(director->GetResult(), cmdCancel);
  EXPECT_TRUE(director->log.empty());
  EXPECT_FALSE(ChoreWaiting());
  EXPECT_EQ(ok->GetClickCmd(), cmdOK);
  delete director;

  // Gone altogether: the chore forgets it and ends.
  MakeDialog();
  new CDemoDialog(dialog, cmdOK, kDelay);
  app->Idle(nullptr);
  ASSERT_TRUE(Seen());
  delete director;
  director = nullptr;
  plat::AdvanceTicks(kDelay);
  app->Idle(nullptr);
  EXPECT_FALSE(ChoreWaiting());
}

TEST_F(CDemoDialogTest, WithoutAPlayingDemonstrationTheChoreEndsAtOnce) {
  struct Case {
    bool running;
    bool player;
  };
  const Case cases[] = {{false, false}, {false, true}, {true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.running) + " " + std::to_string(c.player));
    SetDemoRunning(c.running);
    SetDemoPlayerPresent(c.player);
    MakeDialog();
    new CDemoDialog(dialog, cmdOK, 0);
    app->Idle(nullptr);
    EXPECT_FALSE(ChoreWaiting());
    EXPECT_EQ(ok->GetClickCmd(), cmdOK) << "the dialog was not touched";
    EXPECT_TRUE(dialog->GetPanorama()->GetWantsClicks());
    delete director;
    director = nullptr;
  }
}

TEST_F(CDemoDialogTest, ADialogLeftOpenWhenTheTourStopsAnswersTheUserAgain) {
  MakeDialogWithBox();
  new CDemoDialog(dialog, cmdOK, 600);
  WhenSeen([&] { SetDemoRunning(false); });
  When([&] { return !ChoreWaiting(); }, [&] { PostClick(box); });
  director->phases.push_back([&] {
    EXPECT_EQ(box->GetValue(), 1);
    PostClick(cancel);
  });
  EXPECT_EQ(director->DoModalDialog(cmdOK), cmdCancel);
}

}  // namespace c_demo_dialog_test
}  // namespace uitest
