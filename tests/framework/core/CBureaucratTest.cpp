#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Recorder.h"
#include "framework/core/CBureaucrat.h"
#include "framework/core/CMouseTask.h"
#include "framework/core/CTask.h"
#include "framework/core/ClassIds.h"

namespace c_bureaucrat_test {

// A bureaucrat that logs what reaches it, handles the commands it is told
// to, and may refuse to give up the target.
class Clerk : public CBureaucrat {
 public:
  Clerk(std::string name, CBureaucrat* supervisor, std::vector<std::string>* log)
      : CBureaucrat(supervisor), name(std::move(name)), log(log) {
    (*names)[this] = this->name;
  }

  void DoCommand(long command) override {
    log->push_back(name + " cmd " + std::to_string(command));
    if (command != handles) CBureaucrat::DoCommand(command);
  }
  void DoKeyDown(char c, unsigned char key, EventRef e) override {
    log->push_back(name + " key " + c);
    CBureaucrat::DoKeyDown(c, key, e);
  }
  void UpdateMenus() override {
    log->push_back(name + " menus");
    CBureaucrat::UpdateMenus();
  }
  void ProviderChanged(CCollaborator* provider, long reason, void* info) override {
    // The provider may be a bureaucrat being deleted, so it is named by its
    // address rather than asked.
    log->push_back(name + " heard " + plat::FourCCString(plat::OSType(reason)) + " from " + (*names)[provider]);
    CBureaucrat::ProviderChanged(provider, reason, info);
  }
  bool BecomeGopher(bool become) override {
    if (!become && refuse) return false;
    if (become && refuseTarget) return false;
    return CBureaucrat::BecomeGopher(become);
  }

  static inline std::map<const CCollaborator*, std::string> registry;
  std::map<const CCollaborator*, std::string>* names = &registry;
  std::string name;
  std::vector<std::string>* log;
  long handles = 0;
  bool refuse = false;        // will not give the target up
  bool refuseTarget = false;  // will not take the target
};

class CBureaucratTest : public ::testing::Test {
 protected:
  std::vector<std::string> log;
  // app <- window <- pane, and app <- other
  std::unique_ptr<Clerk> app = std::make_unique<Clerk>("app", nullptr, &log);
  std::unique_ptr<Clerk> window = std::make_unique<Clerk>("window", app.get(), &log);
  std::unique_ptr<Clerk> pane = std::make_unique<Clerk>("pane", window.get(), &log);
  std::unique_ptr<Clerk> other = std::make_unique<Clerk>("other", app.get(), &log);

