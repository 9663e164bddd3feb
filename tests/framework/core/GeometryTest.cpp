/*
 * Checks arithmetic on points and rectangles with long coordinates, and the helpers around it: the
 * index-based sort, the reading of mouse and key events, and the interface scale. Most tests walk
 * a table of inputs and expected results. Points are written v before h, and rectangles top, left,
 * bottom, right. The sort reaches its data only through two callbacks, so the test owns the array
 * and can watch each swap.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "framework/core/EventHelpers.h"
#include "framework/core/GUIScale.h"
#include "framework/core/LongGeometry.h"
#include "framework/core/Sort.h"

namespace geometry_test {

TEST(LongGeometryTest, PointsClampIntoTheDrawingSpace) {
  struct Case {
    LongPt in;
    Point out;
    bool inSpace;
  };
  // Each coordinate is clamped by itself to -32768 through 32767, and both limits still count as
  // inside. One coordinate out of range, such as 32768, is enough to put the point outside.
  const Case cases[] = {
      {{40000, -70000}, {32767, -32768}, false},
      {{32767, -32768}, {32767, -32768}, true},
      {{32768, 0}, {32767, 0}, false},
      {{-32769, 5}, {-32768, 5}, false},
      {{12, -34}, {12, -34}, true},
  };
  for (const Case& c : cases) {
    Point p;
    LongToQDPt(&c.in, &p);
    EXPECT_EQ(p, c.out) << c.in.v << "," << c.in.h;
    EXPECT_EQ(PtInQDSpace(&c.in), c.inSpace);
    LongPt back;
    QDToLongPt(p, &back);
    // A clamped point can't return to its old value, so the round trip is checked only for points
    // that fitted.
    if (c.inSpace) {
      EXPECT_EQ(back, c.in);
    }
  }
  // Three edges are out of range and get clamped; left 10 already fits and stays.
  LongRect big{-40000, 10, 40000, 70000};
  Rect r;
  LongToQDRect(&big, &r);
  EXPECT_EQ(r, (Rect{-32768, 10, 32767, 32767}));
  EXPECT_FALSE(RectInQDSpace(&big));
}

TEST(LongGeometryTest, IntersectionNeedsAnOverlap) {
  struct Case {
    const char* why;
    LongRect a, b;
    bool meets;
    LongRect overlap;
  };
  // The result takes the larger top and left and the smaller bottom and right. Rectangles that
  // only touch give zero height or width and count as not meeting; ones that lie apart give an
  // inverted result such as 30, 30, 10, 10.
  const Case cases[] = {
      {"touching side by side", {0, 0, 10, 10}, {0, 10, 10, 20}, false, {0, 10, 10, 10}},
      {"touching above and below", {0, 0, 10, 10}, {10, 0, 20, 10}, false, {10, 0, 10, 10}},
      {"touching at a corner", {0, 0, 10, 10}, {10, 10, 20, 20}, false, {10, 10, 10, 10}},
      {"apart", {0, 0, 10, 10}, {30, 30, 40, 40}, false, {30, 30, 10, 10}},
      {"overlapping", {0, 0, 10, 10}, {5, -5, 15, 5}, true, {5, 0, 10, 5}},
      {"inside", {0, 0, 100, 100}, {10, 20, 30, 40}, true, {10, 20, 30, 40}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    LongRect out;
    EXPECT_EQ(SectLongRect(&c.a, &c.b, &out), c.meets);
    EXPECT_EQ(out, c.overlap);  // stored even when empty
  }
}

TEST(LongGeometryTest, RectangleHelpers) {
  LongRect r;
  SetLongRect(&r, 1, 2, 3, 4);  // left, top, right, bottom
  EXPECT_EQ(r, (LongRect{2, 1, 4, 3}));
  // The horizontal distance comes first: left and right move by 10, top and bottom by 100.
  OffsetLongRect(&r, 10, 100);
  EXPECT_EQ(r, (LongRect{102, 11, 104, 13}));
  // A negative inset widens. Left and right move out by 1 to 10 and 14, while top and bottom move
  // in by 1 and meet at 103; zero height is enough to make the rectangle empty.
  InsetLongRect(&r, -1, 1);
  EXPECT_EQ(r, (LongRect{103, 10, 103, 14}));
  EXPECT_TRUE(EmptyLongRect(&r));

  LongRect a{0, 0, 10, 10};
  struct PtCase {
    LongPt p;
    bool inside;
    LongPt pinned;
  };
  // The bottom and right edges lie outside for the hit test, but pinning allows them: v = 10 is
  // not inside, yet stays 10 when pinned.
  const PtCase pts[] = {
      {{0, 0}, true, {0, 0}},      {{9, 9}, true, {9, 9}},       {{10, 5}, false, {10, 5}},
      {{5, 10}, false, {5, 10}},   {{-3, 20}, false, {0, 10}},   {{50, -50}, false, {10, 0}},
  };
  for (const PtCase& c : pts) {
    EXPECT_EQ(PtInLongRect(&c.p, &a), c.inside) << c.p.v << "," << c.p.h;
    LongPt p = c.p;
    PinInRect(&a, &p);
    EXPECT_EQ(p, c.pinned);
  }

  LongRect u;
  LongRect b{-5, 20, 3, 30};
  UnionLongRect(&a, &b, &u);
  EXPECT_EQ(u, (LongRect{-5, 0, 10, 30}));
  // The two points are opposite corners in no particular order; the smaller and larger of each
  // coordinate are picked out.
  LongPt p1{10, 2}, p2{-4, 8};
  Pt2LongRect(&p1, &p2, &u);
  EXPECT_EQ(u, (LongRect{-4, 2, 10, 8}));
  // The second point receives the result: {-4, 8} plus {10, 2} is {6, 10}, and the subtraction
  // takes it back.
  AddLongPt(&p1, &p2);
  EXPECT_EQ(p2, (LongPt{6, 10}));
  SubLongPt(&p1, &p2);
  EXPECT_EQ(p2, (LongPt{-4, 8}));
}

// The corners are values: any number of them can be held at once.
TEST(LongGeometryTest, CornersStayValidHoweverManyAreHeld) {
  std::vector<Rect> rects;
  // All eight rectangles differ, so a corner overwritten by a later call would show.
  for (short i = 0; i < 8; ++i) rects.push_back(Rect{i, short(i * 2), short(i + 10), short(i * 2 + 10)});
  std::vector<Point> tl, br;
  for (const Rect& r : rects) {
    tl.push_back(topLeft(r));
    br.push_back(botRight(r));
  }
  for (std::size_t i = 0; i < rects.size(); ++i) {
    EXPECT_EQ(tl[i], (Point{rects[i].top, rects[i].left}));
    EXPECT_EQ(br[i], (Point{rects[i].bottom, rects[i].right}));
  }
}

TEST(SortTest, SortsEverySizeAroundTheMethodChange) {
  // A fixed seed makes the random arrays the same on every run, so a failure can be repeated.
  std::mt19937 rng(7);
  for (long count : {0L, 1L, 2L, 10L, 11L, 12L, 13L, 50L, 1000L}) {
    for (int shape = 0; shape < 4; ++shape) {
      std::vector<int> v(static_cast<std::size_t>(count));
      for (long i = 0; i < count; ++i) {
        switch (shape) {
          case 0: v[i] = int(rng() % 1000); break;    // random
          case 1: v[i] = int(i); break;                // already in order
          case 2: v[i] = int(count - i); break;        // reversed
          default: v[i] = int(rng() % 3); break;       // many equal
        }
      }
      std::vector<int> expected = v;
      std::sort(expected.begin(), expected.end());
      long swaps = 0;
      // The sort is told only the count. It asks for the order of two positions and for their
      // exchange, and the second callback checks the range of both before it touches the array.
      qsortplusplus(
          count, [&](long i, long j) { return v[i] < v[j] ? -1 : v[i] > v[j] ? 1 : 0; },
          [&](long i, long j) {
            ASSERT_TRUE(i >= 0 && i < count && j >= 0 && j < count);
            std::swap(v[i], v[j]);
            ++swaps;
          });
      EXPECT_EQ(v, expected) << "count " << count << " shape " << shape;
      if (count == 0) {
        EXPECT_EQ(swaps, 0);
      }
    }
  }
}

TEST(EventHelpersTest, MouseButtonsAndModifiers) {
  struct Case {
    plat::UInt16 button;
    plat::UInt32 modifiers;
    short answer;
  };
  // Control turns the primary button into answer 1, the same as the secondary button; the tertiary
  // button gives 2 with or without it.
  const Case cases[] = {
      {plat::kPrimaryButton, 0, 0},
      {plat::kPrimaryButton, plat::controlKey, 1},
      {plat::kSecondaryButton, 0, 1},
      {plat::kTertiaryButton, 0, 2},
      {plat::kTertiaryButton, plat::controlKey, 2},
  };
  for (const Case& c : cases) {
    plat::Event e{.eventClass = plat::kEventClassMouse, .button = c.button};
    e.modifiers = c.modifiers;
    EXPECT_EQ(GetEventMouseButton(&e), c.answer);
  }
  plat::Event e{.modifiers = plat::cmdKey, .character = 'q', .keyCode = 0x10C};
  char ch = 0;
  unsigned char key = 0;
  // Only the low byte of the key code is handed out: 0x10C becomes 0x0C.
  GetEventKeyCodes(&e, &ch, &key);
  EXPECT_EQ(ch, 'q');
  EXPECT_EQ(key, 0x0C);
  EXPECT_TRUE(GetEventHasCommandKeyDown(&e));
  EXPECT_FALSE(GetEventHasShiftKeyDown(&e));
  // Setting and clearing Shift must leave the Command bit alone.
  SetEventHasShiftKeyDown(&e, true);
  EXPECT_EQ(GetEventModifiers(&e), plat::UInt32(plat::cmdKey | plat::shiftKey));
  SetEventHasShiftKeyDown(&e, false);
  EXPECT_EQ(GetEventModifiers(&e), plat::UInt32(plat::cmdKey));
}

TEST(GUIScaleTest, ScalesAndScalesBack) {
  struct Case {
    short percent;
    long n, up, down;
  };
  // Below 100 percent the directions swap roles: at 75, 16 shrinks to 12 going up and grows to 21
  // (21.33) going down.
  const Case cases[] = {{100, 16, 16, 16}, {150, 16, 24, 10}, {125, 15, 18, 12}, {75, 16, 12, 21}};
  for (const Case& c : cases) {
    SetGUIScalePercent(c.percent);
    EXPECT_EQ(GUIScaleSize(c.n), c.up) << c.percent;
    EXPECT_EQ(GUIScaleDownSize(c.n), c.down) << c.percent;
  }
  SetGUIScalePercent(200);
  LongRect r{10, 20, 30, 60};
  GUIScaleLongRect(&r, true);
  EXPECT_EQ(r, (LongRect{10, 20, 50, 100}));
  r = {10, 20, 30, 60};
  GUIScaleLongRect(&r, false);
  EXPECT_EQ(r, (LongRect{20, 40, 60, 120}));
  // No fixture restores the shared percentage here, so the test does it itself.
  SetGUIScalePercent(100);
}

}  // namespace geometry_test
