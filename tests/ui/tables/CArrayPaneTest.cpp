/*
 * Checks a table pane whose rows mirror an array, one row an item, with item n shown in row n - 1.
 * The tests bind arrays, change them directly and then look at the pane's row count, selection,
 * row heights and the area waiting to be redrawn, so the array's notices are what carries a change
 * to the pane. They also pin down who deletes an array, what survives a change from one array to
 * another, and what happens when an array dies or is too long.
 */
#include "ui/tables/CArrayPane.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "tests/ui/UiFixture.h"
#include "tests/ui/tables/TableFixture.h"

namespace uitest {
namespace c_array_pane_test {

// The pane lies 10 pixels in from the window's top and left, 200 wide, with rows 20 high.
// RefreshedRows has the 10 and the 20 written into it, so the three must change together.
class CArrayPaneTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    w = PlainWindow();
    pane = new CArrayPane(w, w, 200, 300, 10, 10, sizFIXEDLEFT, sizFIXEDTOP);
    pane->SetDefaults(0, 20);
  }
  // Rows whose pixels wait to be drawn again, as [first, last]; {-1, -1}
  // when none do.
  std::pair<int, int> RefreshedRows() {
    plat::Region update = UpdateRgn(w);
    // The bounds span everything from the first to the last waiting row; a clean row between two
    // waiting ones does not show.
    const Rect r = plat::GetRegionBounds(&update);
    if (r.Empty()) return {-1, -1};
    const int top = r.top - Bounds(w).top - 10, bottom = r.bottom - Bounds(w).top - 10;
    // The bottom edge lies just past the last pixel, hence the - 1. For row 3 alone, top is 60 and
    // bottom 80: 60 / 20 = 3 and 79 / 20 = 3. Without it the answer would be row 4.
    return {top / 20, (bottom - 1) / 20};
  }
  std::vector<short> SelectedRows() {
    std::vector<short> rows;
    for (long r = 0; r < pane->GetRowCount(); ++r)
      if (pane->IsSelected({r, 0})) rows.push_back(r);
    return rows;
  }

  CWindow* w = nullptr;
  CArrayPane* pane = nullptr;
};

