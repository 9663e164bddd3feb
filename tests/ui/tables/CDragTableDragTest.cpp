/*
 * Runs drags of selected rows between two list tables in neighbouring windows by scripting mouse
 * samples, and checks the insertion mark, where the dragged objects land and when no drag may
 * begin. A test builds its samples with Hold and Then, ends them with the button up, and has
 * DragFrom play them from a row of the first table. The receiving document records installs, marks
 * and drop flags, and its onValid hook lets a test look at the screen in the middle of a drag.
 */
#include <filesystem>
#include <fstream>

#include "framework/views/ViewGlobals.h"
#include "platform/files/Files.h"
#include "platform/files/Trash.h"
#include "tests/ui/tables/DragFixture.h"

namespace uitest {
namespace c_drag_table_drag_test {

// Top, left, bottom, right: the windows lie side by side with a gap of 60 pixels, so neither
// covers the other's rows.
constexpr Rect kLeft{60, 20, 300, 260};
constexpr Rect kRight{60, 320, 300, 560};

class TableDragTest : public DragTest {
 protected:
  void SetUp() override {
    DragTest::SetUp();
    a = Doc("A", kLeft, 100, 4);
    b = Doc("B", kRight, 1, 6);
    a->table->SelectCell({1, 0}, false, false);
    // The second call extends the selection, so rows 1 and 2, holding 101 and 102, are dragged
    // together.
    a->table->SelectCell({2, 0}, true, false);
  }
  // The screen pixel on the top edge of a row of b, right of the drag's outline.
  plat::UInt32 EdgePx(short row) { return Px(WindowOf(b), kTableLeft + 150, kTableTop + row * kRowHeight); }

  TestDoc* a = nullptr;
  TestDoc* b = nullptr;
};

TEST_F(TableDragTest, TwoRowsDraggedOverAnotherTableMarkTheLineUnderTheMouseAndLandAtIt) {
  for (bool manager : {false, true}) {
    SCOPED_TRACE(manager ? "through the drag manager" : "the task's own tracking");
    gHasKnDrag = manager;
    b->installed = 0;
    b->marks.clear();
    std::vector<std::pair<long, std::vector<plat::UInt32>>> frames;
    b->onValid = [&] { frames.push_back({b->table->GetAdornedLine(), {EdgePx(1), EdgePx(2), EdgePx(4)}}); };

    auto t = Hold(RowGlobal(a, 1), 30);
    Then(t, RowGlobal(b, 1));
    Then(t, RowGlobal(b, 2));
    Then(t, RowGlobal(b, 4));
    Then(t, RowGlobal(b, 4), 1, false);
    DragFrom(a, 1, t);

    if (!manager) {
      // The mark followed the mouse: each frame drawn, the one before erased.
      ASSERT_GE(frames.size(), 3u);
      const std::vector<plat::UInt32> onRow2{kWhite, kBlack, kWhite};
      EXPECT_EQ(frames.front().first, 2);
      EXPECT_EQ(frames.front().second, (std::vector<plat::UInt32>{kBlack, kWhite, kWhite}));
      bool sawLine3 = false;
      for (const auto& [line, px] : frames)
        if (line == 3) {
          sawLine3 = true;
          EXPECT_EQ(px, onRow2);
        }
      EXPECT_TRUE(sawLine3);
      EXPECT_EQ(frames.back().first, 5);
    }
    // Both clones landed at line 5, in order, and the mark is gone.
    EXPECT_EQ(Values(b->list), (std::vector<long>{1, 2, 3, 4, 101, 102, 5, 6}));
    EXPECT_EQ(b->table->GetDropLine(), 5);
    EXPECT_EQ(b->table->GetAdornedLine(), 0);
    EXPECT_EQ(EdgePx(4), kWhite);
    EXPECT_EQ(b->droppedFlags, std::vector<bool>(2, true));
    EXPECT_EQ(Values(a->list), (std::vector<long>{100, 101, 102, 103})) << "a drag copies";
    EXPECT_EQ(gClicks, 0);
    // Two of the eight items go, both from position 5, which takes out the clones and leaves 1 to
    // 6 for the second pass.
    for (long i = b->list.GetNumItems(); i > 6; --i) b->list.DisposeItem(5);
    b->droppedFlags.clear();
  }
}

TEST_F(TableDragTest, LeavingTheTableTakesTheMarkAway) {
  auto t = Hold(RowGlobal(a, 1));
  Then(t, RowGlobal(b, 2));
  const Point outside{short(kRight.top + 5), short(kRight.right - 5)};  // in b's window, right of its table
  Then(t, outside);
  Then(t, RowGlobal(a, 1), 1, false);
  DragFrom(a, 1, t);
  EXPECT_EQ(b->marks.front(), 3);
  EXPECT_EQ(b->table->GetAdornedLine(), 0);
  for (short row = 0; row < 6; ++row) EXPECT_EQ(EdgePx(row), kWhite) << row;
  EXPECT_EQ(b->list.GetNumItems(), 6);
}

TEST_F(TableDragTest, NoDragWithoutAWindowThatMayTakeIt) {
  struct Case {
    const char* what;
    int holdTicks;       // how long the press stays before the mouse moves
    bool toStartWindow;
    short options;
  };
  const Case cases[] = {
      {"released before half a double click", 5, false, 3},
      {"onto the start window with other windows only", 20, true, kDragToOtherWindows},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    a->table->SetDragOptions(c.options);
    TestDoc* target = c.toStartWindow ? a : b;
    auto t = Hold(RowGlobal(a, 1), c.holdTicks);
    // A hold of 5 ticks turns its last sample into the release and adds no movement; a hold of 20
    // stays down and goes on to the target.
    t.back().down = c.holdTicks >= 20;
    if (c.holdTicks >= 20) {
      Then(t, RowGlobal(target, 0));
      Then(t, RowGlobal(target, 0), 1, false);
    }
    DragFrom(a, 1, t);
    EXPECT_EQ(a->installed + b->installed, 0);
    EXPECT_TRUE(a->marks.empty());
    EXPECT_TRUE(b->marks.empty());
  }
}

}  // namespace c_drag_table_drag_test
}  // namespace uitest
