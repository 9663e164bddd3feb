/*
 * Checks the interface scale, a percentage applied to sizes, points, rectangles and text. A test
 * sets the percentage, calls the scaling functions and compares the results with worked values, in
 * both directions. Scaling up multiplies by the percentage and divides by 100, scaling down does
 * the reverse, and both drop the fraction. The percentage is shared by the whole program, so the
 * fixture puts it back to 100 after each test.
 */
#include <gtest/gtest.h>

#include <limits>

#include "framework/core/GUIScale.h"
#include "platform/draw/GrafPort.h"
#include "platform/draw/Screen.h"

namespace gui_scale_test {

class InterfaceScaleTest : public ::testing::Test {
 protected:
  void TearDown() override { SetGUIScalePercent(100); }
};

TEST_F(InterfaceScaleTest, SizesScaleUpAndDownTruncatingTowardZero) {
  struct Case {
    short percent;
    long n, up, down;
  };
  // At 125, 15 grows to 18.75 and is cut to 18, while -15 becomes -18 and not -19: the cut goes
  // toward zero on both sides.
  const Case cases[] = {
      {100, 15, 15, 15},   {100, -7, -7, -7},   {125, 15, 18, 12},  {125, 18, 22, 14},
      {125, -15, -18, -12}, {150, 7, 10, 4},    {150, 10, 15, 6},   {150, -7, -10, -4},
      {150, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SetGUIScalePercent(c.percent);
    EXPECT_EQ(GUIScaleSize(c.n), c.up) << c.percent << " " << c.n;
    EXPECT_EQ(GUIScaleDownSize(c.n), c.down) << c.percent << " " << c.n;
  }
  SetGUIScalePercent(150);
  // Going up and back down can lose one, because the fraction is cut twice: 7 becomes 10 (10.5),
  // then 6 (6.67).
  EXPECT_EQ(GUIScaleDownSize(GUIScaleSize(7)), 6);
  SetGUIScalePercent(125);
  EXPECT_EQ(GUIScaleDownSize(GUIScaleSize(15)), 14);
}

TEST_F(InterfaceScaleTest, AtOneHundredTheSizeFunctionsDoNoArithmetic) {
  // n × 100 would overflow; untouched values show that nothing was computed.
  SetGUIScalePercent(100);
  const long huge = std::numeric_limits<long>::max() / 10;
  EXPECT_EQ(GUIScaleSize(huge), huge);
  EXPECT_EQ(GUIScaleDownSize(huge), huge);
}

TEST_F(InterfaceScaleTest, ARaisedScaleIsReadAtEveryCall) {
  SetGUIScalePercent(200);
  EXPECT_EQ(GUIScaleSize(9), 18);
  SetGUIScalePercent(100);
  EXPECT_EQ(GUIScaleSize(9), 9);
  // The scale was 100 just before, and 9 still comes back as 9.
  SetGUIScalePercent(0);  // no percentage of 0: it would divide by zero on the way down
  EXPECT_EQ(GUIScaleDownSize(9), 9);
}

TEST_F(InterfaceScaleTest, RectanglesAndPointsScaleEachCoordinate) {
  struct Case {
    short percent;
    bool keepOrigin;
    Rect in, up, down;
  };
  // With keepOrigin all four coordinates are scaled and the result is moved back to the old
  // corner, so the size is a difference of two cut values. In the last case, scaling down turns
  // 100 and 110 into 66 and 73, a height of 7 and a bottom of 107; scaling the height of 10 by
  // itself would give 6.
  const Case cases[] = {
      {100, false, {10, 20, 30, 40}, {10, 20, 30, 40}, {10, 20, 30, 40}},
      {125, false, {10, 20, 30, 40}, {12, 25, 37, 50}, {8, 16, 24, 32}},
      {125, true, {10, 20, 30, 40}, {10, 20, 35, 45}, {10, 20, 26, 36}},
      {150, false, {-7, -3, 7, 3}, {-10, -4, 10, 4}, {-4, -2, 4, 2}},
      {150, true, {100, 200, 110, 215}, {100, 200, 115, 222}, {100, 200, 107, 210}},
  };
  for (const Case& c : cases) {
    SetGUIScalePercent(c.percent);
    Rect r = c.in;
    GUIScaleRect(&r, c.keepOrigin);
    EXPECT_EQ(r, c.up) << c.percent;
    r = c.in;
    GUIScaleDownRect(&r, c.keepOrigin);
    EXPECT_EQ(r, c.down) << c.percent;

    // The long versions must agree with the short ones on the same input.
    LongRect lr{c.in.top, c.in.left, c.in.bottom, c.in.right};
    GUIScaleLongRect(&lr, c.keepOrigin);
    EXPECT_EQ(lr, (LongRect{c.up.top, c.up.left, c.up.bottom, c.up.right}));
    lr = {c.in.top, c.in.left, c.in.bottom, c.in.right};
    GUIScaleDownLongRect(&lr, c.keepOrigin);
    EXPECT_EQ(lr, (LongRect{c.down.top, c.down.left, c.down.bottom, c.down.right}));

    // A point has no corner to keep, so it is compared only where the rectangle's corner was
    // scaled as well.
    if (!c.keepOrigin) {
      Point p{c.in.top, c.in.left};
      GUIScalePoint(&p);
      EXPECT_EQ(p, (Point{c.up.top, c.up.left})) << c.percent;
      p = {c.in.top, c.in.left};
      GUIScaleDownPoint(&p);
      EXPECT_EQ(p, (Point{c.down.top, c.down.left}));
      LongPt lp{c.in.top, c.in.left};
      GUIScaleDownLongPoint(&lp);
      EXPECT_EQ(lp, (LongPt{c.down.top, c.down.left}));
    }
  }
}

TEST_F(InterfaceScaleTest, ALongRectangleFarDownKeepsItsCornerWhenScaledDown) {
  SetGUIScalePercent(200);
  // These coordinates don't fit in 16 bits. Halving gives 50000 and 50020, and moving the corner
  // back to 100000 puts the bottom at 100020, so the move needs full width too.
  LongRect r{100000, 70000, 100040, 70020};
  GUIScaleDownLongRect(&r, true);
  EXPECT_EQ(r, (LongRect{100000, 70000, 100020, 70010}));
}

TEST_F(InterfaceScaleTest, TextSizeSetsThePortsScaledSize) {
  plat::InitScreen(64, 64);
  plat::GrafPtr port = plat::CreateNewPort();
  // GUITextSize is given no port and works on the current one, so the port has to be set first.
  plat::SetPort(port);
  struct Case {
    short percent, size, expected;
  };
  // The fraction is dropped here too: 9 at 150 percent is 13.5 and gives 13.
  const Case cases[] = {{100, 12, 12}, {125, 12, 15}, {150, 9, 13}, {75, 10, 7}};
  for (const Case& c : cases) {
    SetGUIScalePercent(c.percent);
    GUITextSize(c.size);
    EXPECT_EQ(plat::GetPortTextSize(port), c.expected) << c.percent;
  }
  // The port goes before the screen it was made on.
  plat::DisposePort(port);
  plat::DisposeScreen();
}

}  // namespace gui_scale_test
