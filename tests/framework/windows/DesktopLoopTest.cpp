/*
 * Drives clicks, drags, a screen resize and a suspend through a running application object and
 * checks which window ends up in front, active and redrawn. RunWith hands a function to the
 * application, runs the loop and stops it at the first idle turn; other tests empty the event
 * queue themselves with Process1Event. A posted press starts an action, while the positions that a
 * tracking loop then reads come from ScriptMouse, so a drag needs both.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "framework/app/CChore.h"
#include "platform/host/Host.h"
#include "tests/framework/app/AppFixture.h"
#include "tests/framework/windows/WindowsFixture.h"

namespace wintest {
namespace desktop_loop_test {

using plat::Region;

// Ends the loop at the first idle turn, once every update has been drawn.
class StopWhenIdle : public CChore {
 public:
  explicit StopWhenIdle(TestApp* app) : app(app) {}
  void Perform(long* sleep) override {
    *sleep = 0;
    app->SetRunning(false);
  }
  TestApp* app;
};

// A pane covering its window that notes what it draws and the clicks it gets.
class Probe : public CPane {
 public:
  // The pane is larger than the whole screen and sits at 0, 0, so its coordinates equal those of
  // the window's content and can be compared with them directly.
  explicit Probe(CView* encl) : CPane(encl, encl, 2000, 2000, 0, 0, sizFIXEDLEFT, sizFIXEDTOP) { wantsClicks = true; }
  void Draw(Rect* area) override { drawn.push_back(*area); }
  void DoClick(EventRef, Point where, short, long) override { clicks.push_back(where); }
  std::vector<Rect> drawn;
  std::vector<Point> clicks;
};

class DesktopLoopTest : public WindowsTest {
 protected:
  void SetUp() override {
    // Passing false leaves the desktop and the decorator to the application, which the last two
    // asserts confirm. The call also empties the resource store, so loading has to come after it.
    StartScreen(kScreenWidth, kScreenHeight, false);
    // The program's own resources (the menus, the clipboard's window), then
    // the test's texts.
    ASSERT_EQ(plat::LoadResourceFolder(plat::ApplicationResourceFolder()), plat::noErr);
    AddStartUpResources();
    app = std::make_unique<TestApp>();
    app->IApplication(0, 4096, 1024, 512);
    ASSERT_NE(gDesktop, nullptr);
    ASSERT_NE(gDecorator, nullptr);
  }
  void TearDown() override {
    // The application goes while the screen and the window layer still stand. A LogDirector
    // deleted along with it leaves `live`, so StopAll can't delete it again.
    app.reset();
    WindowsTest::TearDown();
  }
  // Runs the loop over what `post` posts, until it has nothing left to do.
  void RunWith(const std::function<void()>& post) {
    StopWhenIdle stop(app.get());
    app->AssignIdleChore(&stop);
    app->afterStartUp = post;
    app->Run();
    // `stop` is a local, so the application has to drop it before this function returns.
    app->CancelIdleChore(&stop);
  }
  static void PostMouse(plat::UInt32 kind, Point where) {
    plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = kind, .where = where});
  }

  std::unique_ptr<TestApp> app;
};

TEST_F(DesktopLoopTest, ADragByTheTitleBarMovesTheWindowAndTheUncoveredPartIsRedrawn) {
  CWindow* back = Window("back", {100, 100, 300, 400}, kProcZoomDocument, true);
  auto* probe = new Probe(back);
  CWindow* front = Window("front", {150, 200, 350, 500});
  const Rect frontFrame = Bounds(front, plat::kWindowStructureRgn);
  const Point grab = Center(Bounds(front, plat::kWindowTitleBarRgn));
  const Point to{short(grab.v + 150), short(grab.h + 250)};

  RunWith([&] {
    // Draws what making the windows exposed, so that the one draw counted afterwards comes from
    // the drag.
    back->Update();
    probe->drawn.clear();
    plat::ScriptMouse(Drag(grab, to));
    PostMouse(plat::kEventMouseDown, grab);
    PostMouse(plat::kEventMouseUp, to);
  });

  // The drag adds 150 to v and 250 to h. The front window now starts at h 450, beyond the back
  // window's right edge at 400, so all it covered is exposed.
  EXPECT_EQ(Bounds(front), (Rect{300, 450, 500, 750}));
  ASSERT_EQ(probe->drawn.size(), 1u);
  // What the front window's frame covered, in the back window's coordinates.
  EXPECT_EQ(probe->drawn[0], (Rect{short(frontFrame.top - 100), short(frontFrame.left - 100), 200, 300}));
  Region waiting = UpdateRgn(back);
  EXPECT_TRUE(plat::EmptyRgn(&waiting));
}

TEST_F(DesktopLoopTest, ADoubleClickOnTheTitleBarZoomsAndAnotherZoomsBack) {
  CWindow* doc = Window("doc", {100, 100, 300, 400});
  CWindow* plain = Window("plain", {350, 500, 450, 700}, kProcNoGrowDocument);
  const Rect user = Bounds(doc);
  const Rect plainBounds = Bounds(plain);
  auto doubleClick = [&](CWindow* w) {
    // Looked up on each call, because zooming moves the title bar.
    const Point grab = Center(Bounds(w, plat::kWindowTitleBarRgn));
    plat::ScriptMouse({{grab, true}, {grab, false}, {grab, true}, {grab, false}});
    // The count of 2 marks the second press as a double click. If the first press zoomed as well,
    // the second would undo it.
    for (plat::UInt16 clicks : {1, 2}) {
      plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseDown, .where = grab,
                       .clickCount = clicks});
      PostMouse(plat::kEventMouseUp, grab);
    }
    while (plat::PendingEventCount() > 0) app->Process1Event();
    plat::ScriptMouse({});
  };
  doubleClick(doc);
  const Rect zoomed = Bounds(doc);
  EXPECT_GT(zoomed.Width(), user.Width());
  EXPECT_GT(zoomed.Height(), user.Height());
  EXPECT_TRUE(plat::IsWindowInStandardState(doc->GetMacWindow()));
  doubleClick(doc);
  EXPECT_EQ(Bounds(doc), user);
  doubleClick(plain);
  EXPECT_EQ(Bounds(plain), plainBounds) << "a window without a zoom box keeps its size";
}

TEST_F(DesktopLoopTest, AfterTheHostWindowGrowsWindowsGoWhereTheNewScreenReaches) {
  CWindow* doc = Window("doc", {100, 100, 300, 400});
  plat::HostWindowResized(kScreenWidth + 400, kScreenHeight + 200);
  Rect desk;
  gDesktop->GetBounds(&desk);
  EXPECT_EQ(desk, (Rect{short(plat::GetMBarHeight()), 0, short(kScreenHeight + 200), short(kScreenWidth + 400)}));
  EXPECT_EQ(Bounds(doc), (Rect{100, 100, 300, 400})) << "the window kept its place";

  // Dragged to where the old screen ended, and on beyond it.
  const Point grab = Center(Bounds(doc, plat::kWindowTitleBarRgn));
  // Moving by 800 puts the window at 900 to 1200, wholly outside the old screen and right up to
  // the edge of the new one.
  const Point to{grab.v, short(grab.h + kScreenWidth)};
  plat::ScriptMouse(Drag(grab, to));
  PostMouse(plat::kEventMouseDown, grab);
  PostMouse(plat::kEventMouseUp, to);
  while (plat::PendingEventCount() > 0) app->Process1Event();
  EXPECT_EQ(Bounds(doc).left, 100 + kScreenWidth);

  // Zooming fills the new screen.
  doc->UserZoom(kZoomOut);
  EXPECT_GT(Bounds(doc).right, kScreenWidth);
  EXPECT_GT(Bounds(doc).bottom, kScreenHeight);
}

TEST_F(DesktopLoopTest, AClickBehindAModalWindowBeepsAndTheMenuBarStillWorks) {
  CWindow* doc = Window("doc", {100, 100, 300, 400});
  auto* probe = new Probe(doc);
  CWindow* dialog = Window("dialog", {150, 450, 250, 750}, kProcMovableModal);
  auto* inDialog = new Probe(dialog);

  RunWith([&] {
    // Points are v, h: {200, 200} lies in the document outside the dialog, {5, 300} in the menu
    // bar. The third press, {200, 600}, less the dialog's top-left {150, 450}, reaches its pane as
    // {50, 150}. A single beep for three presses shows that just the first was refused.
    plat::ScriptMouse({{{200, 200}, true}, {{200, 200}, false}, {{5, 300}, true}, {{5, 300}, false}});
    PostMouse(plat::kEventMouseDown, {200, 200});
    PostMouse(plat::kEventMouseUp, {200, 200});
    PostMouse(plat::kEventMouseDown, {5, 300});
    PostMouse(plat::kEventMouseUp, {5, 300});
    PostMouse(plat::kEventMouseDown, {200, 600});
    PostMouse(plat::kEventMouseUp, {200, 600});
  });

  EXPECT_EQ(plat::BeepCount(), 1u);
  EXPECT_TRUE(probe->clicks.empty());
  EXPECT_EQ(gDesktop->GetTopWindow(), dialog);
  ASSERT_EQ(inDialog->clicks.size(), 1u);
  EXPECT_EQ(inDialog->clicks[0], (Point{50, 150}));
}

TEST_F(DesktopLoopTest, AWindowBroughtUpBeforeTheLoopHearsOfAnEarlierChangeKeepsTheTarget) {
  CWindow* back = Window("back", {100, 100, 300, 400});
  CWindow* second = nullptr;
  RunWith([&] {
    // The front window goes, and before the loop turns again another comes,
    // as one question follows another.
    CWindow* first = Window("first", {150, 200, 350, 500}, kProcMovableModal);
    first->Hide();
    delete first->GetDirector();
    // A window made meanwhile may be given the place in memory of the one
    // that went.
    Window("hidden", {400, 100, 500, 300}, kProcZoomDocument, false);
    // All these steps happen within one call, so the loop has no turn between the end of the first
    // window and the arrival of this one. Catching up later must not hand the target to `back`.
    second = Window("second", {120, 150, 320, 450}, kProcMovableModal);
  });
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(second->IsActive());
  EXPECT_FALSE(back->IsActive());
  EXPECT_EQ(gGopher, second->GetDirector()) << "keys go to the window in front";
}

TEST_F(DesktopLoopTest, ASelectionInTheBackgroundWaitsForTheResume) {
  CWindow* a = Window("a", {100, 100, 300, 400});
  CWindow* b = Window("b", {150, 450, 350, 750});
  // Both directors belong to the application, which suspends and resumes them.
  for (CWindow* w : {a, b}) app->AddDirector(w->GetDirector());
  // `b` was selected last, so `a` is brought up here to be the active window at the suspend; the
  // resume must not return to it.
  a->Select();
  ASSERT_TRUE(a->IsActive());

  plat::SetApplicationActive(false);  // the host's part of losing the focus
  app->Suspend();
  EXPECT_FALSE(a->IsActive());
  // Emptied here so the check below can show that Select reorders the windows without calling a
  // director.
  log.clear();
  b->Select();
  EXPECT_EQ(gDesktop->GetTopWindow(), b);
  EXPECT_FALSE(b->IsActive()) << "nothing is activated in the background";
  EXPECT_TRUE(log.empty());

  plat::SetApplicationActive(true);
  app->Resume();
  EXPECT_TRUE(b->IsActive());
  EXPECT_FALSE(a->IsActive());
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.front(), "b on") << "the director of the selected window brings it back";
  EXPECT_EQ(std::count(log.begin(), log.end(), "a on"), 0);
  EXPECT_TRUE(plat::IsWindowHilited(b->GetMacWindow()));
}

}  // namespace desktop_loop_test
}  // namespace wintest
