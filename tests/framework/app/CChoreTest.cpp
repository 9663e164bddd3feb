/*
 * Checks chores that act through the application's idle and urgent work: deferred alerts, the
 * coalesced menu bar redraw and chores that leave the list while it is being walked. Idle or
 * Process1Event runs them one turn at a time, and the alert list, the log sink or the fake menu
 * bar shows the result. Alert depth and the pending redraw are kept outside the application
 * object, so the tests also check that they return to rest.
 */
#include <gtest/gtest.h>

#include "AppFixture.h"
#include "framework/app/CIdleAlert.h"
#include "framework/app/CMBarChore.h"
#include "framework/core/LogWindow.h"

namespace c_chore_test {

// Alerts 1 to 5 open inside one another because the presenter calls Idle again. At depth five,
// "text 6" and "text 7" go to the log instead, and then the alerts unwind to a count of 0.
TEST_F(AppTest, DeferredAlertsNestFiveDeepAndThenGoToTheLog) {
  Start();
  LogRecorder log;
  SetLogWindowSink(&log);
  std::vector<std::string>& logged = log.entries;
  long deepest = 0;
  // The modal loop of each alert keeps running idle turns, so the next
  // deferred alert opens inside it.
  plat::SetAlertPresenter([&](const plat::AlertShown&) {
    deepest = std::max(deepest, gCIdleAlertCount);
    app->Idle(nullptr);
    return plat::SInt16(1);
  });
  for (int i = 1; i <= 7; ++i) new CIdleAlert(("text " + std::to_string(i)).c_str());
  app->Idle(nullptr);
  // The presenter and the sink refer to locals of this test, so both are removed before it
  // returns.
  plat::SetAlertPresenter(nullptr);
  SetLogWindowSink(nullptr);

  EXPECT_EQ(deepest, 5);
  EXPECT_EQ(gCIdleAlertCount, 0);
  EXPECT_EQ(logged, (std::vector<std::string>{"text 6", "text 7"}));
  EXPECT_EQ(app->GetIdleChores()->GetNumItems(), 0);
}

// The alert is held back, not dropped: it stays queued through the first Idle and shows on the
// next one after the flag clears.
TEST_F(AppTest, ADeferredAlertWaitsWhileADragDeliversData) {
  Start();
  new CIdleAlert("later");
  gDragToDest = true;
  app->Idle(nullptr);
  EXPECT_TRUE(plat::AlertsShown().empty());
  gDragToDest = false;
  app->Idle(nullptr);
  ASSERT_EQ(plat::AlertsShown().size(), 1u);
  EXPECT_EQ(plat::AlertsShown()[0].params[0], "later");
}

TEST_F(AppTest, ManyMenuBarRedrawRequestsInOneEventCostOneRedraw) {
  Start();
  KeyTarget target(app.get());
  gGopher = &target;
  target.onKey = [](char) {
    CMBarChore::Request();
    CMBarChore::Request();
    CMBarChore::Request();
  };
  plat::PostEvent({.eventClass = plat::kEventClassKeyboard, .kind = 1, .character = 'm'});
  app->Process1Event();
  EXPECT_EQ(menus.calls, std::vector<std::string>{"redraw"});
  EXPECT_FALSE(CMBarChore::Pending());
  gGopher = app.get();
}

// If the pending mark survived the first application, the second Request would pass for a
// duplicate and no redraw would come.
TEST_F(AppTest, ARedrawLeftPendingByAnApplicationThatWentDoesNotBlockTheNext) {
  Start();
  CMBarChore::Request();
  app.reset();  // goes before the redraw runs
  EXPECT_FALSE(CMBarChore::Pending());
  app = std::make_unique<TestApp>();
  Start();
  CMBarChore::Request();
  plat::PostEvent({.eventClass = plat::kEventClassKeyboard, .kind = 1, .character = 'm'});
  app->Process1Event();
  EXPECT_EQ(menus.calls, std::vector<std::string>{"redraw"});
  EXPECT_FALSE(CMBarChore::Pending());
}

TEST_F(AppTest, AChoreThatCancelsItselfRunsOnceAndTheWalkGoesOn) {
  Start();
  std::vector<std::string> log;
  class Once : public CChore {
   public:
    Once(std::vector<std::string>* log) : log(log) {}
    void Perform(long*) override {
      log->push_back("once");
      // Removes the chore from the list while Idle is walking it; "every" must still get its turn
      // in the same pass.
      gApplication->CancelIdleChore(this);
    }
    std::vector<std::string>* log;
  };
  class Every : public CChore {
   public:
    Every(std::vector<std::string>* log) : log(log) {}
    void Perform(long*) override { log->push_back("every"); }
    std::vector<std::string>* log;
  };
  Once once(&log);
  Every every(&log);
  app->AssignIdleChore(&once);
  app->AssignIdleChore(&every);
  app->Idle(nullptr);
  app->Idle(nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"once", "every", "every"}));
  // Only this one is still listed, and it is on the stack.
  app->CancelIdleChore(&every);
}

}  // namespace c_chore_test
