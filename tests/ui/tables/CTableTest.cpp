/*
 * Drives the plain table through its calls, scripted mouse presses and key strokes, and checks its
 * geometry, selection, page breaks and focus border. Grid makes a table of known cell sizes whose
 * supervisor is the fixture's host, so selection notices and unhandled commands end up in the
 * host's counters. Those counters run on from SetUp, so a test clears them just before the step it
 * measures. Selected and Heights read the table's state back as plain containers for comparison.
 */
#include "ui/tables/CTable.h"
#include "ui/tables/TableClassIds.h"

#include <set>
#include <utility>

#include "framework/documents/CPrinter.h"
#include "framework/views/CScrollPane.h"
#include "framework/views/ViewGlobals.h"
#include "tests/ui/UiFixture.h"

namespace uitest {
namespace c_table_test {

using Cells = std::set<std::pair<short, short>>;

// Counts the tables' "TAB0" and the commands that climb to it.
class TableHost : public CBureaucrat {
 public:
  // With no supervisor above it the host is the end of the chain: a command that reaches it is
  // recorded and goes no further.
  TableHost() : CBureaucrat(nullptr) {}
  // Other reasons are ignored, so the count stands for selection notices alone.
  void ProviderChanged(CCollaborator* /*provider*/, long reason, void* /*info*/) override {
    if (reason == kTableSelectionChanged) ++changes;
  }
  void DoCommand(long command) override { commands.push_back(command); }
  int changes = 0;
  std::vector<long> commands;
};

// Writes down the page breaks a table asks for.
class BreakPrinter : public CPrinter {
 public:
  // Starting a new pagination forgets the old breaks, so the two lists describe the latest
  // Paginate call only.
  void ResetPagination() override {
    across.clear();
    down.clear();
  }
  void SetHorizPageBreak(short /*column*/, long position) override { across.push_back(position); }
  void SetVertPageBreak(short /*row*/, long position) override { down.push_back(position); }
  std::vector<long> across, down;
};

class CTableTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    w = PlainWindow();
  }
  // A table of `rows` × `cols` cells of 40 × 20 at window (10, 10).
  CTable* Grid(long rows, short cols) {
    // The defaults have to be set before the columns and rows are added, because new ones in an
    // empty table take the default size.
    auto* t = new CTable(w, &host, 200, 200, 10, 10, sizFIXEDLEFT, sizFIXEDTOP);
    t->SetDefaults(40, 20);
    t->AddCol(cols, -1);
    t->AddRow(rows, -1);
    return t;
  }
  // Asks about each cell the table has, so a selection outside its bounds would not show. The set
  // holds rows as short, which suits small grids; the test with 100,000 rows calls IsSelected
  // itself.
  static Cells Selected(CTable* t) {
    Cells out;
    for (long r = 0; r < t->GetRowCount(); ++r)
      for (short c = 0; c < t->GetColCount(); ++c)
        if (t->IsSelected({r, c})) out.insert({r, c});
    return out;
  }
  static std::vector<short> Heights(CTable* t) {
    std::vector<short> out;
    for (long r = 0; r < t->GetRowCount(); ++r) out.push_back(t->GetRowHeight(r));
    return out;
  }
  // The global point of a cell's centre in a Grid table.
  Point CellPoint(short row, short col) const {
    // The first 10 is the table's place in the window and the last term is half a cell. Cell (2,
    // 1) gives v = 10 + 40 + 10 = 60 and h = 10 + 40 + 20 = 70 from the content's corner.
    const Rect c = Bounds(w);
    return {short(c.top + 10 + row * 20 + 10), short(c.left + 10 + col * 40 + 20)};
  }
  // A press with modifiers, then the timeline.
  static void Press(Point where, plat::UInt32 modifiers, std::vector<plat::MouseSample> timeline) {
    // Every sample carries the modifiers, as the keys are held for the whole drag and not only at
    // the press. The script must be in place before the dispatch, which follows the mouse until it
    // is let go.
    for (auto& s : timeline) s.modifiers = modifiers;
    plat::ScriptMouse(std::move(timeline));
    const plat::Event e = MouseDown(where, modifiers);
    gDesktop->DispatchClick(&e);
  }

