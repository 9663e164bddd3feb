// The sortable list: sorting by header clicks, keeping the order as
// objects come and change, type-to-select, column definitions, hidden
// columns and resizing a column by its header's edge.

#include <filesystem>
#include <optional>

#include "framework/views/CPanorama.h"
#include "framework/views/CScrollPane.h"
#include "platform/clock/Ticks.h"
#include "platform/draw/Screen.h"
#include "store/stream/CDBStream.h"
#include "tests/ui/UiFixture.h"
#include "tests/ui/dialogs/ScreenPoints.h"
#include "tests/ui/tables/ListTableFixture.h"
#include "ui/tables/CColumnHeader.h"
#include "platform/memory/Memory.h"
#include "platform/resources/Resource.h"
#include "ui/text/CAbstractText.h"
#include "ui/controls/CTEMPLFarm.h"

namespace uitest {
namespace c_pop_table_test {

// In the order top, left, bottom, right: the window's content is 400 high and 600 wide, which
// leaves room beside a table of 400.
constexpr Rect kList{60, 40, 460, 640};
// The header strip takes the 18 pixels from 10 to 28, and the table starts right below it.
constexpr short kStripTop = 10;
constexpr short kTableTop = 28;
constexpr short kLeft = 10;

// The list belongs to the fixture and outlives the window. TearDown therefore takes the list away
// from the table before it disposes of the objects, so the table isn't left showing objects that
// are gone.
class CPopTableTest : public UiTest {
 protected:
  void TearDown() override {
    if (table) table->SetObjectList(nullptr);
    list.DisposeItems();
    UiTest::TearDown();
  }
  // A list `width` wide straight in a window, or in a scroll pane.
  ListTable* Make(const std::vector<std::pair<const char*, long>>& objects, long width = 400, bool inPane = false) {
    window = Window("list", kList);
    Clean(window);
    // Filled before the table gets the list, so the rows start in the order given, unsorted.
    for (const auto& [name, number] : objects) list.Append(new Named(name, number));
    CView* enclosure = window;
    if (inPane) {
      pane = new CScrollPane(window, window, width, 200, kLeft, kTableTop, sizFIXEDLEFT, sizFIXEDTOP, false, false,
                             false);
      enclosure = pane;
    }
    // In a scroll pane the place is the pane's, which the table fills.
    table = new ListTable(0, window, kStripTop, enclosure, window, width, 200, kLeft, kTableTop, sizFIXEDLEFT,
                          sizFIXEDTOP, 0, 0);
    // Field 1 is the name and field 2 the number. The last visible column is stretched to the
    // frame, so the second doesn't stay at 100.
    const PopTableColDef defs[] = {{1, 100}, {2, 100}};
    table->DefineColumns(2, defs);
    table->SetObjectList(&list);
    return table;
  }
  // A point of the window's content on the screen.
  Point Global(short v, short h) {
    const Rect c = Bounds(window);
    return {short(c.top + v), short(c.left + h)};
  }
  // Rows are returned as long because some lists here have far more than 32767 of them.
  long SelectedRow() {
    TableCell cell{0, 0};
    return table->GetSelect(true, &cell) ? cell.v : -1;
  }
  // Every selected row, top to bottom.
  std::vector<long> SelectedRows() {
    // GetSelect finds the next selected cell from the given one onwards, so the search resumes one
    // row below each find. It stops at the last row so that it never starts beyond the table.
    std::vector<long> rows;
    TableCell cell{0, 0};
    while (table->GetSelect(true, &cell)) {
      rows.push_back(cell.v);
      if (cell.v + 1 >= table->GetRowCount()) break;
      cell = {cell.v + 1, 0};
    }
    return rows;
  }
  // A list of `count` objects numbered from 1, in a scroll pane.
  // The table fills the pane from its top-left.
  ListTable* MakeLong(long count) {
    window = Window("list", kList);
    Clean(window);
    // The number is one more than the row: row 99999 shows 100000, so a test can tell from the
    // text which row it is looking at.
    for (long n = 1; n <= count; ++n) list.Append(new Named("Item " + std::to_string(n), n));
    pane = new CScrollPane(window, window, 400, 200, kLeft, kTableTop, sizFIXEDLEFT, sizFIXEDTOP, false, false,
                           false);
    table = new ListTable(0, window, kStripTop, pane, window, 400, 200, 0, 0, sizFIXEDLEFT, sizFIXEDTOP, 0, 0);
    const PopTableColDef defs[] = {{1, 100}, {2, 100}};
    table->DefineColumns(2, defs);
    table->SetObjectList(&list);
    return table;
  }

