/*
 * Drags a row of a six-row table with scripted mouse samples and checks the move that the tracking
 * task reports and the selection it leaves. The table's TrackMouse drives the task, and GetMove is
 * asked once tracking has ended.
 */
#include "ui/tables/CDragRow.h"

#include "tests/ui/UiFixture.h"
#include "ui/tables/CTable.h"

namespace uitest {
namespace c_drag_row_test {

class DragRowTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    w = PlainWindow();
    table = new CTable(w, w, 200, 200, 10, 10, sizFIXEDLEFT, sizFIXEDTOP);
    table->SetDefaults(100, 20);
    table->AddRow(6, 0);
    table->AddCol(1, 0);
  }
  // The global point of a row's middle.
  Point RowPoint(short row) const {
    // The table starts 10 below the content's top and rows are 20 high, so row 4 has its middle at
    // 10 + 80 + 10 = 100.
    const Rect c = Bounds(w);
    return {short(c.top + 10 + row * 20 + 10), short(c.left + 60)};
  }
  CWindow* w = nullptr;
  CTable* table = nullptr;
};

TEST_F(DragRowTest, ARowDraggedElsewhereReportsTheMoveAndOnItsOwnPlaceNone) {
  struct Case {
    const char* what;
    short from;
    std::vector<Point> path;
    bool moved;
    short to;
  };
  const Case cases[] = {
      {"to row 4", 1, {{2, 0}, {3, 0}, {4, 0}}, true, 4},
      {"back to its own row", 2, {{3, 0}, {2, 0}}, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<plat::MouseSample> t;
    for (const Point& p : c.path) t.push_back({RowPoint(p.v), true});
    // The sample with the button up ends the tracking.
    t.push_back({RowPoint(c.path.back().v), false});
    plat::ScriptMouse(t);
    CDragRow task(table);
    const Rect content = Bounds(w);
    // Tracking starts in the table's own coordinates: row 1 gives 40 - 10 = 30 down and 60 - 10 =
    // 50 across.
    LongPt start{RowPoint(c.from).v - content.top - 10, RowPoint(c.from).h - content.left - 10};
    LongRect pin;
    table->GetFrame(&pin);
    table->TrackMouse(&task, &start, &pin);
    short from = -1, to = -1;
    EXPECT_EQ(task.GetMove(&from, &to), c.moved);
    if (c.moved) {
      EXPECT_EQ(from, c.from);
      EXPECT_EQ(to, c.to);
      EXPECT_FALSE(table->IsSelected({c.to, 0})) << "cleared after a move";
    } else {
      EXPECT_TRUE(table->IsSelected({c.from, 0})) << "the row under the mouse is chosen alone";
      EXPECT_FALSE(table->IsSelected({3, 0}));
    }
  }
}

}  // namespace c_drag_row_test
}  // namespace uitest
