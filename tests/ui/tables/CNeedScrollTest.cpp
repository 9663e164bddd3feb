/*
 * Checks that a scroll pane puts up its vertical bar just while its table has more rows than fit,
 * and that a low pane gets the tiny kind. Make builds the pane, a table over an array of longs and
 * their connection; Shown then reduces the bar to one of three values and TableWidth tells how
 * much room it takes. The tests change the rows, the array, the pane's size or its suspension, and
 * expect the pane to decide again by itself. The array belongs to the test and not to the table,
 * so the table has to be gone, or to have let go of it, before the array is freed.
 */
#include "ui/tables/CNeedScroll.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/core/CArray.h"
#include "framework/views/CPaneBorder.h"
#include "platform/resources/Resources.h"
#include "tests/ui/UiFixture.h"
#include "tests/ui/dialogs/ScreenPoints.h"
#include "tests/ui/tables/TableFixture.h"
#include "ui/tables/CArrayPane.h"

namespace uitest {
namespace c_need_scroll_test {

constexpr short kRow = 15;
// The table fitted inside the pane's 200 pixels, less a pixel each side.
constexpr long kFullWidth = 198;

enum class Bar { None, Tiny, Standard };

class NeedScrollTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_EQ(plat::LoadResourceFile(std::string(VQ_SOURCE_DIR) + "/resources/controls.json"), plat::noErr);
    w = PlainWindow();
  }
  // With visibleRows at 0 the pane keeps its height of 100; otherwise the count sets the height.
  // Suspension is switched on before the array and the table are connected, so that no bar is
  // decided on in between.
  void Make(long visibleRows, long rows, bool suspended = false) {
    pane = new CNeedScroll(w, w, 200, 100, 10, 10, sizFIXEDLEFT, visibleRows, false);
    pane->SetSteps(kRow, kRow);
    table = new CArrayPane(pane, pane, 200, 100, 0, 0, sizELASTIC, sizELASTIC);
    table->SetDefaults(0, kRow);
    table->FitToEnclosure(true, true);
    pane->SetSuspend(suspended);
    items = Longs(rows);
    // The false leaves the array with the items member, whose unique_ptr will free it.
    table->SetArray(items.get(), false);
    pane->InstallPanorama(table);
  }
  // The pane goes first, while the window and the array its table looks at still exist. Tests that
  // delete the pane themselves set it to null, which makes this delete do nothing.
  void TearDown() override {
    delete pane;
    pane = nullptr;
    UiTest::TearDown();
  }
  Bar Shown() {
    CScrollBar* bar = pane->GetVertBar();
    if (!bar) return Bar::None;
    return dynamic_cast<CTinyScroll*>(bar) ? Bar::Tiny : Bar::Standard;
  }
  long TableWidth() {
    long width = 0, height = 0;
    table->GetLengths(&width, &height);
    return width;
  }
  // Adds to the array alone and tells neither table nor pane, so a bar that follows must come from
  // the array's own notice of the change.
  void AddRows(long n) {
    for (long i = 0; i < n; ++i) {
      long value = 100 + i;
      items->Add(&value);
    }
  }

  CWindow* w = nullptr;
  CNeedScroll* pane = nullptr;
  CArrayPane* table = nullptr;
  std::unique_ptr<CArray> items;
};

TEST_F(NeedScrollTest, TheBarShowsOnlyWhileTheTableIsTaller) {
  struct Case {
    long visibleRows, rows;
    Bar bar;
  };
  // Exactly as many rows as fit, 3 in 3 or 6 in 6, must not bring a bar. Three rows make a pane 47
  // pixels high, which gets the tiny bar; six make 92, enough for the standard one.
  const Case cases[] = {
      {3, 2, Bar::None}, {3, 3, Bar::None}, {3, 8, Bar::Tiny}, {6, 6, Bar::None}, {6, 8, Bar::Standard},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.visibleRows) + " rows shown, " + std::to_string(c.rows) + " in the table");
    Make(c.visibleRows, c.rows);
    long width = 0, height = 0;
    pane->GetLengths(&width, &height);
    EXPECT_EQ(height, c.visibleRows * kRow + 2);
    EXPECT_EQ(Shown(), c.bar);
    // The pane wears a border only with the bar.
    EXPECT_EQ(pane->GetBorder() != nullptr, c.bar != Bar::None);
    if (c.bar != Bar::None) {
      long barWidth = 0, barHeight = 0;
      pane->GetVertBar()->GetLengths(&barWidth, &barHeight);
      // The bar shares one pixel with the pane's edge, so a bar 16 wide would leave the table 198
      // - 15 = 183.
      EXPECT_EQ(TableWidth(), kFullWidth - (barWidth - 1));
      EXPECT_EQ(pane->GetBorder()->GetBorderFlags(), 11);
    } else {
      EXPECT_EQ(TableWidth(), kFullWidth);
    }
    delete pane;
    pane = nullptr;
  }
}

