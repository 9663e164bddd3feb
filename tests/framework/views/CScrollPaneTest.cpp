/*
 * Checks the layout of a scroll pane's bars and size box, the conversion between surface positions
 * and bar values, and scrolling by arrows, page areas and thumb. Most tests build the pane, shape
 * its panorama to a chosen extent, start from a known position, act, and compare both the
 * panorama's position and the bar's value, which must agree. Mouse tests queue scripted samples
 * that the tracking code then consumes. The rest cover deletion in either order, a failed
 * construction and the inactive look of the controls.
 */
#include "PanoramaFixture.h"
#include "framework/core/Failures.h"
#include "framework/views/CSizeBox.h"

namespace c_scroll_pane_test {

using namespace viewtest;

class ScrollPanes : public PanoramaTest {
 protected:
  // Gives an empty rectangle for an absent pane, so the tables can write {} for a bar or size box
  // that was not asked for.
  static Rect InWindow(CPane* pane) {
    if (!pane) return Rect{};
    LongRect r;
    pane->GetFrame(&r);
    Rect w;
    pane->FrameToWindR(&r, &w);
    return w;
  }
  CScrollBar* VBar() const { return sp->GetVertBar(); }

  // A timeline of window points: held (true) or let go (false).
  struct Step {
    Point where;
    bool down;
  };
  // Presses at the first point and follows the timeline through the window.
  void ClickThrough(std::vector<Step> steps) {
    // The samples are queued before the click, because tracking reads them while Click is still
    // running. They are in global coordinates, unlike the press itself, and there must be at least
    // one step. A leftover sample means that tracking stopped too early.
    std::vector<plat::MouseSample> samples;
    for (const Step& s : steps) samples.push_back({Global(s.where), s.down});
    plat::ScriptMouse(samples);
    Click(steps.front().where, plat::TickCount());
    EXPECT_EQ(plat::ScriptedMouseSamplesLeft(), 0u);
  }
};

TEST_F(ScrollPanes, BarsAreShortenedOnlyWhenSomethingTakesTheCorner) {
  // The pane lies at window (10, 10)-(210, 160).
  struct Case {
    const char* what;
    bool horiz, vert, box;
    Rect hBar, vBar, sizeBox;  // window coordinates; empty when absent
    LongRect interior;
  };
  // The pane ends at 160 down and 210 across, and a bar is 16 thick, so the horizontal one starts
  // at 160 - 16 = 144. When the corner is taken, a bar stops at 145 or 195 and overlaps the corner
  // by one pixel. A size box shortens the vertical bar but leaves the interior 149 deep, as only a
  // horizontal bar takes height from it.
  const Case cases[] = {
      {"horizontal only", true, false, false, {144, 10, 160, 210}, {}, {}, {1, 1, 134, 199}},
      {"vertical only", false, true, false, {}, {10, 194, 160, 210}, {}, {1, 1, 149, 184}},
      {"both bars", true, true, false, {144, 10, 160, 195}, {10, 194, 145, 210}, {}, {1, 1, 134, 184}},
      {"vertical and a size box", false, true, true, {}, {10, 194, 145, 210}, {144, 194, 160, 210}, {1, 1, 149, 184}},
      {"all three", true, true, true, {144, 10, 160, 195}, {10, 194, 145, 210}, {144, 194, 160, 210}, {1, 1, 134, 184}},
  };
  for (const Case& c : cases) {
    MakeScrollPane(c.horiz, c.vert, c.box);
    EXPECT_EQ(InWindow(sp->GetHorizBar()), c.hBar) << c.what;
    EXPECT_EQ(InWindow(sp->GetVertBar()), c.vBar) << c.what;
    EXPECT_EQ(InWindow(sp->GetSizeBox()), c.sizeBox) << c.what;
    LongRect interior;
    sp->GetInterior(&interior);
    EXPECT_EQ(interior, c.interior) << c.what;
    LongRect panoFrame;
    pano->GetFrame(&panoFrame);
    EXPECT_EQ(panoFrame.right - panoFrame.left, c.interior.right - c.interior.left) << c.what;
    if (sp->GetVertBar()) {
      plat::ControlRef control = sp->GetVertBar()->GetMacControl();
      EXPECT_EQ(plat::GetControlBounds(control), c.vBar) << c.what << ": the platform control lies with its pane";
    }
    delete sp;
  }
}

TEST_F(ScrollPanes, BarsTakeTheInterfaceScale) {
  SetGUIScalePercent(150);
  MakeScrollPane();  // 300 × 225 at window (15, 15)
  // The thickness scales to 16 × 1.5 = 24, so this bar starts at 240 - 24 = 216. The overlap at
  // the corner stays one pixel: 315 - 24 + 1 = 292.
  EXPECT_EQ(InWindow(sp->GetHorizBar()), (Rect{216, 15, 240, 292}));
  EXPECT_EQ(InWindow(sp->GetVertBar()), (Rect{15, 291, 217, 315}));
}

TEST_F(ScrollPanes, LongSurfacesShowOnTheBarInCoarserUnits) {
  // The panorama shows 133 rows of one pixel.
  struct Case {
    const char* what;
    long extent;
    short stepBefore;
    short divisor, step, max;
  };
  // The divisors agree with extent / 32767 + 1, which would give 0 for -40000 if it were not held
  // to at least 1. For 100,000 rows it gives 4, and the maximum is (100000 - 133) / 4 = 24966,
  // rounded down. The step is raised to the divisor where it is smaller, since less would not move
  // the bar by a whole unit.
  const Case cases[] = {
      {"inverted bounds divide by 1, not 0", -40000, 1, 1, 1, 0},
      {"shorter than the frame", 100, 1, 1, 1, 0},
      {"the longest a bar shows one to one", 32766, 1, 1, 1, 32633},
      {"one more", 32767, 1, 2, 2, 16317},
      {"100,000 rows", 100000, 1, 4, 4, 24966},
      {"a larger step is kept", 100000, 10, 4, 10, 24966},
  };
  MakeScrollPane();
  for (const Case& c : cases) {
    // Set anew for each case, because shaping a long surface may have raised the step.
    sp->SetSteps(1, c.stepBefore);
    Shape(1, 1, LongRect{0, 0, std::int32_t(c.extent), 100});
    short hd = 0, vd = 0, hs = 0, vs = 0;
    sp->GetDivisors(&hd, &vd);
    sp->GetSteps(&hs, &vs);
    EXPECT_EQ(vd, c.divisor) << c.what;
    EXPECT_EQ(vs, c.step) << c.what;
    EXPECT_EQ(VBar()->GetMaxValue(), c.max) << c.what;
  }
  // The bar shows the position in its own units.
  GoTo(40001, 0);
  // The divisor is still 4 from the last case, and 40001 / 4 rounds down to 10000.
  EXPECT_EQ(VBar()->GetValue(), 10000);
}

TEST_F(ScrollPanes, ArrowsAndPagesScrollWithinTheSurface) {
  struct Case {
    const char* what;
    short vScale, step, overlap;
    long start;
    short part;
    long end;
  };
  // 133 pixels show 22 rows of 6, or 1 row of 133; the surface has 1000 rows.
  const Case cases[] = {
      {"page down", 6, 1, 1, 0, 23, 21},
      {"page up", 6, 1, 1, 100, 22, 79},
      {"overlap as big as the page", 6, 1, 22, 100, 23, 101},
      {"overlap bigger than the page", 6, 1, 30, 100, 22, 99},
      {"a page of one row", 133, 1, 1, 5, 23, 6},
      {"page up near home", 6, 1, 1, 5, 22, 0},
      {"page down near the end", 6, 1, 1, 970, 23, 978},
      {"arrow down", 6, 3, 1, 10, 21, 13},
      {"arrow up", 6, 3, 1, 10, 20, 7},
      {"arrow near the end", 6, 5, 1, 975, 21, 978},
      {"arrow at the end", 6, 5, 1, 978, 21, 978},
      {"arrow at home", 6, 5, 1, 0, 20, 0},
  };
  MakeScrollPane();
  for (const Case& c : cases) {
    Shape(1, c.vScale, LongRect{0, 0, 1000, 100});
    sp->SetSteps(1, c.step);
    sp->SetOverlaps(1, c.overlap);
    GoTo(c.start, 0);
    const plat::UInt32 before = plat::TickCount();
    // A page moves by the rows shown less the overlap, but by one row at least: 22 - 1 = 21 from
    // 0, yet 100 to 101 when the overlap is 22 or more. Results are held between 0 and 1000 - 22 =
    // 978.
    sp->DoVertScroll(c.part);
    EXPECT_EQ(Pos().v, c.end) << c.what;
    EXPECT_EQ(VBar()->GetValue(), c.end) << c.what;
    const plat::UInt32 waited = c.part >= plat::inPageUp ? kPageScrollDelay : 0;
    EXPECT_EQ(plat::TickCount() - before, waited) << c.what << ": a held page area repeats slowly";
  }
}

TEST_F(ScrollPanes, ClicksOnTheArrowsAndPageAreasScroll) {
  // The vertical bar lies at window (10, 194)-(145, 210): arrows at 10–26 and
  // 129–145, the thumb 16 long at 26 while at home. The horizontal bar's
  // right arrow lies at 179–195 across, 144–160 down.
  struct Case {
    const char* what;
    std::vector<Step> timeline;
    long dh, dv;
  };
  const Point down{137, 200}, out{137, 100}, below{100, 200}, right{152, 185};
  // The press scrolls once, and each later sample that is still held over the arrow scrolls once
  // more. Press, two held samples and one outside make 3. The page click moves 133 - 1 = 132 rows.
  const Case cases[] = {
      {"a click on the down arrow", {{down, false}}, 0, 1},
      {"the down arrow held", {{down, true}, {down, true}, {down, true}, {down, false}}, 0, 4},
      {"held, then the mouse leaves", {{down, true}, {down, true}, {out, true}, {out, false}}, 0, 3},
      {"a click below the thumb", {{below, false}}, 0, 132},
      {"the right arrow", {{right, false}}, 1, 0},
  };
  MakeScrollPane();
  Shape(1, 1, LongRect{0, 0, 1000, 1000});
  for (const Case& c : cases) {
    GoTo(0, 0);
    DrawWindow();
    ClickThrough(c.timeline);
    EXPECT_EQ(Pos(), (LongPt{std::int32_t(c.dv), std::int32_t(c.dh)})) << c.what;
    EXPECT_EQ(VBar()->GetValue(), c.dv) << c.what;
  }
}

TEST_F(ScrollPanes, TheThumbSnapsToHomeAndToTheEnd) {
  // 100,000 rows: one bar value is 4 rows; the thumb travels 87 pixels for
  // values 0 to 24,966.
  struct Case {
    const char* what;
    long start;
    Point press, release;
    long end;
  };
  // Dragging 29 of 87 pixels is a third of 24,966, so value 8322 and row 33288. At the end the
  // position must be 100000 - 133 = 99867, although 24966 × 4 is only 99864. A thumb that has not
  // moved must keep row 10001 and not round it to 10000.
  const Case cases[] = {
      {"to the end", 0, {30, 200}, {300, 200}, 99867},
      {"back home", 10001, {40, 200}, {0, 200}, 0},
      {"part way", 0, {30, 200}, {59, 200}, 8322 * 4},
      {"let go where it was", 10001, {40, 200}, {40, 200}, 10001},
  };
  MakeScrollPane();
  Shape(1, 1, LongRect{0, 0, 100000, 100});
  for (const Case& c : cases) {
    GoTo(c.start, 0);
    DrawWindow();
    ClickThrough({{c.press, true}, {c.release, true}, {c.release, false}});
    EXPECT_EQ(Pos().v, c.end) << c.what;
    EXPECT_EQ(VBar()->GetValue(), c.end == 99867 ? 24966 : c.end / 4) << c.what;
  }
}

TEST_F(ScrollPanes, TheThumbSnapsToTheHomeOfBoundsThatDoNotStartAtZero) {
  MakeScrollPane();
  Shape(1, 1, LongRect{500, 0, 100500, 100});
  // The same distance from home as in the test above, 10001 rows, so the thumb lies under the same
  // press point. Only the start of the bounds differs, and it must be added back at both ends.
  GoTo(10501, 0);
  DrawWindow();
  ClickThrough({{{40, 200}, true}, {{0, 200}, true}, {{0, 200}, false}});
  EXPECT_EQ(Pos().v, 500);
  ClickThrough({{{30, 200}, true}, {{300, 200}, true}, {{300, 200}, false}});
  EXPECT_EQ(Pos().v, 500 + 99867);
}

TEST_F(ScrollPanes, AnInactiveBarIsAnEmptyBox) {
  MakeScrollPane(false, true);
  Shape(1, 1, LongRect{0, 0, 1000, 100});
  DrawWindow();
  EXPECT_NE(win->Px(202, 80), kWhite) << "the track is drawn";
  VBar()->Deactivate();
  EXPECT_EQ(win->Px(202, 80), kWhite);
  EXPECT_EQ(win->Px(194, 80), kBlack) << "the box's outline";
  // Setting a new value must not bring the track back while the bar is inactive.
  GoTo(500, 0);  // the value changes while inactive
  EXPECT_EQ(win->Px(202, 80), kWhite);
  plat::Region pending = win->Pending();
  EXPECT_TRUE(plat::EmptyRgn(&pending)) << "the inactive look needs no update";
  VBar()->Activate();
  EXPECT_NE(win->Px(202, 80), kWhite);
}

TEST_F(ScrollPanes, EitherSideMayGoFirst) {
  MakeScrollPane();
  Shape(1, 1, LongRect{0, 0, 1000, 1000});
  delete pano;
  EXPECT_EQ(sp->GetPanorama(), nullptr);
  // With the panorama gone, these calls must cope with having nothing to scroll.
  sp->AdjustScrollMax();
  sp->Calibrate();
  sp->DoVertScroll(plat::inDownButton);
  delete sp;

  MakeScrollPane();
  // This one lies in the window itself and not inside the scroll pane, so it outlives the pane and
  // must lose its link to it.
  CPanorama* outside = new Rows(win, &boss, 50, 50, 250, 150);
  sp->InstallPanorama(outside);
  EXPECT_EQ(pano->GetScrollPane(), nullptr) << "the panorama it had is let go";
  delete sp;
  EXPECT_EQ(outside->GetScrollPane(), nullptr);
}

TEST_F(ScrollPanes, AMissingBarResourceFailsTheConstruction) {
  // Without resources the bars cannot be made, so the constructor throws after the pane may have
  // joined the window.
  plat::ClearResources();
  short code = 0;
  try {
    MakeScrollPane();
  } catch (const CException& e) {
    code = e.Code();
  }
  EXPECT_EQ(code, kFailResNotFound);
  EXPECT_EQ(win->GetSubviews()->GetNumItems(), 0) << "nothing half-made stays in the window";
}

TEST_F(ScrollPanes, TheSizeBoxShowsItsInactiveLookAtOnce) {
  MakeScrollPane(true, true, true);
  DrawWindow();
  const Rect box = InWindow(sp->GetSizeBox());
  auto pixels = [&] {
    std::vector<plat::UInt32> px;
    for (int v = box.top; v < box.bottom; ++v)
      for (int h = box.left; h < box.right; ++h) px.push_back(win->Px(h, v));
    return px;
  };
  const auto activeLook = pixels();
  sp->GetSizeBox()->Deactivate();
  EXPECT_NE(pixels(), activeLook);
  plat::Region pending = win->Pending();
  EXPECT_TRUE(plat::EmptyRgn(&pending));
  sp->GetSizeBox()->Activate();
  // Read again, as the first copy was taken before activation. Going inactive draws at once, while
  // going active only marks the box for update.
  pending = win->Pending();
  EXPECT_TRUE(plat::RectInRgn(&box, &pending)) << "the active look comes with the next update";
}

}  // namespace c_scroll_pane_test
