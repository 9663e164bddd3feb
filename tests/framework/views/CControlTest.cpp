/*
 * Checks panes that wrap a platform control: the notices they broadcast, how clicks are tracked,
 * and what moving, hiding or activating them leaves to be redrawn. TestControl creates the
 * platform control and records the click notices it gets, while Listener, as its boss, records the
 * value broadcasts. The fixture feeds scripted mouse samples and runs on a manual clock, so
 * tracking does not depend on a real mouse or real time.
 */
#include "ViewFixture.h"
#include "framework/views/CControl.h"
#include "platform/clock/Ticks.h"

namespace c_control_test {

using namespace viewtest;

// Hears what its controls broadcast.
class Listener : public CBureaucrat {
 public:
  Listener() : CBureaucrat(nullptr) {}
  void ProviderChanged(CCollaborator* provider, long reason, void* info) override {
    // The value is copied at once as a short. A notice without info is stored as -999, which lies
    // outside the 0 to 100 range of the controls here.
    heard.push_back({provider, reason, info ? *static_cast<short*>(info) : short(-999)});
  }
  struct Notice {
    CCollaborator* provider;
    long reason;
    short value;
  };
  std::vector<Notice> heard;
};

// A control pane with a platform control of the given kind, recording its
// click notices.
class TestControl : public CControl {
 public:
  TestControl(CView* encl, CBureaucrat* boss, short procID, long w, long h, long left, long top)
      : CControl(encl, boss, w, h, left, top, sizFIXEDSTICKY, sizFIXEDSTICKY) {
    Rect r;
    // The platform control is placed in window coordinates, so the pane's frame has to be
    // converted first.
    FrameToWindR(&frame, &r);
    // A Pascal string: the first byte is the length, 2, followed by the two characters.
    const unsigned char title[] = "\x02OK";
    // The control starts at 0 in a range of 0 to 100 and carries a pointer to its pane as its
    // reference value.
    macControl = plat::NewControl(GetMacPort(), &r, title, true, 0, 0, 100, procID, plat::SRefCon(this));
    wantsClicks = true;
  }
  void DoThumbDragged(short delta) override { notices.push_back("thumb " + std::to_string(delta)); }
  void DoGoodClick(short part) override { notices.push_back("good " + std::to_string(part)); }
  std::vector<std::string> notices;
};

class Controls : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    plat::UseManualClock(true);
  }
  void TearDown() override {
    // Drops samples that a test did not use, so none are left for the next one.
    plat::ScriptMouse({});
    ViewTest::TearDown();
    plat::UseManualClock(false);
  }
  // A window point on the screen.
  static Point Global(Point p) { return Point{short(p.v + kContent.top), short(p.h + kContent.left)}; }
  // Presses at `from`, drags through `to` and lets go there.
  void Drag(Point from, Point to) {
    // Three samples in order: button down at the start, still down at the end point, then up
    // there. They are queued before Click, which tracks the mouse with them.
    plat::ScriptMouse({{Global(from), true}, {Global(to), true}, {Global(to), false}});
    Click(from, plat::TickCount());
  }

  Listener boss;
};

TEST_F(Controls, EverySetValueIsBroadcastEvenWhenNothingChanged) {
  auto* c = new TestControl(win, &boss, plat::scrollBarProc, 100, 16, 20, 50);
  c->SetValue(40);
  c->SetValue(40);
  c->SetValue(500);  // beyond the maximum: the control keeps 100
  ASSERT_EQ(boss.heard.size(), 3u);
  for (const auto& n : boss.heard) {
    EXPECT_EQ(n.provider, c);
    EXPECT_EQ(n.reason, FourCC("CON0"));
  }
  EXPECT_EQ(boss.heard[0].value, 40);
  EXPECT_EQ(boss.heard[1].value, 40);
  // The notice carries the value the control kept, not the 500 that was asked for.
  EXPECT_EQ(boss.heard[2].value, 100);
  EXPECT_EQ(c->GetValue(), 100);

  // Range changes are not broadcast.
  c->SetMaxValue(50);
  c->SetMinValue(10);
  EXPECT_EQ(boss.heard.size(), 3u);
  EXPECT_EQ(c->GetMaxValue(), 50);
  EXPECT_EQ(c->GetMinValue(), 10);
}

