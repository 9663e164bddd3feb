/*
 * Checks the places and sizes gDecorator gives to windows: the stepping cascade, the size of a new
 * window, and centring. The fixture makes each window at a fixed place, the decorator moves or
 * sizes it, and the test reads its bounds back. Expected values are worked out from the menu bar's
 * height and the screen's size, and CenterTest starts a screen of its own for that.
 */
#include <gtest/gtest.h>

#include "tests/framework/windows/WindowsFixture.h"

namespace wintest {
namespace c_decorator_test {

class DecoratorTest : public WindowsTest {};

TEST_F(DecoratorTest, StaggeringCyclesThroughFivePlaces) {
  const short m = short(plat::GetMBarHeight());
  const Point places[] = {
      {short(m + 22), 4}, {short(m + 38), 12}, {short(m + 54), 20}, {short(m + 70), 28}, {short(m + 86), 36},
      {short(m + 22), 4},  // the sixth starts again
      {short(m + 38), 12},
  };
  // The windows all start at the same place, so only the decorator's count tells them apart. A
  // step is 16 down and 8 across: the fifth place is 22 + 4 × 16 = 86 below the menu bar and 4 + 4
  // × 8 = 36 from the left.
  for (const Point& want : places) {
    CWindow* w = Window("doc", {300, 300, 400, 500});
    gDecorator->StaggerWindow(w);
    EXPECT_EQ(TopLeft(Bounds(w)), want) << gDecorator->GetWCount();
  }
  EXPECT_EQ(gDecorator->GetWCount(), 7);
}

TEST_F(DecoratorTest, WithFewerThanTwoWindowsTheCycleStartsAgain) {
  const short m = short(plat::GetMBarHeight());
  CWindow* first = Window("one", {300, 300, 400, 500});
  gDecorator->StaggerWindow(first);
  CWindow* second = Window("two", {300, 300, 400, 500});
  gDecorator->StaggerWindow(second);
  EXPECT_EQ(TopLeft(Bounds(second)), (Point{short(m + 38), 12}));
  // The director lets go of its window first, or it would still point at the deleted one.
  second->GetDirector()->SetWindow(nullptr);
  delete second;
  first->GetDirector()->SetWindow(nullptr);
  delete first;
  CWindow* again = Window("again", {300, 300, 400, 500});
  gDecorator->StaggerWindow(again);
  EXPECT_EQ(TopLeft(Bounds(again)), (Point{short(m + 22), 4}));
}

TEST_F(DecoratorTest, ANewWindowGetsTheLargestAllowedSize) {
  CWindow* w = Window("doc", {300, 300, 400, 500});
  gDecorator->PlaceNewWindow(w);
  const Rect b = Bounds(w);
  EXPECT_EQ(b.Width(), 800 - 40);
  EXPECT_EQ(b.Height(), 600 - plat::GetMBarHeight() - 90);
}

class CenterTest : public WindowsTest {
 protected:
  void SetUp() override { StartScreen(1024, 800); }
};

TEST_F(CenterTest, DialogsSitAThirdDownAndDocumentsHalfway) {
  ASSERT_EQ(plat::GetMBarHeight(), 22);
  struct Case {
    const char* what;
    short procID;
    bool modalFlag;
    short structureTop;
  };
  const Case cases[] = {
      {"modal dialog", kProcModalDialog, true, 22 + (800 - 22 - 200) / 3},
      {"movable modal", kProcMovableModal, true, 22 + (800 - 22 - 200) / 3},
      {"document marked modal", kProcZoomDocument, true, 22 + (800 - 22 - 200) / 3},
      {"document", kProcZoomDocument, false, 22 + (800 - 22 - 200) / 2},
  };
  for (const Case& c : cases) {
    CWindow* w = Window(c.what, {100, 100, 300, 400}, c.procID, false);
    w->SetModal(c.modalFlag);
    // Make the whole frame 200 high whatever this kind's borders are.
    const Rect s = Bounds(w, plat::kWindowStructureRgn);
    // ChangeSize takes the content's size, so the borders come off it: a frame 220 high around a
    // content of 200 asks for 180.
    w->ChangeSize(300, short(200 - (s.Height() - 200)));
    ASSERT_EQ(Bounds(w, plat::kWindowStructureRgn).Height(), 200) << c.what;
    gDecorator->CenterWindow(w);
    const Rect placed = Bounds(w, plat::kWindowStructureRgn);
    EXPECT_EQ(placed.top, c.structureTop) << c.what;
    EXPECT_EQ(placed.left, (1024 - placed.Width()) / 2) << c.what;
  }
  EXPECT_EQ(22 + (800 - 22 - 200) / 3, 214);
}

}  // namespace c_decorator_test
}  // namespace wintest