TEST_F(CArrayPaneTest, RowsFollowTheBoundArrayAndItsNotices) {
  std::unique_ptr<CArray> five = Longs(5), two = Longs(2), eight = Longs(8);
  struct Step {
    const char* what;
    std::function<void()> act;
    short rows;
    std::vector<short> selected;
    std::pair<int, int> refreshed;  // {-2, -2}: not looked at
  };
  // The steps build on one another: each starts from the array, rows and selection the last one
  // left, so they cannot be reordered.
  const Step steps[] = {
      {"bind 5", [&] { pane->SetArray(five.get(), false); }, 5, {}, {-2, -2}},
      {"bind 2: the last 3 rows go", [&] { pane->SetArray(two.get(), false); }, 2, {}, {-2, -2}},
      {"bind 8, row 1 selected",
       [&] {
         pane->SetArray(eight.get(), false);
         pane->SetRowHeight(0, 20);
         pane->SelectCell({1, 0}, false, false);
       },
       8, {1}, {-2, -2}},
      {"insert at 1: a row at the top; cells keep their coordinates",
       [&] {
         // The new item becomes row 0 and pushes the others down. The selection stays at row 1,
         // which now shows a different item, and rows 0 to 8 need drawing.
         long v = 0;
         eight->InsertAtIndex(&v, 1);
       },
       9, {1}, {0, 8}},
      {"delete item 2: row 1 is deselected and goes", [&] { eight->DeleteItem(2); }, 8, {}, {-2, -2}},
      {"move 7 to 2: rows 1 to 6 redrawn, no count change", [&] { eight->MoveItemToIndex(7, 2); }, 8, {},
       {1, 6}},
      {"item 4 changed: row 3 redrawn",
       [&] {
         // Item 4 is row 3, and a change of value redraws that row alone.
         long v = 44;
         eight->SetArrayItem(&v, 4);
       },
       8, {}, {3, 3}},
      {"bind null: every row goes", [&] { pane->SetArray(nullptr, false); }, 0, {}, {-2, -2}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    // Empties the waiting area first, so what is found afterwards comes from this step.
    Clean(w);
    s.act();
    EXPECT_EQ(pane->GetRowCount(), s.rows);
    EXPECT_EQ(SelectedRows(), s.selected);
    if (s.refreshed.first != -2) {
      EXPECT_EQ(RefreshedRows(), s.refreshed);
    }
  }
  EXPECT_EQ(eight->GetNumItems(), 8) << "the array that was not owned is left alone";
  long v = 0;
  // The array is still usable after the pane let it go, and a change to it no longer adds a row.
  eight->InsertAtIndex(&v, 1);
  EXPECT_EQ(pane->GetRowCount(), 0) << "no longer followed";
}

TEST_F(CArrayPaneTest, AnotherArrayKeepsTheRowsBothHaveWithTheirHeightsAndTheSelection) {
  for (bool owned : {false, true}) {
    SCOPED_TRACE(owned ? "the first array owned" : "the first array not owned");
    std::unique_ptr<CArray> five = Longs(5), two = Longs(2);
    // With `owned` true the pane takes over deletion, so the pointer is released to it; get()
    // would have it deleted twice.
    pane->SetArray(owned ? five.release() : five.get(), owned);
    // A height other than the default of 20 on a row both arrays have shows whether the row was
    // kept or made anew.
    pane->SetRowHeight(1, 35);
    pane->SelectCell({1, 0}, false, false);

    pane->SetArray(two.get(), false);
    EXPECT_EQ(pane->GetRowCount(), 2) << "the last 3 rows go";
    EXPECT_EQ(pane->GetRowHeight(1), 35);
    EXPECT_EQ(SelectedRows(), std::vector<short>{1});

    std::unique_ptr<CArray> four = Longs(4);
    pane->SetArray(four.get(), false);
    EXPECT_EQ(pane->GetRowCount(), 4) << "2 rows come after the last";
    EXPECT_EQ(pane->GetRowHeight(1), 35);
    EXPECT_EQ(SelectedRows(), std::vector<short>{1});
    pane->SetArray(nullptr, false);
  }
}

TEST_F(CArrayPaneTest, OneColumnFollowsTheFrameWidthAndTwoKeepTheirs) {
  // The rectangle holds changes to the edges, not a new frame: right + 50 takes the width from 200
  // to 250.
  Rect wider{0, 0, 0, 50};
  pane->ChangeSize(&wider, false);
  EXPECT_EQ(pane->GetColWidth(0), 250);
  pane->AddCol(1, 0);
  pane->SetColWidth(0, 70);
  // The frame grows again, but with two columns neither width follows it.
  pane->ChangeSize(&wider, false);
  EXPECT_EQ(pane->GetColWidth(0), 70);
  EXPECT_EQ(pane->GetColWidth(1), 250) << "as wide as its neighbour when added";
}

// An array that only says how many items it holds: a count no table can
// show need not be stored to be refused.
class CountOnly : public CArray {
 public:
  explicit CountOnly(long count) : CArray(long(sizeof(long)), 4), count(count) {}
  long GetNumItems() override { return count; }

 private:
  long count;
};

TEST_F(CArrayPaneTest, AnOwnedArrayIsDeletedWhenLetGoAndAnArrayTooLongIsRefused) {
  pane->SetArray(Longs(3).release(), true);
  EXPECT_EQ(pane->GetRowCount(), 3);
  // Past 16 bits is not too long.
  std::unique_ptr<CArray> long16 = Longs(40000);
  pane->SetArray(long16.get(), false);
  EXPECT_EQ(pane->GetRowCount(), 40000);
  pane->SetArray(Longs(3).release(), true);
  // Rows whose pixels would pass a 32-bit coordinate are.
  CountOnly huge(INT32_MAX / pane->GetDefaultRowHeight() + 1);
  EXPECT_ANY_THROW(pane->SetArray(&huge, false));
  // The refusal must come before the old array is let go, or the owned array of 3 would be lost on
  // a failed call.
  EXPECT_EQ(pane->GetRowCount(), 3) << "the pane stays as it was";
  ASSERT_NE(pane->GetArray(), nullptr);
  EXPECT_EQ(pane->GetArray()->GetNumItems(), 3);
  pane->SetArray(nullptr, false);  // the owned array goes (the sanitizer build sees a leak otherwise)
  EXPECT_EQ(pane->GetRowCount(), 0);
}

TEST_F(CArrayPaneTest, AnArrayDestroyedWhileBoundIsForgottenWithItsRows) {
  {
    // The array goes at the end of this inner block while the pane is still bound to it and does
    // not own it.
    std::unique_ptr<CArray> items = Longs(4);
    pane->SetArray(items.get(), false);
    EXPECT_EQ(pane->GetRowCount(), 4);
  }
  // The pane has dropped its pointer by itself; a kept one would lead the SetArray call below to
  // an array already deleted.
  EXPECT_EQ(pane->GetArray(), nullptr);
  EXPECT_EQ(pane->GetRowCount(), 0);
  pane->SetArray(nullptr, false);  // nothing left to let go
}

}  // namespace c_array_pane_test
}  // namespace uitest
