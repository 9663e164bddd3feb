/*
 * Checks how a split pane shares a holder 300 wide between a left pane, a bar 4 wide and a right
 * pane. The fixture builds the window, holder and split pane afresh for each test. The tests move
 * the bar by mouse or set the left width directly, then read frame widths and global left edges
 * back, so the panes must both fit the total and touch each other.
 */
#include "ui/controls/CSplitWindowPane.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/resources/Resources.h"
#include "tests/ui/UiFixture.h"

namespace uitest {
namespace c_split_window_pane_test {

class SplitPanes : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    w = PlainWindow();
    holder = new CPane(w, w, 300, 120, 20, 20, sizFIXEDLEFT, sizFIXEDTOP);
    holder->SetWantsClicks(true);
    split = new CSplitWindowPane(holder, holder);
  }
  static long Width(CPane* p) {
    long width = 0, height = 0;
    p->GetLengths(&width, &height);
    return width;
  }
  // Left edge of a pane, in global coordinates.
  static long Left(CPane* p) {
    LongRect r;
    p->GetFrame(&r);
    Rect g;
    p->FrameToGlobalR(&r, &g);
    return g.left;
  }
  CWindow* w = nullptr;
  CPane* holder = nullptr;
  CSplitWindowPane* split = nullptr;
};

TEST_F(SplitPanes, FittedTheRightPaneEndsAtTheRightEdge) {
  EXPECT_EQ(Width(split), 300);
  EXPECT_EQ(Width(split->GetLeftPane()), 48);
  EXPECT_EQ(Width(split->GetSplitter()), 4);
  EXPECT_EQ(Width(split->GetRightPane()), 300 - 48 - 4);
  EXPECT_EQ(Left(split->GetRightPane()), Left(split) + 52);
}

TEST_F(SplitPanes, TheSplitterStopsAtTheMinimums) {
  struct Case {
    const char* what;
    long to;  // where the mouse is let go, from the split pane's left edge
    long left;
  };
  const Case cases[] = {
      {"a little right", 100, 100},
      {"far left", -200, 10},
      {"far right", 900, 300 - 4 - 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    split->SetLeftPaneWidth(48);
    const long barLeft = Left(split->GetSplitter());
    // The press lands exactly on the bar's left edge, so the release point is itself the left
    // width asked for: letting go at 100 gives 100.
    const Point from{short(Bounds(w).top + 60), short(barLeft)};
    const Point to{short(Bounds(w).top + 60), short(Left(split) + c.to)};
    Click(from, Drag(from, to));
    EXPECT_EQ(Width(split->GetLeftPane()), c.left);
    EXPECT_EQ(Width(split->GetLeftPane()) + 4 + Width(split->GetRightPane()), 300);
    EXPECT_EQ(Left(split->GetRightPane()), Left(split) + c.left + 4);
  }
  // Set directly, both minimums hold too.
  split->SetMinimumWidths(30, 40);
  split->SetLeftPaneWidth(5);
  EXPECT_EQ(Width(split->GetLeftPane()), 30);
  // A left width of 290 would leave 300 - 4 - 290 = 6 for the right pane, so the left must stop at
  // 256.
  split->SetLeftPaneWidth(290);
  EXPECT_EQ(Width(split->GetRightPane()), 40);
}

}  // namespace c_split_window_pane_test
}  // namespace uitest