TEST_F(NeedScrollTest, TheTinyArrowsScrollOneStepAndTheBarGoesWhenRowsFitAgain) {
  Make(3, 8);
  ASSERT_EQ(Shown(), Bar::Tiny);
  pane->GetVertBar()->DoCommand(cmdTinyScrollDown);
  pane->GetVertBar()->DoCommand(cmdTinyScrollDown);
  LongPt position;
  table->GetPosition(&position);
  // Each command moves one step of 15: two down give 30, and one up brings it back to 15.
  EXPECT_EQ(position.v, 2 * kRow);
  pane->GetVertBar()->DoCommand(cmdTinyScrollUp);
  table->GetPosition(&position);
  EXPECT_EQ(position.v, kRow);

  while (items->GetNumItems() > 3) items->DeleteItem(items->GetNumItems());
  EXPECT_EQ(Shown(), Bar::None);
  EXPECT_EQ(TableWidth(), kFullWidth);
  table->GetPosition(&position);
  // The list stood at 15 when the bar went. Had it stayed there, the top row would be partly
  // hidden with no bar to bring it back.
  EXPECT_EQ(position.v, 0);
  EXPECT_EQ(pane->GetBorder(), nullptr);
}

TEST_F(NeedScrollTest, TheFullBarScrollsByItsArrowsAndItsThumb) {
  Make(6, 20);
  ASSERT_EQ(Shown(), Bar::Standard);
  // Its control shows, and takes clicks, once drawn.
  pane->Refresh();
  w->Update();
  CScrollBar* bar = pane->GetVertBar();
  LongRect frame;
  bar->GetFrame(&frame);
  const Rect r = uitest::OnScreen(bar, frame);
  const short across = short((r.left + r.right) / 2);
  LongPt position;

  // A quick click: let go before the arrow repeats.
  const Point downArrow{short(r.bottom - 8), across};
  Click(downArrow, {{downArrow, false}});
  table->GetPosition(&position);
  EXPECT_EQ(position.v, kRow) << "the down arrow";
  EXPECT_EQ(bar->GetValue(), kRow);

  // The thumb, just below the up arrow, dragged to the foot.
  Click({short(r.top + 16 + 6), across}, Drag({short(r.top + 16 + 6), across}, {short(r.bottom - 1), across}));
  long spanH = 0, spanV = 0;
  table->GetFrameSpan(&spanH, &spanV);
  table->GetPosition(&position);
  // Twenty rows make 300 pixels, so with 90 of them in view the end position is 210.
  EXPECT_EQ(position.v, 20 * kRow - spanV) << "the thumb at the end shows the last row";
  EXPECT_EQ(bar->GetValue(), bar->GetMaxValue());
}

// Tables are often installed before they are given their rows; the pane
// must follow the array they get afterwards, and a later one too.
TEST_F(NeedScrollTest, ATableGivenItsArrayAfterItWasInstalledGetsTheBar) {
  pane = new CNeedScroll(w, w, 200, 100, 10, 10, sizFIXEDLEFT, 6, false);
  pane->SetSteps(kRow, kRow);
  table = new CArrayPane(pane, pane, 200, 100, 0, 0, sizELASTIC, sizELASTIC);
  table->SetDefaults(0, kRow);
  table->FitToEnclosure(true, true);
  // Here the table is installed while it has no array, the reverse of the order in Make.
  pane->InstallPanorama(table);
  EXPECT_EQ(Shown(), Bar::None);

  items = Longs(12);
  table->SetArray(items.get(), false);
  EXPECT_EQ(Shown(), Bar::Standard);

  std::unique_ptr<CArray> fewer = Longs(2);
  table->SetArray(fewer.get(), false);
  EXPECT_EQ(Shown(), Bar::None);
  // The pane follows the array the table holds now, not the first one.
  AddRows(20);
  // These 20 rows went into the first array, which the table no longer shows, so they must not
  // bring a bar.
  EXPECT_EQ(Shown(), Bar::None);
  for (long i = 0; i < 10; ++i) {
    long value = i;
    fewer->Add(&value);
  }
  EXPECT_EQ(Shown(), Bar::Standard);
  // The second array is a local and dies when this test returns, while the table lives on until
  // TearDown, so the table has to let go of it here.
  table->SetArray(nullptr, false);
  EXPECT_EQ(Shown(), Bar::None);
}

TEST_F(NeedScrollTest, ABulkInsertWhileSuspendedIsCheckedWhenTheSuspensionEnds) {
  Make(3, 1, true);
  AddRows(10);
  // Eleven rows are now in a pane for three, yet the bar must wait for the suspension to end.
  EXPECT_EQ(Shown(), Bar::None);
  pane->SetSuspend(false);
  EXPECT_EQ(Shown(), Bar::Tiny);
}

// The pane's own resize walks its subpanes; the table among them may find
// the bar no longer needed, and the bar must outlast that walk.
TEST_F(NeedScrollTest, APaneGrownPastItsTableLosesItsBarAfterResizingItsViews) {
  struct Case {
    long rows;
    short grow;
    Bar before, after;
  };
  // The pane starts 100 high. Eight rows need 120: they fit once it is 200 high, but not at 110.
  // Three rows need 45, which fits until the pane shrinks to 40, where the bar is the tiny one.
  const Case cases[] = {
      {8, 100, Bar::Standard, Bar::None},
      {8, 10, Bar::Standard, Bar::Standard},
      {3, -60, Bar::None, Bar::Tiny},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rows) + " rows, grown by " + std::to_string(c.grow));
    Make(0, c.rows);
    ASSERT_EQ(Shown(), c.before);
    Rect delta{0, 0, c.grow, 0};
    pane->ChangeSize(&delta, true);
    EXPECT_EQ(Shown(), c.after);
    // The count shows that the bar has really left the pane's subviews and isn't merely hidden.
    EXPECT_EQ(pane->GetSubviews()->GetNumItems(), c.after == Bar::None ? 1 : 2) << "the table, and the bar";
    delete pane;
    pane = nullptr;
  }
}

}  // namespace c_need_scroll_test
}  // namespace uitest