TEST_F(Controls, ClicksEndInTheNoticeOfThePartLetGoIn) {
  // A horizontal bar at window (20, 50)-(120, 66): arrows 20–36 and 104–120,
  // the thumb 36–52 at value 0, travel 52 pixels for 0–100.
  struct Case {
    const char* what;
    short procID;
    Point press, release;
    std::vector<std::string> notices;
  };
  // Points are written vertical first, so {58, 40} is a press on the thumb. Dragging it from 40 to
  // 66 covers 26 of the 52 pixels of travel, which is 50 of 100.
  const Case cases[] = {
      {"thumb dragged right", plat::scrollBarProc, {58, 40}, {58, 66}, {"thumb 50"}},
      {"thumb let go where it was", plat::scrollBarProc, {58, 40}, {58, 40}, {}},
      {"right arrow", plat::scrollBarProc, {58, 110}, {58, 112}, {"good 21"}},
      {"right arrow, let go outside", plat::scrollBarProc, {58, 110}, {90, 110}, {}},
      {"page area", plat::scrollBarProc, {58, 80}, {58, 80}, {"good 23"}},
      {"push button", plat::pushButProc, {58, 40}, {60, 45}, {"good 10"}},
      {"push button, let go outside", plat::pushButProc, {58, 40}, {100, 45}, {}},
  };
  for (const Case& c : cases) {
    // Each case gets its own control, so the thumb starts at 0 and the notices are empty. It is
    // deleted below because the next one takes the same place.
    auto* control = new TestControl(win, &boss, c.procID, 100, 16, 20, 50);
    Drag(c.press, c.release);
    EXPECT_EQ(control->notices, c.notices) << c.what;
    // Tracking must have read every sample up to the release.
    EXPECT_EQ(plat::ScriptedMouseSamplesLeft(), 0u) << c.what;
    delete control;
  }
  EXPECT_TRUE(boss.heard.empty()) << "tracking sets no value through the pane";
}

TEST_F(Controls, AMoveWithoutRedrawLeavesWhatWaitsAsItWas) {
  auto* c = new TestControl(win, &boss, plat::pushButProc, 60, 20, 20, 50);
  Rect all = win->port->portRect;
  c->DrawAll(&all);
  win->Prepare();
  // An area away from the control is already waiting. Comparing the whole region afterwards shows
  // both that it survived and that nothing was added.
  const Rect waiting{100, 200, 120, 260};
  plat::InvalRect(&waiting);
  plat::Region before = win->Pending();

  c->Offset(30, 10, false);
  plat::Region now = win->Pending();
  EXPECT_TRUE(plat::EqualRgn(&before, &now));
  EXPECT_EQ(plat::GetControlBounds(c->GetMacControl()), (Rect{60, 50, 80, 110})) << "the control follows the pane";

  // These are changes to the edges, not a new size: the bottom moves by 5, from 80 to 85, and the
  // right by 10, from 110 to 120.
  Rect grow{0, 0, 5, 10};
  c->ChangeSize(&grow, false);
  now = win->Pending();
  EXPECT_TRUE(plat::EqualRgn(&before, &now));
  EXPECT_EQ(plat::GetControlBounds(c->GetMacControl()), (Rect{60, 50, 85, 120}));

  // With redraw, the old and the new places wait to be drawn.
  c->Offset(0, 40, true);
  plat::Region after = win->Pending();
  const Rect oldPlace{60, 50, 85, 120}, newPlace{100, 50, 125, 120};
  EXPECT_TRUE(plat::RectInRgn(&oldPlace, &after));
  EXPECT_TRUE(plat::RectInRgn(&newPlace, &after));
  EXPECT_FALSE(plat::IsControlVisible(c->GetMacControl())) << "shown again by the next draw";
  // Draws just the bounds of what is waiting, as an update would, and this must be enough to show
  // the control again.
  Rect area = plat::GetRegionBounds(&after);
  c->DrawAll(&area);
  EXPECT_TRUE(plat::IsControlVisible(c->GetMacControl()));
  EXPECT_EQ(plat::GetControlBounds(c->GetMacControl()), newPlace);
}

TEST_F(Controls, ActivationRedrawsAtOnceAndLeavesNothingWaiting) {
  auto* c = new TestControl(win, &boss, plat::pushButProc, 60, 20, 20, 50);
  Rect all = win->port->portRect;
  c->DrawAll(&all);
  win->Prepare();
  // Starts with nothing waiting, so whatever is pending later comes from the calls under test.
  plat::SetEmptyRgn(plat::PortUpdateRgn(win->port));

  c->Deactivate();
  EXPECT_FALSE(plat::IsControlActive(c->GetMacControl()));
  plat::Region pending = win->Pending();
  EXPECT_TRUE(plat::EmptyRgn(&pending));
  auto pixels = [this] {
    std::vector<plat::UInt32> px;
    for (int v = 50; v < 70; ++v)
      for (int h = 20; h < 80; ++h) px.push_back(win->Px(h, v));
    return px;
  };
  // Taken while inactive, to compare with the pixels right after Activate, before any update is
  // drawn.
  const auto dimmed = pixels();
  c->Activate();
  EXPECT_TRUE(plat::IsControlActive(c->GetMacControl()));
  pending = win->Pending();
  EXPECT_TRUE(plat::EmptyRgn(&pending));
  EXPECT_NE(pixels(), dimmed) << "the active look is drawn without an update";

  c->Hide();
  EXPECT_FALSE(plat::IsControlVisible(c->GetMacControl()));
  const Rect place{50, 20, 70, 80};
  pending = win->Pending();
  EXPECT_TRUE(plat::RectInRgn(&place, &pending));
  // Show makes the platform control visible at once, unlike the move with redraw above, which
  // waits for the next draw.
  c->Show();
  EXPECT_TRUE(plat::IsControlVisible(c->GetMacControl()));
}

}  // namespace c_control_test
