/*
 * Runs the array-backed selection table and its New, Delete and Info buttons inside a real window,
 * then reads back positions, pixels, menu states and selected cells. The fixture builds a pane
 * with the table in it, and a test adds buttons, an array, permissions or a menu as it needs them.
 * An array belongs to the test body, which hands the table a raw pointer with SetArray. Selection
 * and permissions together decide what the buttons and menu items allow, so the tests set both
 * before looking.
 */
#include "platform/resources/Resource.h"
#include "ui/tables/CSelectTable.h"

#include <memory>
#include <string>
#include <vector>

#include "framework/menus/CBartender.h"
#include "platform/resources/Resources.h"
#include "tests/ui/UiFixture.h"
#include "tests/ui/tables/TableFixture.h"
#include "ui/controls/C7IconButton.h"

namespace uitest {
namespace c_select_table_test {

class CSelectTableTest : public UiTest {
 protected:
  // The panel sits at the window's origin, so a position inside it is also a window position. The
  // table at h 10, v 40 leaves 40 pixels above it for the edit buttons.
  void SetUp() override {
    UiTest::SetUp();
    w = PlainWindow();
    panel = new CPane(w, w, 300, 250, 0, 0, sizFIXEDLEFT, sizFIXEDTOP);
    table = new CSelectTable(panel, panel, 200, 100, 10, 40, sizFIXEDLEFT, sizFIXEDTOP);
    table->SetDefaults(0, 20);
  }
  // The table drops its array while it still exists, before StopAll. The global gBartender is
  // cleared before the object it points to is deleted, so it does not dangle in between.
  void TearDown() override {
    table->SetArray(nullptr, false);
    StopAll();
    gBartender = nullptr;
    bartender.reset();
    plat::UseManualClock(false);
  }
  // GetEnclPosition gives h before v, while a Point lists v first, hence the swap. The pixel tests
  // add offsets to this result and read the window there, which holds only while the enclosing
  // panel stays at (0, 0).
  static Point Place(CPane* p) {
    long h = 0, v = 0;
    p->GetEnclPosition(&h, &v);
    return {short(v), short(h)};
  }

