/*
 * Drives the mouse tasks for dragging a rectangle, resizing one and dragging a region, calling
 * begin, keep and end by hand with no real mouse. Window pixels are compared before, during and
 * after tracking, and the movement or the resulting rectangle is read back from the task. The
 * fixture paints a block in a pane first, and the tests that track prepare that pane again before
 * the task begins.
 */
#include "ui/drag/CDragTrackers.h"

#include <functional>
#include <memory>

#include "tests/ui/UiFixture.h"

namespace uitest {
namespace c_drag_trackers_test {

class TrackersTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    w = PlainWindow();
    pane = new CPane(w, w, 300, 250, 0, 0, sizFIXEDLEFT, sizFIXEDTOP);
    // Something to draw over, so an outline that stays would show.
    pane->Prepare();
    const Rect block{40, 40, 120, 160};
    plat::PaintRect(&block);
  }
  // Reads the 300 by 250 pane row by row, so two results are equal only if no pixel differs.
  std::vector<plat::UInt32> Screen() {
    std::vector<plat::UInt32> px;
    for (int v = 0; v < 250; ++v)
      for (int h = 0; h < 300; ++h) px.push_back(Px(w, h, v));
    return px;
  }

  CWindow* w = nullptr;
  CPane* pane = nullptr;
};

TEST_F(TrackersTest, OutlinesShowWhileTrackingAndLeaveTheScreenAsItWas) {
  plat::Region shape(Rect{20, 20, 60, 90});
  struct Case {
    const char* what;
    std::function<CMouseTask*()> make;
    Point movement;
  };
  const Case cases[] = {
      {"rectangle", [] {
         auto* t = new CDragRect;
         t->SetStartRect(Rect{30, 30, 70, 110});
         return t;
       }, {25, 35}},
      {"resize", [] { return new CDragResize(LongPt{30, 30}); }, {25, 35}},
      {"region", [&] {
         auto* t = new CDragRgns;
         t->SetStartRgn(&shape);
         return t;
       }, {25, 35}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto before = Screen();
    std::unique_ptr<CMouseTask> task(c.make());
    // Movement is the last point less the start, 75 - 50 = 25 down and 85 - 50 = 35 across; the
    // middle point does not count.
    LongPt start{50, 50}, mid{60, 70}, end{75, 85};
    pane->Prepare();
    task->BeginTracking(&start);
    task->KeepTracking(&mid, &start, &start);
    task->KeepTracking(&end, &mid, &start);
    EXPECT_NE(Screen(), before) << "the outline shows";
    task->EndTracking(&end, &end, &start);
    EXPECT_EQ(Screen(), before);
    Point moved;
    if (auto* r = dynamic_cast<CDragRect*>(task.get()))
      r->GetMovement(&moved);
    else
      static_cast<CDragRgns*>(task.get())->GetMovement(&moved);
    EXPECT_EQ(moved, c.movement);
  }
}

TEST_F(TrackersTest, ATaskWhoseMouseNeverMovedReportsNothingAndDrawsNothing) {
  const auto before = Screen();
  CDragRect task;
  task.SetStartRect(Rect{30, 30, 70, 110});
  LongPt start{50, 50};
  pane->Prepare();
  task.BeginTracking(&start);
  task.EndTracking(&start, &start, &start);
  // Starts from 9, 9 so that the zeros must have been written by GetMovement.
  Point moved{9, 9};
  task.GetMovement(&moved);
  EXPECT_EQ(moved, (Point{0, 0}));
  EXPECT_EQ(Screen(), before);
}

TEST_F(TrackersTest, ResizingOnTheAnchorGivesTwoByTwoAroundIt) {
  struct Case {
    LongPt mouse;
    Rect area;
  };
  // The edge on the mouse's side lies one pixel beyond it: 80, 90 gives 81, 91, and 20, 10 gives
  // 19, 9. On the anchor itself both sides are pushed out, from 49 to 51.
  const Case cases[] = {
      {{50, 50}, {49, 49, 51, 51}},
      {{80, 90}, {50, 50, 81, 91}},
      {{20, 10}, {19, 9, 50, 50}},
  };
  for (const Case& c : cases) {
    CDragResize task(LongPt{50, 50});
    LongPt mouse = c.mouse, start{50, 50};
    task.CalcDragRect(&mouse, &start);
    Rect area;
    task.GetRectArea(&area);
    EXPECT_EQ(area, c.area) << c.mouse.v << "," << c.mouse.h;
  }
}

}  // namespace c_drag_trackers_test
}  // namespace uitest
