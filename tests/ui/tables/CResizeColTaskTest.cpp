// The grey line of a column resize: it follows the mouse only across,
// within its limits, and reports how far it went.

#include "framework/views/CGreyFrame.h"
#include "tests/ui/UiFixture.h"
#include "ui/tables/CResizeColTask.h"

namespace uitest {
namespace c_resize_col_task_test {

class CResizeColTaskTest : public UiTest {};

TEST_F(CResizeColTaskTest, TheLineMovesOnlyAcrossAndWithinItsLimits) {
  struct Case {
    const char* what;
    Point to;  // window coordinates where the mouse is let go
    long distance;
  };
  // The line starts at h 200 and may go from 150 to 260.
  const Case cases[] = {
      {"right and down", {300, 230}, 30},
      {"left and up", {5, 170}, -30},
      {"past the right limit", {100, 500}, 60},
      {"past the left limit", {100, 0}, -50},
      {"back where it began", {40, 200}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CWindow* w = PlainWindow();
    auto* pane = new CPane(w, w, 300, 200, 0, 0, sizFIXEDLEFT, sizFIXEDTOP);
    const Rect content = Bounds(w);
    const Point from{short(content.top + 20), short(content.left + 200)};
    const Point to{short(content.top + c.to.v), short(content.left + c.to.h)};
    plat::ScriptMouse(Drag(from, to));
    CResizeColTask task(pane);
    task.Begin(120, 150, 260, 20, 200);
    EXPECT_EQ(task.GetStart(), from);
    ASSERT_TRUE(task.GetGreyLine()->IsVisible());
    task.Do();
    EXPECT_EQ(task.GetCurrent().v, from.v) << "never moves vertically";
    EXPECT_EQ(task.End(), c.distance);
    StopAll();
    StartScreen(kScreenWidth, kScreenHeight);
  }
}

}  // namespace c_resize_col_task_test
}  // namespace uitest
