/*
 * Checks how gDesktop orders, activates and drags windows and where it sends clicks. The tests act
 * through calls such as Select, Hide and SetIndex, or through mouse presses whose later track is
 * scripted beforehand, because a drag is followed to its end within the dispatch call. Order is
 * read both from the framework's list (ListOrder) and from the platform's windows (ScreenOrder),
 * since the two must agree. Activations arrive in the fixture's log as "name on" and "name off",
 * so tests clear it before the step they judge.
 */
#include <gtest/gtest.h>

#include "tests/framework/windows/WindowsFixture.h"

namespace wintest {
namespace c_desktop_test {

using plat::Region;

// A pane covering its window that notes the clicks it gets (window-local).
class ClickPane : public CPane {
 public:
  explicit ClickPane(CView* encl) : CPane(encl, encl, 2000, 2000, 0, 0, sizFIXEDLEFT, sizFIXEDTOP) {
    wantsClicks = true;
  }
  void DoClick(EventRef, Point where, short, long) override { clicks.push_back(where); }
  std::vector<Point> clicks;
};

class DesktopTest : public WindowsTest {};

TEST_F(DesktopTest, AWindowSelectedBehindAModalOneShowsButStaysInactive) {
  CWindow* a = Window("a", {100, 100, 300, 400});
  CWindow* dialog = Window("dialog", {150, 200, 250, 500}, kProcMovableModal);
  EXPECT_EQ(gDesktop->GetTopWindow(), dialog);
  EXPECT_FALSE(a->IsActive());
  CWindow* b = Window("b", {120, 300, 320, 600}, kProcZoomDocument, false);
  log.clear();

  b->Select();
  EXPECT_TRUE(b->IsVisible());
  EXPECT_TRUE(plat::IsWindowVisible(b->GetMacWindow()));
  EXPECT_FALSE(b->IsActive());
  EXPECT_EQ(gDesktop->GetTopWindow(), dialog);
  EXPECT_TRUE(dialog->IsActive());
  EXPECT_EQ(ListOrder(), (std::vector<CWindow*>{dialog, b, a}));
  EXPECT_EQ(ScreenOrder(), (std::vector<CWindow*>{dialog, b, a}));
  // An empty log means that the dialog was not even switched off and on again while b took its
  // place behind it.
  EXPECT_TRUE(log.empty());

  // Once the dialog goes, the window selected behind it is the top one.
  dialog->GetDirector()->SetWindow(nullptr);
  delete dialog;
  EXPECT_EQ(gDesktop->GetTopWindow(), b);
  EXPECT_TRUE(b->IsActive());
}

TEST_F(DesktopTest, AModalWindowSelectedOverAnotherComesInFront) {
  Window("doc", {100, 100, 300, 400});
  CWindow* dialog = Window("dialog", {150, 200, 250, 500}, kProcMovableModal);
  CWindow* alert = Window("alert", {200, 250, 300, 550}, kProcModalDialog);
  // One modal window doesn't hold back another: the alert goes in front of the dialog, where the
  // plain window b of the test above had to stay behind.
  EXPECT_EQ(gDesktop->GetTopWindow(), alert);
  EXPECT_TRUE(alert->IsActive());
  EXPECT_FALSE(dialog->IsActive());
  EXPECT_EQ(ScreenOrder().front(), alert) << "the alert is where the user can answer it";
  EXPECT_EQ(ListOrder().front(), alert);
}

TEST_F(DesktopTest, HidingTheTopWindowActivatesTheNextVisibleOne) {
  CWindow* a = Window("a", {100, 100, 300, 400});
  CWindow* b = Window("b", {150, 150, 350, 450});
  log.clear();
  b->Hide();
  EXPECT_EQ(gDesktop->GetTopWindow(), a);
  EXPECT_TRUE(a->IsActive());
  // The order matters: the old top window goes off before the next one comes on, so the two are
  // not active together.
  EXPECT_EQ(log, (std::vector<std::string>{"b off", "a on"}));
  a->Hide();
  EXPECT_EQ(gDesktop->GetTopWindow(), nullptr);
  b->Show();
  EXPECT_EQ(gDesktop->GetTopWindow(), b);
  EXPECT_TRUE(b->IsActive());
}

TEST_F(DesktopTest, SetIndexKeepsTheListInTheScreensOrderAndModalWindowsInFront) {
  CWindow* c = Window("c", {100, 100, 300, 400});
  CWindow* b = Window("b", {110, 110, 310, 410});
  CWindow* a = Window("a", {120, 120, 320, 420});
  CWindow* m = Window("m", {130, 130, 230, 430}, kProcMovableModal);
  ASSERT_EQ(ListOrder(), (std::vector<CWindow*>{m, a, b, c}));
  struct Case {
    const char* what;
    CWindow* w;
    long index;
    bool ok;
    std::vector<CWindow*> order;
  };
  const Case cases[] = {
      {"not in front of the modal window", c, 1, false, {m, a, b, c}},
      {"forward", c, 2, true, {m, c, a, b}},
      {"already there", c, 2, true, {m, c, a, b}},
      {"back", c, 4, true, {m, a, b, c}},
      {"beyond the end: the last place", a, 99, true, {m, b, c, a}},
      {"one forward", a, 3, true, {m, b, a, c}},
  };
  // Each case starts from the order the one before it left, so the rows can't be shuffled or run
  // alone. Indexes count from 1, and m holds the first place throughout.
  for (const Case& t : cases) {
    EXPECT_EQ(gDesktop->SetIndex(t.w, t.index), t.ok) << t.what;
    EXPECT_EQ(ListOrder(), t.order) << t.what;
    EXPECT_EQ(ScreenOrder(), t.order) << t.what;
    if (t.ok) {
      // With four windows an index of 99 ends up as 4. A refused call is left out, as its window
      // keeps the index it had.
      EXPECT_EQ(gDesktop->GetWindowIndex(t.w), std::min(t.index, 4L)) << t.what;
    }
  }
}

TEST_F(DesktopTest, AClickInABackgroundWindowOnlyBringsItForwardUnlessItActsOnTheClick) {
  CWindow* back = Window("back", {100, 100, 300, 400});
  auto* pane = new ClickPane(back);
  CWindow* front = Window("front", {100, 500, 300, 780});
  const Point inBack{200, 200};

  // The windows don't overlap: back ends at 400 across and front starts at 500. The point can
  // therefore only belong to back, which is the background window because front was made later.
  Click(inBack);
  EXPECT_EQ(gDesktop->GetTopWindow(), back);
  EXPECT_TRUE(back->IsActive());
  EXPECT_FALSE(front->IsActive());
  EXPECT_TRUE(pane->clicks.empty()) << "the activating click ends there";

  Click(inBack);
  ASSERT_EQ(pane->clicks.size(), 1u) << "the front window takes its clicks";
  // The global point (200, 200) less the content's corner at (100, 100).
  EXPECT_EQ(pane->clicks[0], (Point{100, 100})) << "window-local";

  // Puts back in the background once more, or the next click would be an ordinary one and prove
  // nothing about actClick.
  front->Select();
  back->SetActClick(true);
  Click(inBack);
  EXPECT_EQ(gDesktop->GetTopWindow(), back);
  EXPECT_EQ(pane->clicks.size(), 2u) << "with actClick the activating click goes through";
}

TEST_F(DesktopTest, ClicksBehindAModalWindowBeepAndDoNothing) {
  CWindow* doc = Window("doc", {100, 100, 300, 400});
  auto* pane = new ClickPane(doc);
  CWindow* dialog = Window("dialog", {150, 450, 250, 750}, kProcMovableModal);
  const Rect docBefore = Bounds(doc);
  struct Case {
    const char* what;
    Point where;
    unsigned beeps;
  };
  const Case cases[] = {
      {"content of the window behind", {200, 200}, 1},
      {"title bar of the window behind", Center(Bounds(doc, plat::kWindowTitleBarRgn)), 1},
      {"the desktop", {500, 600}, 1},
      {"the menu bar", {5, 300}, 0},
      {"the dialog itself", Center(Bounds(dialog)), 0},
  };
  for (const Case& c : cases) {
    plat::ResetBeepCount();
    // The track holds the button down and then releases it at the same spot, so that any tracking
    // the press starts comes to an end.
    Click(c.where, {{c.where, true}, {c.where, false}});
    EXPECT_EQ(plat::BeepCount(), c.beeps) << c.what;
    EXPECT_EQ(gDesktop->GetTopWindow(), dialog) << c.what;
    EXPECT_EQ(Bounds(doc), docBefore) << c.what;
  }
  // The pane gathers clicks over all the cases, so one look at the end covers every row.
  EXPECT_TRUE(pane->clicks.empty());
}

TEST_F(DesktopTest, DraggingByTheTitleBarMovesTheWindowAndUncoversTheOneBehind) {
  CWindow* back = Window("back", {100, 100, 300, 400});
  CWindow* front = Window("front", {150, 200, 350, 500});
  // Draws what back still had waiting, so that the region read after the drag holds only what the
  // drag uncovered.
  back->Update();
  Region waiting = UpdateRgn(back);
  ASSERT_TRUE(plat::EmptyRgn(&waiting));
  // Read before the drag, because the uncovered part follows from where the frame was.
  const Rect frontFrame = Bounds(front, plat::kWindowStructureRgn);

  const Point grab = Center(Bounds(front, plat::kWindowTitleBarRgn));
  Click(grab, Drag(grab, {short(grab.v + 150), short(grab.h + 250)}));

  EXPECT_EQ(Bounds(front), (Rect{300, 450, 500, 750}));
  EXPECT_EQ(gDesktop->GetTopWindow(), front);
  // What the front window's frame covered of the back window's content.
  Region uncovered(Rect{frontFrame.top, frontFrame.left, 300, 400});
  // The old frame is cut off at back's content, which ends at 300 down and 400 across. Front's
  // content now starts at 450 across, to the right of back's content.
  Region update = UpdateRgn(back);
  EXPECT_TRUE(plat::EqualRgn(&update, &uncovered));
}

TEST_F(DesktopTest, DraggingABackgroundWindowSelectsItUnlessCommandIsHeld) {
  CWindow* back = Window("back", {100, 100, 300, 400});
  CWindow* front = Window("front", {100, 500, 300, 780});
  Point grab = Center(Bounds(back, plat::kWindowTitleBarRgn));

  plat::ScriptMouse(Drag(grab, {short(grab.v + 10), short(grab.h + 10)}));
  // The event is built by hand, with its track scripted first, to carry the Command key.
  const plat::Event e = MouseDown(grab, plat::cmdKey);
  gDesktop->DispatchClick(&e);
  EXPECT_EQ(TopLeft(Bounds(back)), (Point{110, 110}));
  EXPECT_EQ(gDesktop->GetTopWindow(), front) << "Command-drag leaves the order";

  // The first drag moved the window by 10 each way, so its title bar has to be found again.
  grab = Center(Bounds(back, plat::kWindowTitleBarRgn));
  Click(grab, Drag(grab, {200, 300}));
  EXPECT_EQ(gDesktop->GetTopWindow(), back);
}

TEST_F(DesktopTest, TheGrowBoxResizesWithinTheLimitsAndTheCloseBoxCloses) {
  CWindow* w = Window("doc", {100, 100, 300, 400});
  const Point grow = Center(Bounds(w, plat::kWindowGrowRgn));
  Click(grow, Drag(grow, {short(grow.v + 50), short(grow.h + 120)}));
  EXPECT_EQ(Bounds(w), (Rect{100, 100, 350, 520}));

  const Point grown = Center(Bounds(w, plat::kWindowGrowRgn));
  // This pulls the corner to within about 20 of the window's top left, far below the smallest
  // size, so the limit decides.
  Click(grown, Drag(grown, {120, 120}));
  EXPECT_EQ(Bounds(w), (Rect{100, 100, 200, 200})) << "no smaller than 100 by 100";

  // A close box released outside does nothing.
  const Point close = Center(Bounds(w, plat::kWindowCloseBoxRgn));
  // The button is still down when the mouse leaves the box. It goes up at 700 across, well outside
  // the window, which now ends at 200.
  Click(close, {{close, true}, {{200, 700}, true}, {{200, 700}, false}});
  EXPECT_EQ(gDesktop->GetNumWindows(), 1);
  Click(close);
  EXPECT_EQ(gDesktop->GetNumWindows(), 0);
  EXPECT_TRUE(live.empty()) << "the director closed with its window";
  EXPECT_EQ(gDesktop->GetTopWindow(), nullptr);
}

TEST_F(DesktopTest, DeskClicksAreCountedAsMultiClicks) {
  Window("doc", {100, 100, 300, 400});
  struct Case {
    Point where;
    plat::UInt32 afterTicks;
    short clicks;
  };
  const Case cases[] = {
      {{500, 600}, 100, 1},
      {{502, 603}, 5, 2},
      {{503, 600}, 5, 3},
      {{520, 600}, 5, 1},  // too far from the last press
      {{520, 600}, 100, 1},  // too late
  };
  for (const Case& c : cases) {
    plat::SetTicks(plat::TickCount() + c.afterTicks);
    Click(c.where);
    EXPECT_EQ(gClicks, c.clicks) << c.where.h << "," << c.where.v;
    EXPECT_EQ(gLastViewHit, gDesktop);
    // The next press is counted against these records of the last one, so they are set only after
    // this case's checks. The fourth press comes soon enough but 17 below the third, and starts
    // again at 1.
    gLastMouseDown = {plat::mouseDown, 0, plat::TickCount(), c.where, 0};
    gLastMouseUp = {plat::mouseUp, 0, plat::TickCount() + 1, c.where, 0};
  }
}

TEST_F(DesktopTest, TheCursorRegionLeavesOutTheTopWindowAndTakesInFloatingOnes) {
  Window("doc", {100, 100, 300, 400});
  Region rgn;
  // The point is over bare desktop, as the document's content ends at 300 down and 400 across.
  gDesktop->DispatchCursor({500, 600}, &rgn);
  EXPECT_TRUE(plat::PtInRgn({500, 600}, &rgn));
  EXPECT_FALSE(plat::PtInRgn({200, 200}, &rgn)) << "the top window's content";
  EXPECT_FALSE(plat::PtInRgn({5, 300}, &rgn)) << "the menu bar";

  CWindow* palette = Window("palette", {150, 150, 250, 250}, kProcFloating, false, true);
  palette->ShowFloat();  // over the document's corner
  gDesktop->DispatchCursor({500, 600}, &rgn);
  EXPECT_TRUE(plat::PtInRgn({120, 120}, &rgn)) << "a floating window over the top window";
  EXPECT_FALSE(plat::PtInRgn({200, 200}, &rgn));
}

}  // namespace c_desktop_test
}  // namespace wintest