  void SetUp() override { gGopher = app.get(); }
  void TearDown() override {
    pane.reset();
    other.reset();
    window.reset();
    app.reset();
    EXPECT_EQ(gGopher, nullptr);
  }
};

TEST_F(CBureaucratTest, CommandsKeysAndMenuUpdatesClimbTheChain) {
  window->handles = 5;
  pane->DoCommand(5);
  EXPECT_EQ(log, (std::vector<std::string>{"pane cmd 5", "window cmd 5"}));
  log.clear();
  pane->DoCommand(9);  // handled by nobody: ends at the top without effect
  EXPECT_EQ(log, (std::vector<std::string>{"pane cmd 9", "window cmd 9", "app cmd 9"}));
  log.clear();
  pane->DoKeyDown('x', 7, nullptr);
  pane->UpdateMenus();
  EXPECT_EQ(log, (std::vector<std::string>{"pane key x", "window key x", "app key x", "pane menus", "window menus",
                                           "app menus"}));
  // A chain without an application at its top ends quietly.
  CBureaucrat loner(nullptr);
  EXPECT_NO_THROW(loner.DoCommand(1));
  EXPECT_NO_THROW(loner.DoKeyDown('a', 0, nullptr));
  EXPECT_FALSE(loner.GetChanged());
  EXPECT_FALSE(loner.IsTaskWindowInFront());
}

TEST_F(CBureaucratTest, ChangesClimbToTheSupervisorsBeforeTheDependents) {
  Recorder dependent;
  dependent.DependUpon(pane.get());
  long value = 3;
  pane->BroadcastChange(2008, &value);
  const std::string reason = plat::FourCCString(2008);
  EXPECT_EQ(log, (std::vector<std::string>{"window heard " + reason + " from pane", "app heard " + reason + " from pane"}));
  ASSERT_EQ(dependent.heard.size(), 1u);
  EXPECT_EQ(dependent.heard[0].value, 3);
}

TEST_F(CBureaucratTest, BecomingTheTargetTellsTheOldOneFirst) {
  gGopher = other.get();
  Recorder watcher;
  watcher.DependUpon(other.get());
  CBureaucrat* targetDuringResignation = nullptr;
  watcher.onNotice = [&](CCollaborator*, long) { targetDuringResignation = gGopher; };
  gSleepTime = 600;
  EXPECT_TRUE(pane->BecomeGopher(true));
  EXPECT_EQ(gGopher, pane.get());
  EXPECT_EQ(gSleepTime, 0);
  // The old target gives up ("BUR1") before the new one announces ("BUR0");
  // each notice climbs the sender's chain.
  EXPECT_EQ(log, (std::vector<std::string>{"app heard BUR1 from other", "window heard BUR0 from pane",
                                           "app heard BUR0 from pane"}));
  EXPECT_EQ(watcher.Reasons(), std::vector<std::string>{"BUR1"});
  EXPECT_EQ(targetDuringResignation, pane.get()) << "the new target is in place while the old one resigns";
  log.clear();
  gSleepTime = 600;
  EXPECT_TRUE(pane->BecomeGopher(true));  // already the target
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(gSleepTime, 0);
}

TEST_F(CBureaucratTest, ARefusalKeepsTheOldTarget) {
  ASSERT_TRUE(pane->BecomeGopher(true));
  pane->refuse = true;
  log.clear();
  EXPECT_FALSE(other->BecomeGopher(true));
  EXPECT_EQ(gGopher, pane.get());
  EXPECT_TRUE(log.empty()) << "no BUR0 after a refusal";
  pane->refuse = false;
  EXPECT_TRUE(other->BecomeGopher(true));
  EXPECT_EQ(gGopher, other.get());
}

TEST_F(CBureaucratTest, DeletingTheTargetHandsItToTheSupervisor) {
  ASSERT_TRUE(pane->BecomeGopher(true));
  log.clear();
  pane.reset();
  EXPECT_EQ(gGopher, window.get());
  EXPECT_EQ(log.back(), "app heard BUR0 from window");
  EXPECT_EQ(std::count(log.begin(), log.end(), "window heard BUR0 from window"), 0);

  // Deleting a bureaucrat that is not the target leaves the target alone.
  other.reset();
  EXPECT_EQ(gGopher, window.get());
}

TEST_F(CBureaucratTest, DeletingTheTopOfTheChainLeavesNoDanglingTarget) {
  CBureaucrat* top = new CBureaucrat(nullptr);
  ASSERT_TRUE(top->BecomeGopher(true));
  delete top;
  EXPECT_EQ(gGopher, nullptr);
  EXPECT_TRUE(window->BecomeGopher(true));  // no old target to ask
  EXPECT_EQ(gGopher, window.get());

  // A supervisor that will not take the target over still gets it rather
  // than leave the target pointing at a deleted bureaucrat.
  ASSERT_TRUE(pane->BecomeGopher(true));
  window->refuseTarget = true;
  pane.reset();
  EXPECT_EQ(gGopher, window.get());
}

TEST(CTaskTest, UndoAndRedoFlipTheFlag) {
  CTask task(4);
  EXPECT_EQ(task.GetNameIndex(), 4);
  EXPECT_FALSE(task.IsUndone());
  task.Undo();
  EXPECT_TRUE(task.IsUndone());
  task.Redo();
  EXPECT_FALSE(task.IsUndone());
  task.Undo();
  task.Undo();
  EXPECT_FALSE(task.IsUndone());

  CMouseTask mouse(7);
  mouse.Undo();
  mouse.IMouseTask(9);
  EXPECT_EQ(mouse.GetNameIndex(), 9);
  EXPECT_FALSE(mouse.IsUndone());
  EXPECT_NE(mouse.GetBasedOn(kClassCTask), nullptr);
  EXPECT_NE(mouse.GetBasedOn(kClassCMouseTask), nullptr);
  EXPECT_EQ(task.GetBasedOn(kClassCMouseTask), nullptr);
}

}  // namespace c_bureaucrat_test