  CWindow* w = nullptr;
  TableHost host;
};

TEST_F(CTableTest, ANewTableTakesItsDefaultsFromTheFrameAndTheFont) {
  // The frame is 0 wide, yet the default column must still come out usable, at 50.
  auto* t = new CTable(w, &host, 0, 100, 10, 10, sizFIXEDLEFT, sizFIXEDTOP);
  // Prepare comes before GetFontInfo so that the measures are those of the table's own font.
  t->Prepare();
  plat::FontInfo fi;
  plat::GetFontInfo(&fi);
  EXPECT_EQ(t->GetDefaultColWidth(), 50);
  EXPECT_EQ(t->GetDefaultRowHeight(), fi.ascent + fi.descent + fi.leading + 2);
  EXPECT_EQ(t->GetTextOffset().v, fi.ascent + 1);
  EXPECT_EQ(t->GetTextOffset().h, 3);
  // The default text is just "row,column", and it is answered even though the table has no rows.
  EXPECT_EQ(t->GetCellText({3, 1}, 100), "3,1");
  EXPECT_EQ(t->GetRowCount(), 0);
}

TEST_F(CTableTest, RowsAreAddedAndDeletedWithTheirNeighboursHeights) {
  struct Case {
    const char* what;
    std::vector<short> before;
    bool add;
    short count, at;
    std::vector<short> after;
  };
  // A position names the row to add after; a negative one means before the first and one past the
  // end means after the last. New rows copy the height of the row they join, or the default in an
  // empty table. A delete count that runs past the end is cut: 10 rows from row 2 of 5 takes rows
  // 2, 3 and 4.
  const Case cases[] = {
      {"AddRow(3, 10) on 4 rows: after the last, as high as it", {10, 20, 30, 40}, true, 3, 10,
       {10, 20, 30, 40, 40, 40, 40}},
      {"AddRow(1, -5) on an empty table: the default height", {}, true, 1, -5, {20}},
      {"AddRow(1, -5) on a full table: first, as high as row 0", {10, 20}, true, 1, -5, {10, 10, 20}},
      {"AddRow(2, 0): after row 0", {10, 20}, true, 2, 0, {10, 10, 10, 20}},
      {"AddRow(0, 1) does nothing", {10, 20}, true, 0, 1, {10, 20}},
      {"DeleteRow(10, 2) on 5 rows: rows 2 to 4", {10, 20, 30, 40, 50}, false, 10, 2, {10, 20}},
      {"DeleteRow(1, 9) takes the last row", {10, 20, 30}, false, 1, 9, {10, 20}},
      {"DeleteRow(0, 0) does nothing", {10, 20}, false, 0, 0, {10, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CTable* t = Grid(short(c.before.size()), 2);
    for (short r = 0; r < short(c.before.size()); ++r) t->SetRowHeight(r, c.before[std::size_t(r)]);
    if (c.add)
      t->AddRow(c.count, c.at);
    else
      t->DeleteRow(c.count, c.at);
    EXPECT_EQ(Heights(t), c.after);
    // The bounds must follow the rows: the first case has 10 + 20 + 30 + 40 = 100 pixels and gains
    // three rows of 40, which makes 220.
    LongRect bounds;
    t->GetBounds(&bounds);
    long total = 0;
    for (short h : c.after) total += h;
    EXPECT_EQ(bounds.bottom, c.after.empty() ? 0 : total);
    delete t;
  }
}

TEST_F(CTableTest, DeletingSelectedRowsDeselectsThemFirstAndTellsTheChange) {
  CTable* t = Grid(5, 2);
  // Ranges are top, left, bottom, right with the last two exclusive, so this is rows 1 to 3 in
  // both columns.
  TableRange rows{1, 0, 4, 2};
  t->SelectRect(&rows, false, true);
  // The selection above has already been told once; from here only the deletion counts.
  host.changes = 0;
  t->DeleteRow(10, 2);
  EXPECT_EQ(t->GetRowCount(), 2);
  EXPECT_EQ(Selected(t), (Cells{{1, 0}, {1, 1}})) << "row 1 was not deleted and stays selected";
  EXPECT_EQ(host.changes, 1);
}

TEST_F(CTableTest, OutOfRangeCellsAnswerMinusOneOrZeros) {
  CTable* t = Grid(3, 2);
  LongRect r;
  struct Case {
    TableCell cell;
    bool inside;
  };
  const Case cases[] = {{{0, 0}, true}, {{2, 1}, true}, {{3, 0}, false}, {{0, 2}, false}, {{-1, 0}, false}};
  // A cell outside the table gets a rectangle of zeros. Its bottom is enough to tell, since even
  // row 0 ends at 20.
  for (const Case& c : cases) {
    t->GetCellRect(c.cell, &r);
    EXPECT_EQ(r.bottom != 0, c.inside) << c.cell.v << "," << c.cell.h;
  }
  t->GetCellRect({2, 1}, &r);
  EXPECT_EQ(r.top, 40);
  EXPECT_EQ(r.left, 40);
  EXPECT_EQ(r.bottom, 60);
  EXPECT_EQ(r.right, 80);
  // Cells are half open: row 2 covers pixels 40 to 59, and 60 is already past the table.
  EXPECT_EQ(t->FindRow(59), 2);
  EXPECT_EQ(t->FindRow(60), -1) << "below the last row";
  EXPECT_EQ(t->FindRow(-1), -1);
  EXPECT_EQ(t->FindCol(79), 1);
  EXPECT_EQ(t->GetRowHeight(3), -1);
  EXPECT_EQ(t->GetColWidth(-1), -1);
  // The range starts beyond the 3 × 2 cells, so nothing of it can be cut down to fit; the call
  // answers false and clears the rectangle.
  TableRange outside{5, 5, 9, 9};
  EXPECT_FALSE(t->CellsToPixels(&outside, &r));
  EXPECT_EQ(r.right, 0);
  LongRect far{500, 500, 600, 600};
  TableRange cells;
  EXPECT_FALSE(t->PixelsToCells(&far, &cells));
}

TEST_F(CTableTest, PagesBreakAtCellEdgesAndInsideCellsLargerThanAPage) {
  CTable* t = Grid(3, 3);
  t->SetColWidth(1, 250);  // columns 40, 250, 40
  t->SetRowHeight(0, 130);  // rows 130, 20, 20
  BreakPrinter printer;
  t->Paginate(&printer, 100, 100);
  // The column of 250 does not fit after the first 40, so page one ends at that edge. It is then
  // cut at 140 and 240, and its remaining 50 pixels share the last page with the third column: 240
  // + 50 + 40 = 330.
  EXPECT_EQ(printer.across, (std::vector<long>{40, 140, 240, 330}));
  // Row 0 is higher than a page and is cut at 100. Its last 30 pixels and the two rows of 20 fit
  // on the next page, which ends at 170.
  EXPECT_EQ(printer.down, (std::vector<long>{100, 170}));
}

// Rows are 32-bit, columns 16-bit: a table passes 32,767 rows, keeps
// finding and selecting them, and refuses only what it cannot hold (more
// columns, or rows whose pixels pass a 32-bit coordinate) rather than wrap.
TEST_F(CTableTest, RowsPass32767AndWhatCannotBeHeldIsRefusedWithTheTableAsItWas) {
  CTable* t = Grid(32760, 2);
  // 32,760 + 8 = 32,768, the first count that a signed 16-bit number cannot hold.
  EXPECT_NO_THROW(t->AddRow(8, 0));
  EXPECT_EQ(t->GetRowCount(), 32768);
  EXPECT_NO_THROW(t->AddRow(100000 - 32768, -1));
  EXPECT_EQ(t->GetRowCount(), 100000);
  EXPECT_EQ(t->FindRow(99999L * 20), 99999);
  EXPECT_EQ(t->GetRowStart(99999), 99999L * 20);
  t->SelectCell({99999, 1}, false, false);
  EXPECT_TRUE(t->IsSelected({99999, 1}));
  // 99,999 - 65,536 = 34,463 is a row that exists, so a selection stored in 16 bits could turn up
  // there unnoticed.
  EXPECT_FALSE(t->IsSelected({99999 - 65536, 1})) << "no wrapped row";
  TableCell found{0, 0};
  ASSERT_TRUE(t->GetSelect(true, &found));
  EXPECT_EQ(found, (TableCell{99999, 1}));

  EXPECT_ANY_THROW(t->AddRow(kMaxTableRows, 0));
  t->SetRowHeight(0, 30000);
  // New rows after row 0 copy its 30,000 pixels: 80,000 of them make 2,400,000,000, more than the
  // 2,147,483,647 of a signed 32-bit coordinate, although the row count alone would be small
  // enough to ask for.
  EXPECT_ANY_THROW(t->AddRow(80000, 0)) << "rows of 30,000 pixels like the first pass a 32-bit coordinate";
  EXPECT_EQ(t->GetRowCount(), 100000);
  // Had any row been put in before the refusal, row 1 would now be 30,000 high.
  EXPECT_EQ(t->GetRowHeight(1), 20);
  // 2 + 32,767 columns is more than a 16-bit count holds.
  EXPECT_ANY_THROW(t->AddCol(32767, 0));
  EXPECT_EQ(t->GetColCount(), 2);
}

TEST_F(CTableTest, SelectRectTellsEveryChangeThatMeetsTheTable) {
  CTable* t = Grid(4, 3);
  struct Case {
    const char* what;
    Rect cells;
    bool extend;
    bool select;
    Cells after;
    int changes;
  };
  // The cases run on one table and each starts from the selection the one before left, so their
  // order matters. A range that meets the table is told once, whether or not it changed a cell; a
  // range that misses it is not told.
  const Case cases[] = {
      {"a block", {0, 0, 2, 2}, false, true, {{0, 0}, {0, 1}, {1, 0}, {1, 1}}, 1},
      {"the same again: told although nothing changed", {0, 0, 2, 2}, false, true,
       {{0, 0}, {0, 1}, {1, 0}, {1, 1}}, 1},
      {"extend by one cell", {3, 2, 4, 3}, true, true, {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {3, 2}}, 1},
      {"replace, partly outside the table", {3, 2, 9, 9}, false, true, {{3, 2}}, 1},
      {"wholly outside: nothing told", {9, 9, 12, 12}, false, true, {{3, 2}}, 0},
      {"deselect a cell that is not selected", {0, 0, 1, 1}, false, false, {{3, 2}}, 1},
      {"deselect it all", {0, 0, 4, 3}, false, false, {}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host.changes = 0;
    TableRange r = c.cells;
    if (c.select)
      t->SelectRect(&r, c.extend, true);
    else
      t->DeselectRect(&r, true);
    EXPECT_EQ(Selected(t), c.after);
    EXPECT_EQ(host.changes, c.changes);
  }
  // DeselectAll differs from DeselectRect here: with nothing selected it stays silent.
  host.changes = 0;
  t->DeselectAll(true);
  EXPECT_EQ(host.changes, 0) << "an empty selection sends nothing";
}

TEST_F(CTableTest, ClicksAndDragsSelectAsTheFlagsAndModifiersSay) {
  constexpr plat::UInt32 kShift = plat::shiftKey, kCmd = plat::cmdKey;
  struct Case {
    const char* what;
    long flags;
    Cells before;
    plat::UInt32 modifiers;
    Point from, to;
    Cells after;
  };
  // The flags are bits that can be combined, as in 4 + 2. Shift anchors at the corner of the
  // selection opposite the click: from {2, 2} a click on {1, 1} selects the four cells between. In
  // a Command-drag the first cell decides, so starting on a selected one deselects every cell
  // passed.
  const Case cases[] = {
      {"plain click replaces", 0, {{0, 0}}, 0, {2, 1}, {2, 1}, {{2, 1}}},
      {"plain drag follows the mouse", 0, {}, 0, {0, 0}, {2, 0}, {{2, 0}}},
      {"Shift-click selects from the selection's corner", 0, {{1, 1}}, kShift, {3, 2}, {3, 2},
       {{1, 1}, {1, 2}, {2, 1}, {2, 2}, {3, 1}, {3, 2}}},
      {"Shift-click above takes the far corner", 0, {{2, 2}}, kShift, {1, 1}, {1, 1},
       {{1, 1}, {1, 2}, {2, 1}, {2, 2}}},
      {"Command-click adds", 0, {{0, 0}}, kCmd, {1, 1}, {1, 1}, {{0, 0}, {1, 1}}},
      {"Command-click on a selected cell deselects", 0, {{0, 0}, {1, 1}}, kCmd, {1, 1}, {1, 1}, {{0, 0}}},
      {"Command-drag from a selected cell deselects", 0, {{0, 0}, {1, 0}, {2, 0}}, kCmd, {0, 0}, {2, 0}, {}},
      {"one at a time: Shift does not extend", 1, {{0, 0}}, kShift, {2, 2}, {2, 2}, {{2, 2}}},
      {"one at a time: Command still deselects", 1, {{0, 0}}, kCmd, {0, 0}, {0, 0}, {}},
      {"clicks add", 4, {{0, 0}}, 0, {1, 1}, {1, 1}, {{0, 0}, {1, 1}}},
      {"clicks add, but the first cell replaces", 4 + 2, {{0, 0}}, 0, {1, 1}, {2, 1}, {{1, 1}, {2, 1}}},
      {"dragging selects rectangles", 8, {}, 0, {0, 0}, {1, 2}, {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CTable* t = Grid(4, 3);
    t->SetSelectionFlags(c.flags);
    // Extending is on, or each call would replace the cell selected before it.
    for (auto [r, col] : c.before) t->SelectCell({r, col}, true, false);
    host.changes = 0;
    const Point from = CellPoint(c.from.v, c.from.h), to = CellPoint(c.to.v, c.to.h);
    plat::AdvanceTicks(120);  // no double click with the last case's
    // The drag goes through points in between, so that cells on the way are visited; the
    // Command-drag case needs {1, 0} to be passed.
    Press(from, c.modifiers, Drag(from, to, 4));
    EXPECT_EQ(Selected(t), c.after);
    // At least one, because a drag may tell the change again at each new cell.
    EXPECT_GE(host.changes, 1);
    delete t;
  }
}

TEST_F(CTableTest, AClickOutsideTheCellsDeselectsAllAndADoubleClickSendsItsCommandOnce) {
  CTable* t = Grid(2, 2);
  t->SelectCell({1, 1}, false, true);
  // Row 5 does not exist in a grid of 2 rows, but the point still lies inside the table's
  // 200-pixel frame, so the table gets the click.
  const Point below = CellPoint(5, 0);
  Press(below, 0, {{below, true}, {below, false}});
  EXPECT_TRUE(Selected(t).empty());

  // A command of 0 means none is set, so the double click must then send nothing.
  for (long command : {0L, 777L}) {
    SCOPED_TRACE(command);
    host.commands.clear();
    t->SetDblClickCmd(command);
    plat::AdvanceTicks(120);
    const Point p = CellPoint(0, 1);
    Press(p, 0, {{p, true}, {p, false}});
    t->SelectCell({1, 0}, false, true);  // the second click leaves this alone
    // The dispatcher's record of the first press, as a quick second one sees it.
    gLastMouseUp.when = plat::TickCount();
    // The same point as CellPoint(0, 1) but in the window's own coordinates, without the content's
    // corner: v 20, h 70.
    gLastMouseDown.where = Point{short(10 + 0 * 20 + 10), short(10 + 1 * 40 + 20)};
    Press(p, 0, {{p, true}, {p, false}});
    // A selection made by code between the clicks shows that the second one does not select (0, 1)
    // again.
    EXPECT_EQ(Selected(t), (Cells{{1, 0}}));
    EXPECT_EQ(host.commands, command ? std::vector<long>{command} : std::vector<long>{});
  }
}

TEST_F(CTableTest, ArrowKeysMoveASingleSelectedCell) {
  struct Case {
    const char* what;
    Cells before;
    unsigned char key;
    Cells after;
  };
  // Keys 28 to 31 are left, right, up and down. A move that would leave the table is dropped and
  // does not wrap, and with several cells selected there is no single one to move from.
  const Case cases[] = {
      {"none selected: cell (0, 0)", {}, 31, {{0, 0}}},
      {"one selected, down", {{1, 1}}, 31, {{2, 1}}},
      {"one selected, left", {{1, 1}}, 28, {{1, 0}}},
      {"at the top edge, up: nothing", {{0, 1}}, 30, {{0, 1}}},
      {"at the right edge, right: nothing", {{1, 2}}, 29, {{1, 2}}},
      {"two selected: nothing", {{0, 0}, {1, 1}}, 31, {{0, 0}, {1, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CTable* t = Grid(3, 3);
    for (auto [r, col] : c.before) t->SelectCell({r, col}, true, false);
    t->DoKeyDown(char(c.key), 0, nullptr);
    EXPECT_EQ(Selected(t), c.after);
    delete t;
  }
}

TEST_F(CTableTest, SelectAllSelectsEveryCellUnlessOneCellAtATime) {
  CTable* t = Grid(2, 2);
  t->DoCommand(23);
  EXPECT_EQ(Selected(t).size(), 4u);
  t->DeselectAll(true);
  t->SetSelectionFlags(kSelOneCell);
  t->DoCommand(23);
  EXPECT_TRUE(Selected(t).empty());
  // Exactly one entry also proves that the first Select All was handled by the table and did not
  // climb.
  EXPECT_EQ(host.commands, std::vector<long>{23}) << "it climbs instead";
}

TEST_F(CTableTest, TheFocusBorderStandsRoundTheScrollPaneOnlyWhileTheTableIsTheTarget) {
  // The pane gets a border of its own first, to see that the focus border wraps it and later hands
  // it back.
  auto* scroll = new CScrollPane(w, w, 220, 200, 10, 10, sizFIXEDLEFT, sizFIXEDTOP, false, false, false);
  auto* own = new CPaneBorder(kBorderBox);
  scroll->SetBorder(own);
  auto* t = new CTable(scroll, &host, 200, 200, 0, 0, sizELASTIC, sizELASTIC);
  scroll->InstallPanorama(t);
  t->SetDrawActiveBorder(true);

  ASSERT_TRUE(t->BecomeGopher(true));
  // GetBasedOn looks the border up by class, which is what makes the cast hold; the assertion
  // below stops the test if none is found.
  auto* focus = static_cast<CTableBorder*>(scroll->GetBorder()->GetBasedOn(kClassCTableBorder));
  ASSERT_NE(focus, nullptr);
  EXPECT_EQ(focus->GetInnerBorder(), own) << "the pane's own border draws inside";
  EXPECT_EQ(focus->GetBorderFlags(), kBorderBox);
  short penH = 0, penV = 0;
  focus->GetPenSize(&penH, &penV);
  EXPECT_EQ(penH, 2);
  EXPECT_EQ(penV, 2);

  ASSERT_TRUE(t->BecomeGopher(false));
  EXPECT_EQ(scroll->GetBorder(), own) << "given back after";
  // The global target is cleared by hand so that it does not outlast this test's table.
  gGopher = nullptr;
}

}  // namespace c_table_test
}  // namespace uitest