  CWindow* w = nullptr;
  CPane* panel = nullptr;
  CSelectTable* table = nullptr;
  std::unique_ptr<CBartender> bartender;
};

TEST_F(CSelectTableTest, EditButtonsStandAboveTheTopRightCornerInfoFirst) {
  table->AddEditButtons(panel, 113);
  // ASSERT rather than EXPECT, because the pointers are dereferenced below and a null one has to
  // end the test here.
  ASSERT_NE(table->GetInfoButton(), nullptr);
  ASSERT_NE(table->GetNewButton(), nullptr);
  ASSERT_NE(table->GetDeleteButton(), nullptr);
  // The table's top is at 40 and its right edge at 210.
  struct Case {
    const char* what;
    C7IconButton* button;
    Point at;
  };
  // The slots step 16 pixels to the left from the rightmost: 210 - 15 = 195, then 179, then 163.
  // All share the top 40 - 16 = 24.
  const Case cases[] = {
      {"Info, rightmost", table->GetInfoButton(), {24, 195}},
      {"New", table->GetNewButton(), {24, 179}},
      {"Delete", table->GetDeleteButton(), {24, 163}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Place(c.button).v, c.at.v);
    EXPECT_EQ(Place(c.button).h, c.at.h);
    EXPECT_TRUE(c.button->IsVisible());
  }
  // Delete and Info take clicks only with a selection and their permission.
  EXPECT_FALSE(table->GetDeleteButton()->GetWantsClicks());
  auto items = Longs(3);
  table->SetArray(items.get(), false);
  // The arguments are info, clear and copy, in that order. Here only clear is allowed, so the
  // selection below wakes Delete but leaves Info without clicks.
  table->SetPermissions(false, true, false);
  table->SelectCell({1, 0}, false, false);
  EXPECT_TRUE(table->GetDeleteButton()->GetWantsClicks());
  EXPECT_FALSE(table->GetInfoButton()->GetWantsClicks());
}

// The 14-pixel buttons centre their 16-pixel icons, so a glyph must keep
// clear of the frame (also when pressed, one pixel down and right) and be
// black when the button takes clicks, greyed when it does not.
TEST_F(CSelectTableTest, EditButtonsShowTheirGlyphsInsideTheFrameBlackOrGreyed) {
  ASSERT_EQ(plat::LoadResourceFile(std::string(VQ_SOURCE_DIR) + "/resources/editbuttons.json"), plat::noErr);
  table->AddEditButtons(panel, 113);
  auto items = Longs(3);
  table->SetArray(items.get(), false);
  // Everything is permitted but nothing is selected yet, so New is drawn black while Delete and
  // Info are drawn greyed.
  table->SetPermissions(true, true, true);
  ASSERT_TRUE(table->GetNewButton()->GetWantsClicks());
  ASSERT_FALSE(table->GetDeleteButton()->GetWantsClicks());
  constexpr plat::UInt32 kGreyed = 0x7F7F7F;
  struct Case {
    const char* what;
    C7IconButton* button;
    plat::UInt32 ink;
    std::vector<Point> glyph;  // {v, h} from the button's top left
    std::vector<Point> blank;
  };
  // The blank points tell the glyphs apart: {3, 6} and {10, 7} are the upright of the plus and
  // must be empty in the minus, and {5, 6} is the gap under the dot of the i.
  const Case cases[] = {
      {"New: a plus", table->GetNewButton(), kBlack, {{3, 6}, {10, 7}, {6, 3}, {7, 10}, {6, 6}}, {{3, 3}, {10, 10}}},
      {"Delete: a minus", table->GetDeleteButton(), kGreyed, {{6, 3}, {7, 10}, {6, 6}}, {{3, 6}, {10, 7}}},
      {"Info: an i", table->GetInfoButton(), kGreyed, {{3, 6}, {8, 7}, {10, 8}}, {{5, 6}, {8, 8}}},
  };
  // The shift moves only the glyph and blank points. The ring is read at fixed places, since the
  // frame stays put when the icon moves.
  auto check = [&](const Case& c, short shift) {
    const Point at = Place(c.button);
    auto px = [&](int v, int h) { return Px(w, at.h + shift + h, at.v + shift + v); };
    for (Point p : c.glyph) EXPECT_EQ(px(p.v, p.h), c.ink) << p.v << "," << p.h;
    for (Point p : c.blank) {
      EXPECT_NE(px(p.v, p.h), c.ink) << p.v << "," << p.h;
      EXPECT_NE(px(p.v, p.h), 0xBADBADu);
    }
    // The ring just inside the frame, whichever way the button is drawn
    // (its corners belong to the frame's rounding when pressed).
    for (int i = 2; i < 12; ++i)
      for (Point p : {Point{1, short(i)}, Point{12, short(i)}, Point{short(i), 1}, Point{short(i), 12}})
        EXPECT_NE(Px(w, at.h + p.h, at.v + p.v), c.ink) << "ring " << p.v << "," << p.h;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.button->Draw(nullptr);
    check(c, 0);
  }
  // Pressed, the New button's plus moves a pixel down and right, still clear of the frame.
  table->GetNewButton()->DrawIcon(true);
  SCOPED_TRACE("New, pressed");
  // The same points are read one pixel further on: {10, 7} is now looked for at {11, 8}, which
  // still lies inside the ring at 12.
  check(cases[0], 1);
  // With a selection Delete takes clicks and its minus turns black.
  table->SelectCell({1, 0}, false, false);
  ASSERT_TRUE(table->GetDeleteButton()->GetWantsClicks());
  table->GetDeleteButton()->Draw(nullptr);
  const Point del = Place(table->GetDeleteButton());
  EXPECT_EQ(Px(w, del.h + 6, del.v + 6), kBlack);
}

TEST_F(CSelectTableTest, ButtonsShownOnlyWhileTheTableIsTheTarget) {
  table->AddEditButtons(panel, 57);
  EXPECT_EQ(table->GetInfoButton(), nullptr);
  ASSERT_NE(table->GetNewButton(), nullptr);
  ASSERT_NE(table->GetDeleteButton(), nullptr);
  EXPECT_FALSE(table->GetNewButton()->IsVisible());
  EXPECT_FALSE(table->GetDeleteButton()->IsVisible());
  // Slots are handed out from the right to the buttons that exist, so New stands at 195 here and
  // at 179 when Info is there too.
  EXPECT_EQ(Place(table->GetNewButton()).h, 195) << "New takes the rightmost slot without Info";
  ASSERT_TRUE(table->BecomeGopher(true));
  EXPECT_TRUE(table->GetNewButton()->IsVisible());
  EXPECT_TRUE(table->GetDeleteButton()->IsVisible());
  ASSERT_TRUE(table->BecomeGopher(false));
  EXPECT_FALSE(table->GetNewButton()->IsVisible());
}

TEST_F(CSelectTableTest, AGridLaysTheObjectsOutByWidthAndEmptyCellsCannotBeSelected) {
  // ChangeSize takes changes to the edges, not a new frame: moving the right edge by 50 turns the
  // width of 200 into 250.
  Rect wider{0, 0, 0, 50};
  table->ChangeSize(&wider, false);  // 250 wide
  table->SetColumnMode(false, false);
  table->SetDefaults(60, 20);
  auto items = Longs(10);
  table->SetArray(items.get(), false);
  // 250 / 60 gives 4 whole columns, and 10 objects in rows of 4 need 3 rows, the last holding only
  // 2.
  EXPECT_EQ(table->GetColCount(), 4);
  EXPECT_EQ(table->GetRowCount(), 3);
  struct Case {
    TableCell cell;
    bool selectable;
  };
  // Objects fill the grid row by row, so the last row ends at {2, 1}. The two cells after it exist
  // in the table but have no object, and selecting them must leave them unselected.
  const Case cases[] = {{{2, 1}, true}, {{2, 2}, false}, {{2, 3}, false}, {{0, 3}, true}};
  for (const Case& c : cases) {
    table->SelectCell(c.cell, false, false);
    EXPECT_EQ(table->IsSelected(c.cell), c.selectable) << c.cell.v << "," << c.cell.h;
  }
  // Array indexes start at 1: row 2 × 4 columns + column 1 + 1 = 10. The next cell would be 11,
  // past the 10 objects, and answers -1.
  EXPECT_EQ(table->CellToArrayIndex({2, 1}), 10);
  EXPECT_EQ(table->CellToArrayIndex({2, 2}), -1);
}

TEST_F(CSelectTableTest, EditCommandsAreEnabledByThePermissions) {
  plat::AddResource({plat::FourCC("MENU"), 3, "",
                     {{"title", "Edit"},
                      {"items",
                       {{{"text", "Cut#18"}}, {{"text", "Copy#19"}}, {{"text", "Clear#21"}}, {{"text", "Info#2002"}}}}}});
  bartender = std::make_unique<CBartender>(0);
  gBartender = bartender.get();
  gBartender->AddMenu(3, true, 0);
  plat::MenuRef edit = gBartender->FindMacMenu(3);
  auto items = Longs(3);
  table->SetArray(items.get(), false);
  struct Case {
    const char* what;
    bool info, clear, copy, selected;
    bool cut, copyOn, clearOn, infoOn;
  };
  // Cut needs both clear and copy, as it is a copy followed by a removal. The last case grants
  // every permission to show that without a selection none of them counts.
  const Case cases[] = {
      {"Copy without Clear: only Copy", false, false, true, true, false, true, false, false},
      {"Copy and Clear: Cut too", false, true, true, true, true, true, true, false},
      {"Get Info", true, false, false, true, false, false, false, true},
      {"nothing selected: nothing", true, true, true, false, false, false, false, false},
  };
  // The table is made the target directly, without BecomeGopher, so that the menu update asks it
  // about the commands.
  gGopher = table;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    table->SetPermissions(c.info, c.clear, c.copy);
    // The table is shared by all cases, so the selection of the one before has to go first, or the
    // last case would not start with nothing selected.
    table->DeselectAll(false);
    if (c.selected) table->SelectCell({0, 0}, false, false);
    gBartender->UpdateAllMenus();
    // Menu items count from 1, in the order of the resource above: Cut, Copy, Clear, Info.
    EXPECT_EQ(plat::IsMenuItemEnabled(edit, 1), c.cut);
    EXPECT_EQ(plat::IsMenuItemEnabled(edit, 2), c.copyOn);
    EXPECT_EQ(plat::IsMenuItemEnabled(edit, 3), c.clearOn);
    EXPECT_EQ(plat::IsMenuItemEnabled(edit, 4), c.infoOn);
  }
  // The global target must not go on pointing at the table once the fixture takes the window down.
  gGopher = nullptr;
}

TEST_F(CSelectTableTest, UpAndDownMoveASingleSelectedRowAndWholeRowsAreSelected) {
  // A second column is needed to tell a selected row from a selected cell.
  table->AddCol(1, 0);
  auto items = Longs(4);
  table->SetArray(items.get(), false);
  // Character 31 is the down arrow and 30 the up arrow. With nothing selected, down starts at the
  // first row instead of moving.
  table->DoKeyDown(char(31), 0, nullptr);
  EXPECT_TRUE(table->IsSelected({0, 0}));
  EXPECT_TRUE(table->IsSelected({0, 1})) << "the whole row";
  table->DoKeyDown(char(31), 0, nullptr);
  EXPECT_TRUE(table->IsSelected({1, 1}));
  EXPECT_FALSE(table->IsSelected({0, 0}));
  // The second argument keeps the present selection, so rows 1 and 2 are now both selected.
  table->SelectCell({2, 0}, true, false);
  table->DoKeyDown(char(30), 0, nullptr);
  EXPECT_TRUE(table->IsSelected({1, 0}));
  EXPECT_TRUE(table->IsSelected({2, 0})) << "several rows: nothing moves";
  table->DoKeyDown(0, 119, nullptr);  // End without a scroll pane does nothing
}

}  // namespace c_select_table_test
}  // namespace uitest
