/*
 * Checks how directors pass the target (gGopher) between them and how closing runs through a tree
 * of directors. The Director subclass can refuse to close or run a hook first, so a test can break
 * into a close halfway. Windows come from the fixture's fake layer, and a director made with a
 * null layer has none. Directors that close leave their owner's list, and the tests read the
 * outcome from those lists.
 */
#include <gtest/gtest.h>

#include "AppFixture.h"

namespace c_director_test {

class Director : public CDirector {
 public:
  Director(CDirectorOwner* owner, FakeWindowLayer* layer, bool floating = false) : CDirector(owner) {
    if (layer) {
      FakeWindow* w = layer->Add(this);
      w->floating = floating;
      SetWindow(AsWindow(w));
    }
  }
  bool refuse = false;
  std::function<void()> duringClose;
  // A refusal returns before the hook and before the base Close, so a refusing director stays in
  // its owner's list.
  bool Close(bool quitting) override {
    if (refuse) return false;
    if (duringClose) duringClose();
    return CDirector::Close(quitting);
  }
};

// A pane-like target inside a director's window.
class Pane : public CBureaucrat {
 public:
  using CBureaucrat::CBureaucrat;
};

TEST_F(AppTest, ADirectorRemembersTheTargetInsideItsWindow) {
  Start();
  auto* first = new Director(app.get(), &windows);
  auto* second = new Director(app.get(), &windows);
  Pane pane(first);
  windows.paneOwnerProbe = &pane;
  windows.paneWindow = AsFake(first->GetWindow());

  first->Activate();
  EXPECT_EQ(gGopher, first);
  ASSERT_TRUE(pane.BecomeGopher(true));
  EXPECT_EQ(first->GetGopher(), &pane);

  // Another director takes the target, then the first is selected again.
  first->Deactivate();
  second->Activate();
  EXPECT_EQ(gGopher, second);
  second->Deactivate();
  first->Activate();
  EXPECT_EQ(gGopher, &pane);

  // A pane of a window the director does not own is not remembered.
  windows.paneWindow = nullptr;
  ASSERT_TRUE(first->BecomeGopher(true));
  ASSERT_TRUE(pane.BecomeGopher(true));
  EXPECT_EQ(first->GetGopher(), &pane);  // unchanged from before
  windows.paneOwnerProbe = nullptr;
  ASSERT_TRUE(first->BecomeGopher(true));
  // The pane is a local, so the target is moved off it before it is destroyed.
  gGopher = app.get();
}

TEST_F(AppTest, AFloatingWindowsDirectorDoesNotTakeTheTarget) {
  Start();
  auto* palette = new Director(app.get(), &windows, true);
  gGopher = app.get();
  palette->Activate();
  EXPECT_TRUE(palette->IsActive());
  EXPECT_EQ(gGopher, app.get());
}

TEST_F(AppTest, CloseIsNotEnteredAgainWhileItRuns) {
  Start();
  auto* director = new Director(app.get(), &windows);
  auto* sub = new Director(director, nullptr);
  // Starts true, so a false afterwards proves both that the hook ran and that the nested Close was
  // turned down.
  bool inner = true;
  // The subordinate, while it closes, asks its owner to close again.
  sub->duringClose = [&] { inner = director->Close(false); };
  EXPECT_TRUE(director->Close(false));
  EXPECT_FALSE(inner);
  EXPECT_TRUE(windows.windows.empty());
  EXPECT_EQ(app->GetDirectors(), nullptr);
}

TEST_F(AppTest, AnOwnerStopsClosingAtTheFirstRefusal) {
  Start();
  auto* owner = new Director(app.get(), &windows);
  auto* a = new Director(owner, nullptr);
  auto* b = new Director(owner, nullptr);
  auto* c = new Director(owner, nullptr);
  (void)a;
  b->refuse = true;
  EXPECT_FALSE(owner->Close(false));
  ASSERT_NE(owner->GetDirectors(), nullptr);
  // Subordinates close in order: a has gone for good, b refused, and c was not asked. That leaves
  // two of three, counted from 1.
  EXPECT_EQ(owner->GetDirectors()->GetNumItems(), 2);
  EXPECT_EQ(owner->GetDirectors()->NthItem(1), b);
  EXPECT_EQ(owner->GetDirectors()->NthItem(2), c);

  b->refuse = false;
  EXPECT_TRUE(owner->Close(false));
  EXPECT_EQ(app->GetDirectors(), nullptr);
}

TEST_F(AppTest, ADirectorWithoutWindowClosesWhenItsLastSubordinateGoes) {
  Start();
  auto* owner = new Director(app.get(), nullptr);
  auto* sub = new Director(owner, &windows);
  EXPECT_EQ(app->GetLastDirector(), owner);
  // Closing sub also takes the owner, so neither pointer may be used after this line.
  EXPECT_TRUE(sub->Close(false));
  EXPECT_EQ(app->GetDirectors(), nullptr);  // the owner closed itself
  EXPECT_EQ(app->GetLastDirector(), nullptr);
}

}  // namespace c_director_test