  CWindow* window = nullptr;
  CScrollPane* pane = nullptr;
  ListTable* table = nullptr;
  CObjectList list{true, false, false, false};
};

TEST_F(CPopTableTest, HeaderClicksCycleAscendingDescendingUnsorted) {
  struct Case {
    const char* what;
    bool sortable;
    std::vector<short> clicks;
    short column;
    bool ascending;
    std::vector<std::string> order;
  };
  // Names compare without regard to case, so "alice" comes before "Bob". By number the order is
  // Bob 1, Carol 2, alice 3. A third click on the same header drops the sort but doesn't restore
  // the first order: the descending one stays.
  const Case cases[] = {
      {"once", true, {0}, 0, true, {"alice", "Bob", "Carol"}},
      {"twice", true, {0, 0}, 0, false, {"Carol", "Bob", "alice"}},
      {"three times: unsorted, the order stays", true, {0, 0, 0}, -1, true, {"Carol", "Bob", "alice"}},
      {"four times", true, {0, 0, 0, 0}, 0, true, {"alice", "Bob", "Carol"}},
      {"another header starts ascending", true, {0, 0, 1}, 1, true, {"Bob", "Carol", "alice"}},
      {"not sortable", false, {0, 1}, -1, true, {"Carol", "alice", "Bob"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Make({{"Carol", 2}, {"alice", 3}, {"Bob", 1}});
    table->SetSortable(c.sortable);
    for (short col : c.clicks) table->HeaderClick(table->GetHeader(col), nullptr, {0, 0}, 0, 0);
    // Starts at 9, a value no case expects, so the check fails if GetSortColumn leaves it unset.
    short column = 9;
    bool up = false;
    table->GetSortColumn(&column, &up);
    EXPECT_EQ(column, c.column);
    EXPECT_EQ(up, c.ascending);
    EXPECT_EQ(NamesOf(list), c.order);
    for (short col = 0; col < 2; ++col) {
      CColumnHeader* h = table->GetHeader(col);
      EXPECT_EQ(h->IsKey(), col == c.column) << col;
      // Only the sort column is bold; at -1 neither header matches and both must be plain again.
      EXPECT_EQ(h->GetFontStyle(), col == c.column ? plat::bold : 0) << col;
    }
    EXPECT_FALSE(table->sortedWhileSuspended && table->sorts == 0);
    // Runs the fixture's cycle by hand to give each case a new window and an empty list. The table
    // pointer is cleared afterwards because TearDown uses it whenever it isn't null, and the
    // framework calls TearDown once more after the last case.
    TearDown();
    SetUp();
    table = nullptr;
  }
}

TEST_F(CPopTableTest, AFailingSortLeavesTheListUnsortedWithoutAKeyMark) {
  Make({{"Carol", 2}, {"alice", 3}, {"Bob", 1}});
  table->HeaderClick(table->GetHeader(1), nullptr, {0, 0}, 0, 0);
  ASSERT_TRUE(table->HasKeyMark());
  // The list has just been sorted by its number column, so there is a key mark for the failing
  // sort to remove.
  table->failSort = 1;
  EXPECT_NO_THROW(table->HeaderClick(table->GetHeader(0), nullptr, {0, 0}, 0, 0));
  short column = 9;
  bool up = false;
  table->GetSortColumn(&column, &up);
  EXPECT_EQ(column, -1);
  EXPECT_FALSE(table->HasKeyMark());
  // The suspension must be lifted even when the sort throws. Were it left on, later changes to the
  // list would go on waiting.
  EXPECT_FALSE(table->IsSortSuspended());
  EXPECT_TRUE(table->sortedWhileSuspended);

  // Any other exception is not the sort's to swallow.
  table->failSort = 2;
  // This exception has to reach the caller, and the suspension must still be undone on its way
  // out.
  EXPECT_THROW(table->SetSortColumn(0, true), std::runtime_error);
  EXPECT_FALSE(table->IsSortSuspended());
}

TEST_F(CPopTableTest, InsertsAndChangesKeepTheSortedOrder) {
  Make({{"Carol", 2}, {"alice", 3}, {"Bob", 1}});
  table->SetSortColumn(0, false);
  ASSERT_EQ(NamesOf(list), (std::vector<std::string>{"Carol", "Bob", "alice"}));
  table->sorts = 0;
  auto* dave = new Named("Dave", 4);
  // In descending order Dave belongs at the front. An object merely appended would stand last, so
  // the result shows that its place was looked for.
  table->CheckWhereToInsert(dave, ByName, false, 0);
  EXPECT_EQ(NamesOf(list), (std::vector<std::string>{"Dave", "Carol", "Bob", "alice"}));
  EXPECT_EQ(table->sorts, 0) << "an insertion at its place needs no sort";
  EXPECT_EQ(table->GetRowCount(), 4);

  // A change that keeps the order does not sort; one that breaks it does.
  static_cast<Named*>(list.NthItem(2))->name = "Cora";
  // The last argument is a list index counted from 1. Cora still fits between Dave and Bob, so
  // nothing moves. Abe then sorts below alice, which breaks the order and costs exactly one sort.
  table->CheckChangedToSort(ByName, false, 0, 2);
  EXPECT_EQ(table->sorts, 0);
  static_cast<Named*>(list.NthItem(2))->name = "Abe";
  table->CheckChangedToSort(ByName, false, 0, 2);
  EXPECT_EQ(table->sorts, 1);
  EXPECT_EQ(NamesOf(list), (std::vector<std::string>{"Dave", "Bob", "alice", "Abe"}));

  // Unsorted, a new object goes to the end; a suspended sort waits and
  // runs once when let go.
  table->SetSortColumn(-1, true);
  // The comparison is passed as before, but without a sort column it isn't used for placing the
  // object.
  table->CheckWhereToInsert(new Named("Ann", 5), ByName, false, 0);
  EXPECT_EQ(NamesOf(list).back(), "Ann");
  table->SetSortColumn(0, true);
  table->SetSuspendSort(true);
  table->sorts = 0;
  // Added straight to the list, so the table hears of it from the list alone and would sort at
  // once if it weren't suspended.
  list.Append(new Named("Aaron", 6));
  EXPECT_EQ(table->sorts, 0);
  table->SetSuspendSort(false);
  EXPECT_EQ(table->sorts, 1);
  EXPECT_EQ(NamesOf(list).front(), "Aaron");
}

TEST_F(CPopTableTest, TypingSelectsTheFirstRowStartingWithTheTypedText) {
  // A step: characters typed at a tick, "\t" for Tab, "#n" to click row n first.
  struct Step {
    const char* keys;
    unsigned long at;
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
    short row;
  };
  // Rows count from 0 and the list isn't fully in order, so that the first match can be told from
  // others. "sm" stops at smith in row 4, while "m" alone finds Miller in row 3. "smallest1" fills
  // the nine characters and finds row 6; a tenth, "2", would have led to row 7. Nothing starts
  // with "sn", and the name that sorts next is Zeta in row 9.
  const Case cases[] = {
      {"two characters within 30 ticks", {{"s", 0}, {"m", 10}}, 4},
      {"30 ticks still adds", {{"s", 0}, {"m", 30}}, 4},
      {"after 31 ticks the text starts again", {{"s", 0}, {"m", 31}}, 3},
      {"a 10th character is ignored",
       {{"s", 0}, {"m", 1}, {"a", 2}, {"l", 3}, {"l", 4}, {"e", 5}, {"s", 6}, {"t", 7}, {"1", 8}, {"2", 9}},
       6},
      {"Tab goes to the next match", {{"b", 0}, {"\t", 50}}, 1},
      {"Tab twice", {{"b", 0}, {"\t", 50}, {"\t", 60}}, 2},
      {"Tab after the last match wraps", {{"b", 0}, {"\t", 50}, {"\t", 60}, {"\t", 70}}, 0},
      {"Tab with two typed characters walks all matches",
       {{"b", 0}, {"a", 1}, {"\t", 50}, {"\t", 60}, {"\t", 70}},
       0},
      {"Tab with two typed characters, once", {{"b", 0}, {"a", 1}, {"\t", 50}, {"\t", 60}}, 2},
      {"no match: the row that sorts next", {{"s", 0}, {"n", 1}}, 9},
      {"no match and Tab: no fallback", {{"q", 0}, {"#0", 5}, {"\t", 10}}, 0},
      {"a UTF-8 name", {{"\xC3\xA4", 0}, {"r", 1}}, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Make({{"Baker", 1},
          {"Banks", 2},
          {"Barton", 3},
          {"Miller", 4},
          {"smith", 5},
          {"Smyth", 6},
          {"Smallest1a", 7},
          {"Smallest12", 8},
          {"\xC3\x84rger", 9},
          {"Zeta", 10}});
    // The jump of 1000 ticks puts the first key of a case far beyond the 30 within which typed
    // text is added to, so nothing carries over from the case before.
    const unsigned long base = plat::TickCount() + 1000;
    for (const Step& s : c.steps) {
      plat::SetTicks(plat::UInt32(base + s.at));
      if (s.keys[0] == '#') {
        // Takes a single digit, so rows 0 to 9 can be named, and selects the row directly without
        // any key reaching the table.
        table->SelectCell({short(s.keys[1] - '0'), 0}, false, true);
        continue;
      }
      // Keys come byte by byte, so the two bytes of "ä" arrive as two key presses at the same tick
      // and the table has to put them together.
      for (const char* k = s.keys; *k; ++k) table->DoKeyDown(*k, 0, nullptr);
    }
    EXPECT_EQ(SelectedRow(), c.row);
    TearDown();
    SetUp();
    table = nullptr;
  }
}

TEST_F(CPopTableTest, HiddenColumnsMoveToTheEnd) {
  struct Case {
    std::vector<short> before;
    std::vector<short> after;
    std::vector<long> fields;  // field of each column after
  };
  // Visible columns keep their order, while hidden ones follow in reverse: fields 2 and 3 of the
  // first case end up as 3, 2. A width of 5 is too narrow to count as visible and becomes 0.
  // Columns already hidden at the end stay as they are.
  const Case cases[] = {
      {{100, 0, 0, 100, 100}, {100, 100, 100, 0, 0}, {1, 4, 5, 3, 2}},
      {{0, 100, 100}, {100, 100, 0}, {2, 3, 1}},
      {{100, 5, 100}, {100, 100, 0}, {1, 3, 2}},
      {{100, 100, 0, 0}, {100, 100, 0, 0}, {1, 2, 3, 4}},
      {{0, 100}, {0, 100}, {1, 2}},
      {{100, 0, 0, 0}, {100, 0, 0, 0}, {1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.before));
    Make({{"a", 1}}, 200);
    const short n = short(c.before.size());
    // Make leaves two columns, so the table is first brought to the number the case needs; five
    // widths add three columns after the last.
    if (table->GetColCount() < n) table->AddCol(short(n - table->GetColCount()), short(table->GetColCount() - 1));
    if (table->GetColCount() > n) table->DeleteCol(short(table->GetColCount() - n), n);
    for (short i = 0; i < n; ++i) {
      table->SetColWidth(i, c.before[std::size_t(i)]);
      // Each column gets its starting position plus one as its field, so the fields read back
      // later tell where every column came from.
      table->SetColIndex(i, i + 1);
    }
    table->ShiftNullColsRight();
    std::vector<short> widths;
    std::vector<long> fields;
    for (short i = 0; i < n; ++i) {
      widths.push_back(table->GetColWidth(i));
      fields.push_back(table->GetColIndex(i));
    }
    EXPECT_EQ(widths, c.after);
    EXPECT_EQ(fields, c.fields);
    TearDown();
    SetUp();
    table = nullptr;
  }
}

TEST_F(CPopTableTest, TheLastVisibleColumnReachesTheFrameEdge) {
  Make({{"a", 1}}, 400);
  const PopTableColDef defs[] = {{1, 100}, {2, 100}, {3, 0}};
  table->DefineColumns(3, defs);
  EXPECT_EQ(table->GetColWidth(0), 100);
  // Column 1 is the last visible one, as column 2 has no width: 400 - 1 - 100 = 299.
  EXPECT_EQ(table->GetColWidth(1), 299) << "one pixel short of the right edge";
  EXPECT_EQ(table->GetColWidth(2), 0);
  EXPECT_TRUE(table->GetAddColumnButton()->GetWantsClicks());

  // A change of size is given as how far each edge moves, so this moves the right edge by 100 and
  // column 1 grows to 500 - 1 - 100 = 399.
  Rect wider{0, 0, 0, 100};
  table->ChangeSize(&wider, false);
  EXPECT_EQ(table->GetColWidth(1), 399);
  // The frame shrinks to 250 while the columns take 499. Stretching the last column is meant to
  // fill a gap, not to squeeze it.
  Rect narrower{0, 0, 0, -250};
  table->ChangeSize(&narrower, false);
  EXPECT_EQ(table->GetColWidth(1), 399) << "columns wider than the frame stay";

  PopTableColDef out[3];
  table->GetColDefs(3, out);
  EXPECT_EQ(out[2].fieldIndex, 3);
  EXPECT_EQ(out[1].width, 399);

  // The stored form: a count, then field and width per column, big-endian.
  CDBStream s(kStreamVersion);
  // Two of the three definitions are stored: a count of 2 bytes, then 4 for the field and 4 for
  // the width of each, 18 in all. The widths 100 and 399 appear as 0x64 and 0x18F. The stream has
  // 4 bytes of its own in front, which the comparison skips.
  s.StoreColDefs(out, 2);
  const std::vector<unsigned char> golden = {0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x64,
                                             0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x01, 0x8F};
  const auto* bytes = reinterpret_cast<const unsigned char*>(*s.GetDBHandle());
  ASSERT_EQ(s.GetStoredLength(), long(4 + golden.size()));
  EXPECT_EQ(std::vector<unsigned char>(bytes + 4, bytes + 4 + golden.size()), golden);
}

TEST_F(CPopTableTest, ADraggedEdgeHidesAColumnOnlyWithAnAddColumnButton) {
  struct Case {
    const char* what;
    bool withButton;
    short width0;   // column 0 after the drag
    bool visChange;
  };
  const Case cases[] = {
      {"with the button the column hides", true, 0, true},
      {"without it the column keeps 11 pixels", false, 11, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Make({{"a", 1}, {"b", 2}}, 400);
    const PopTableColDef defs[] = {{1, 100}, {2, 100}, {3, 100}};
    table->DefineColumns(3, defs);
    if (!c.withButton) table->DropAddColumnButton();
    // The edge of column 0 is at strip h 100: pressed in its grip and
    // dragged far to the left.
    const Point grip = Global(short(kStripTop + 9), short(kLeft + 99));
    // The release point lies left of the window's content and below the strip, so the drag must go
    // on working after the mouse has left the header. The width it asks for would be negative.
    Click(grip, Drag(grip, Global(short(kStripTop + 40), short(kLeft - 60))));
    if (c.withButton) {
      // Hidden, moved to the end; the button now shows it again at 150.
      EXPECT_EQ(table->fields, (std::vector<long>{2, 3, 1}));
      // Field 2 now stands first and keeps its 100, and field 3 after it is the last visible
      // column and takes up the room that field 1 gave back.
      EXPECT_EQ(table->GetColWidth(0), 100);
      EXPECT_EQ(table->GetColWidth(1), 299) << "the last visible column fills the frame";
      EXPECT_EQ(table->GetColWidth(2), 0);
      EXPECT_TRUE(table->GetAddColumnButton()->GetWantsClicks());
      table->DoCommand(kCmdAddColumn);
      EXPECT_EQ(table->GetColWidth(2), 150);
      // No hidden column is left, so the button has nothing more to show.
      EXPECT_FALSE(table->GetAddColumnButton()->GetWantsClicks());
      ASSERT_EQ(table->visChanges.size(), 2u);
      // Each change names the column's place at that moment: 0 when it was hidden, before it moved
      // to the end, and 2 when it was shown again there.
      EXPECT_EQ(table->visChanges[0], (std::pair<short, bool>{0, false}));
      EXPECT_EQ(table->visChanges[1], (std::pair<short, bool>{2, true}));
    } else {
      // Without the button there would be no way to bring a hidden column back, so the drag stops
      // at a width that can still be gripped, and no change of visibility is reported.
      EXPECT_EQ(table->GetColWidth(0), c.width0);
      EXPECT_EQ(table->fields, (std::vector<long>{1, 2, 3}));
      EXPECT_TRUE(table->visChanges.empty());
    }
    // Holds in both cases, since the width of column 0 changed even where it stayed visible.
    EXPECT_TRUE(table->GetColumnsChanged());
    TearDown();
    SetUp();
    table = nullptr;
  }
}

TEST_F(CPopTableTest, InAScrollPaneTheHeadersScrollWithTheRowsAndANewColumnIsScrolledTo) {
  Make({{"a", 1}, {"b", 2}}, 400, true);
  // The button sits at the strip's right end, one pixel above it.
  long bh = 0, bv = 0;
  table->GetAddColumnButton()->GetEnclPosition(&bh, &bv);
  EXPECT_EQ(bh, kLeft + 400);
  EXPECT_EQ(bv, kStripTop - 1);

  const PopTableColDef defs[] = {{1, 300}, {2, 300}, {3, 0}};
  table->DefineColumns(3, defs);
  // The table alone is told to scroll; the header strip has to follow, or the titles would stand
  // over the wrong columns.
  table->Scroll(100, 0, false);
  LongPt strip{}, rows{};
  table->GetHeaderStrip()->GetPosition(&strip);
  table->GetPosition(&rows);
  EXPECT_EQ(strip.h, 100);
  EXPECT_EQ(rows.h, 100);

  // Showing the hidden column goes to the right end of the columns.
  table->DoCommand(kCmdAddColumn);
  EXPECT_EQ(table->GetColWidth(2), 150);
  long spanH = 0, spanV = 0;
  table->GetFrameSpan(&spanH, &spanV);
  table->GetPosition(&rows);
  table->GetHeaderStrip()->GetPosition(&strip);
  // The three columns are 300 + 300 + 150 = 750 wide. With 400 in view the table would stand at
  // 350, its right end in sight.
  EXPECT_EQ(rows.h, 750 - spanH);
  EXPECT_EQ(strip.h, rows.h);
}

TEST_F(CPopTableTest, TheTopBarCountsTheObjects) {
  std::vector<std::string> texts(65, "");
  // This is the 65th string of the list. In it ^1 stands for the number and ^0 for the objects'
  // name, so the number comes first although its mark is the higher one.
  texts[64] = "^1 ^0 listed";
  plat::AddResource({FourCC("STR#"), kPopTableStrings, "", texts});
  plat::AddResource({FourCC("STR#"), kObjectNameOne, "", {"Text", "Picture"}});
  // Both name lists are in the same order, so type 2 finds "Picture" in one and "Pictures" in the
  // other, and the count decides between them.
  plat::AddResource({FourCC("STR#"), kObjectNameMany, "", {"Texts", "Pictures"}});
  plat::AddResource({FourCC("DITL"), 950, "", nlohmann::json::parse(R"({"items":[
      {"kind":"edit","rect":[2,2,18,200],"text":"@£"}]})")});
  window = Window("list", kList);
  for (const char* n : {"a", "b", "c"}) list.Append(new Named(n, 0));
  // The last two arguments give the top bar's item list and its height of 20. The table is placed
  // 20 lower to make room for the bar and the strip.
  table = new ListTable(0, window, kStripTop, window, window, 400, 200, kLeft, kTableTop + 20, sizFIXEDLEFT,
                        sizFIXEDTOP, 950, 20);
  table->SetObjectType(2);
  table->SetObjectList(&list);
  ASSERT_NE(table->GetTopBar(), nullptr);
  long h = 0, v = 0;
  table->GetHeaderStrip()->GetEnclPosition(&h, &v);
  EXPECT_EQ(v, kStripTop + 20) << "the header strip sits below the top bar";
  auto* field = static_cast<CAbstractText*>(table->GetCountField()->GetBasedOn(kClassCAbstractText));
  ASSERT_NE(field, nullptr);
  auto text = [&] {
    Handle h = field->GetTextHandle();
    // The text in the handle has no ending zero, so its length is taken from the handle's size; no
    // handle reads as an empty text.
    return h ? std::string(*h, std::size_t(plat::GetHandleSize(h))) : std::string();
  };
  EXPECT_EQ(text(), "3 Pictures listed");
  // The first object is taken twice, since the next one moves up into its place. Going from three
  // to one crosses from the plural to the singular, and the append that follows crosses back.
  CDBObject* gone = list.NthItem(1);
  list.Remove(gone);
  delete gone;
  gone = list.NthItem(1);
  list.Remove(gone);
  delete gone;
  EXPECT_EQ(text(), "1 Picture listed");
  list.Append(new Named("d", 0));
  EXPECT_EQ(text(), "2 Pictures listed");
}

}  // namespace c_pop_table_test
}  // namespace uitest

namespace uitest {
namespace c_pop_table_test {

// An office list holds far more than 16-bit rows: every row is there, the
// end key reaches the last, a click there selects it and the arrows move
// from it.
TEST_F(CPopTableTest, AListOf100000RowsScrolledToItsEndShowsAndSelectsItsLastRow) {
  // More than 16 bits can count, signed or not: cut to 16 bits, 100000 would turn into 34464, and
  // the list would end early.
  constexpr long kCount = 100000;
  MakeLong(kCount);
  ASSERT_EQ(table->GetRowCount(), kCount);
  window->Update();
  // A key without a character, so the table has to go by the key code.
  table->DoKeyDown(0, kEndKey, nullptr);
  window->Update();
  long extentH = 0, extentV = 0, spanH = 0, spanV = 0;
  table->GetExtent(&extentH, &extentV);
  table->GetFrameSpan(&spanH, &spanV);
  LongPt at{};
  table->GetPosition(&at);
  EXPECT_EQ(at.v, extentV - spanV);

  const TableCell last{kCount - 1, 1};
  const Rect cell = CellOnScreen(table, last);
  // The aperture is the part of the table that can be seen. It is converted to the screen so that
  // it can be compared with the cell's rectangle.
  const Rect shown = OnScreen(table, [&] {
    LongRect f;
    table->GetAperture(&f);
    return f;
  }());
  ASSERT_GE(cell.top, shown.top) << "the last row is in view";
  ASSERT_LE(cell.bottom, shown.bottom) << "the last row is in view";
  EXPECT_EQ(StdString(table->GetRowsColText(last.v, 1)), "100000");
  const Point probe{short(cell.top + 2), short(cell.right - 4)};
  // The pixel near the cell's right edge is read before the click, so that drawing the selection
  // can be seen as a change whatever the two colours are.
  const auto before = plat::ScreenPixel(probe.h, probe.v);

  Click(Centre(cell));
  window->Update();
  EXPECT_EQ(SelectedRow(), kCount - 1);
  EXPECT_NE(plat::ScreenPixel(probe.h, probe.v), before) << "the row is drawn selected";
  Rect bounds;
  window->GetBounds(&bounds);
  EXPECT_EQ(plat::SaveScreenPNG(std::filesystem::path(::testing::TempDir()) / "list-100000-end.png", bounds),
            plat::noErr);

  // Key codes 126 and 125 are the up and down arrows: the selection goes from row 99999 to 99998
  // and back.
  table->DoKeyDown(0, 126, nullptr);
  EXPECT_EQ(SelectedRow(), kCount - 2) << "up from the last row";
  table->DoKeyDown(0, 125, nullptr);
  EXPECT_EQ(SelectedRow(), kCount - 1) << "down again";
}

// Deleting a row's object leaves the selection as it leaves it in a small
// list, wherever the row stands.
TEST_F(CPopTableTest, DeletingARowPast32767LeavesTheSelectionAsInASmallList) {
  struct Case {
    const char* what;
    long count;
  };
  const Case cases[] = {{"ten rows", 10}, {"forty thousand rows", 40000}};
  // Rows are noted as their distance from the old end, which makes lists of different lengths
  // comparable. In the list of ten, row 7 is noted as 3, and so is row 39997 of the forty
  // thousand.
  std::vector<std::vector<long>> fromEnd;
  for (const Case& c : cases) {
    MakeLong(c.count);
    table->SelectCell({c.count - 3, 0}, false, false);
    // The first argument set to true adds to the selection instead of replacing it, so the rows on
    // both sides of the one about to go are selected.
    table->SelectCell({c.count - 1, 0}, true, false);
    CDBObject* gone = list.NthItem(c.count - 1);  // row count - 2
    list.Remove(gone);
    delete gone;
    std::vector<long> rows;
    for (long row : SelectedRows()) rows.push_back(c.count - row);
    fromEnd.push_back(rows);
    EXPECT_EQ(table->GetRowCount(), c.count - 1) << c.what;
    // The table lets go of the list before the objects die, so the next case can fill the same
    // list without the old table following it.
    table->SetObjectList(nullptr);
    list.DisposeItems();
  }
  // Two empty selections would also be equal, so the small list must first be shown to keep one.
  EXPECT_FALSE(fromEnd[0].empty());
  EXPECT_EQ(fromEnd[1], fromEnd[0]);
}

}  // namespace c_pop_table_test
}  // namespace uitest

namespace uitest {
namespace c_pop_table_test {

// Another program's save reaching a list of more rows than 16 bits count,
// as the check chore's reload brings it: a new object listed before the
// selected one, an earlier one gone, the selected one moved. The selection
// stays on its object, not on its row number.
TEST_F(CPopTableTest, AReloadPast32767KeepsTheSelectionOnItsObject) {
  // Beyond a signed 16-bit row number, where 40000 would become -25536.
  constexpr long kCount = 40000;
  MakeLong(kCount);
  CDBObject* chosen = list.NthItem(kCount - 1);  // row kCount - 2
  table->SelectCell({kCount - 2, 0}, false, false);
  const auto selectedObject = [&]() -> CDBObject* {
    const long row = SelectedRow();
    // Goes from the selected row back to its object, adding one because list items count from 1.
    // Comparing objects catches a selection that kept its number but now covers another object.
    return row < 0 ? nullptr : list.NthItem(row + 1);
  };
  ASSERT_EQ(selectedObject(), chosen);

  // Everything moves down by one, so the selected row goes from 39998 to 39999.
  list.InsertAt(new Named("Arrived", 0), 1);
  EXPECT_EQ(SelectedRows(), std::vector<long>{kCount - 1}) << "a new object first";
  EXPECT_EQ(selectedObject(), chosen);

  // Item 1 is the one that just arrived, so item 2 is the object that was first before. Its going
  // brings the selection back to row 39998.
  CDBObject* gone = list.NthItem(2);
  list.Remove(gone);
  delete gone;
  EXPECT_EQ(SelectedRows(), std::vector<long>{kCount - 2}) << "an earlier object gone";
  EXPECT_EQ(selectedObject(), chosen);

  list.MoveToIndex(chosen, 40);
  EXPECT_EQ(SelectedRows(), std::vector<long>{39}) << "the object moved up";
  EXPECT_EQ(selectedObject(), chosen);
  // One object came and one went, so the list is again kCount long and this index is its last.
  list.MoveToIndex(chosen, kCount);
  EXPECT_EQ(SelectedRows(), std::vector<long>{kCount - 1}) << "and to the end";
  EXPECT_EQ(selectedObject(), chosen);
}

}  // namespace c_pop_table_test
}  // namespace uitest
