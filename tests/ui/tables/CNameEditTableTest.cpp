// The name and object-list edit tables: names travel between the field and
// the objects at selection changes, New and Delete; a table whose fields
// do not validate keeps its selection; in a pane that shows its bar only
// when needed, the bar follows the list's rows and reaches the last one.

#include <functional>
#include <string>

#include "framework/views/CScrollPane.h"
#include "tests/ui/dialogs/DialogFixture.h"
#include "tests/ui/dialogs/ScreenPoints.h"
#include "tests/ui/tables/ListTableFixture.h"
#include "ui/controls/C7IconButton.h"
#include "ui/dialogs/CDialogTextFix.h"
#include "ui/tables/CNameEditTable.h"
#include "ui/tables/CNeedScroll.h"
#include "ui/tables/CObjectListEditTable.h"

namespace uitest {
namespace c_name_edit_table_test {

// The pane's corner within the window and the height of a row. ClickRow builds its points from
// these, so they have to agree with what SetUp passes to the pane and with the height the tables
// give their rows.
constexpr short kPaneTop = 40;
constexpr short kPaneLeft = 20;
constexpr short kRow = 14;

// Reads and writes the name of a Named. The casts are unchecked, so a list given to this table may
// hold nothing but Named objects.
class NameTable : public CNameEditTable {
 public:
  using CNameEditTable::CNameEditTable;
  void GetRowText(CDBObject* obj, Str255 text) override {
    CString(static_cast<Named*>(obj)->name.c_str()).GetPStr(text);
  }
  void CollectData(CDBObject* obj, CString& name) override { static_cast<Named*>(obj)->name = name; }
  // A null object can't be deleted even when refuse is off, so an empty selection counts as a
  // refusal.
  bool GetCanDelete(CDBObject* obj) override { return !refuse && obj; }
  bool refuse = false;
};

// Stands for a table with detail fields of its own. The valid flag is the answer CollectData
// gives, collects counts how often it was asked, and shown keeps the object current at the last
// DisplayData, so a test can tell a refused move from one that wasn't tried.
class DetailTable : public CObjectListEditTable {
 public:
  using CObjectListEditTable::CObjectListEditTable;
  bool CollectData() override {
    ++collects;
    return valid;
  }
  void DisplayData() override { shown = GetCurrentObject(); }
  CDBObject* NewObject() override { return new Named("new", 0); }
  bool valid = true;
  int collects = 0;
  CDBObject* shown = nullptr;
};

// SetUp makes the window, panel, pane and field but no table, since the tests differ in which
// table they put into the pane.
class NameTableTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    window = Window("names", Rect{80, 60, 400, 460});
    Clean(window);
    // The buttons go on the panel that holds the list.
    panel = new CPane(window, window, 380, 300, 0, 0, sizFIXEDLEFT, sizFIXEDTOP);
    panel->SetWantsClicks(true);
    // Covers 40 to 190 down and 20 to 220 across. The name field starts at 220 down, 30 pixels
    // below the pane's foot, so a click meant for a row can't land in it.
    pane = new CScrollPane(panel, window, 200, 150, kPaneLeft, kPaneTop, sizFIXEDLEFT, sizFIXEDTOP, false, false,
                           false);
    field = new CDialogTextFix(panel, window, 200, 20, kPaneLeft, 220, sizFIXEDLEFT, sizFIXEDTOP, false, false, true);
  }
  // Each call overwrites the table member and puts the new table into the same pane, so a test
  // that calls it twice deletes the earlier table first.
  NameTable* Names(std::initializer_list<const char*> names, bool withButtons = true) {
    auto* list = new CObjectList(true, false, false, false);
    for (const char* n : names) list->Append(new Named(n, 0));
    table = new NameTable(pane, pane, field, list, true, withButtons);
    return table;
  }
  // Aims at the middle of the row: row 2 gives 40 + 2 * 14 + 7 = 75 below the top of the window's
  // content. Scrolling isn't allowed for, so the list must stand at its top.
  void ClickRow(short row) {
    const Rect c = Bounds(window);
    Click({short(c.top + kPaneTop + row * kRow + 7), short(c.left + kPaneLeft + 30)});
  }
  // Keys go to whatever holds the keyboard at each character, not to the name field as such, so
  // the field must be gGopher before the call.
  static void Type(const char* text) {
    for (const char* p = text; *p; ++p) gGopher->DoKeyDown(*p, 0, nullptr);
  }
  // GetSelect searches from the cell passed in and writes the one it finds back there. Starting at
  // the first cell therefore gives the topmost selected row, and -1 means no row is selected.
  short SelectedRow(CSelectTable* t) {
    TableCell cell{0, 0};
    return t->GetSelect(true, &cell) ? cell.v : short(-1);
  }
  // Takes a list index, which counts from 1, while rows count from 0: the name shown in row 2 is
  // NameAt(3).
  std::string NameAt(long i) { return static_cast<Named*>(table->GetList()->NthItem(i))->name; }

  CWindow* window = nullptr;
  CPane* panel = nullptr;
  CScrollPane* pane = nullptr;
  CDialogTextFix* field = nullptr;
  NameTable* table = nullptr;
};

TEST_F(NameTableTest, ANewNameIsTypedInTheFieldAndCollectedOnTheNextRowClick) {
  Names({"Retail", "Trade"});
  EXPECT_FALSE(field->IsVisible());
  table->NewObject(new Named("untitled", 0));
  EXPECT_EQ(SelectedRow(table), 2);
  EXPECT_TRUE(field->IsVisible());
  EXPECT_EQ(gGopher, field);
  long start = -1, end = -1;
  field->GetSelection(&start, &end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 8) << "the whole name is selected";

  // With all eight letters of "untitled" selected, the first key replaces them. Without that
  // selection the old letters would remain in the collected name.
  Type("Export");
  // Leaving row 2 must store the typed text in its object before the field is loaded with row 0's
  // name. In the other order "Export" would be lost.
  ClickRow(0);
  EXPECT_EQ(SelectedRow(table), 0);
  EXPECT_EQ(NameAt(3), "Export");
  EXPECT_EQ(std::string(field->GetTextCString()), "Retail");
}

TEST_F(NameTableTest, DeletingSelectsTheRowBeforeAndHidesTheFieldWhenNoneIsLeft) {
  Names({"A", "B", "C"});
  table->SelectCell({0, 0}, false, true);
  ASSERT_NE(table->GetDeleteButton(), nullptr);
  ASSERT_TRUE(table->GetDeleteButton()->GetWantsClicks());
  // There is no row before row 0, so the selection stays at 0, where B has moved up, and the field
  // must now show B instead of the deleted A.
  EXPECT_TRUE(table->DeleteSelected());
  EXPECT_EQ(table->GetList()->GetNumItems(), 2);
  EXPECT_EQ(SelectedRow(table), 0);
  EXPECT_EQ(NameAt(1), "B");
  EXPECT_EQ(std::string(field->GetTextCString()), "B");

  // The last one: nothing selected, the field hidden and not required.
  delete table;
  Names({"only"});
  table->SelectCell({0, 0}, false, true);
  EXPECT_TRUE(field->IsVisible());
  EXPECT_TRUE(table->DeleteSelected());
  EXPECT_EQ(table->GetList()->GetNumItems(), 0);
  EXPECT_EQ(SelectedRow(table), -1);
  EXPECT_FALSE(field->IsVisible());
  // Hiding isn't enough: the user couldn't fill in a required field that is out of sight.
  EXPECT_FALSE(field->GetFieldFlags() & CDialogText::kRequired);
}

TEST_F(NameTableTest, ARefusingTableKeepsDeleteInactive) {
  // Set before anything is selected, so the first selection already meets the refusal.
  Names({"A", "B"})->refuse = true;
  ASSERT_NE(table->GetDeleteButton(), nullptr);
  table->SelectCell({1, 0}, false, true);
  EXPECT_FALSE(table->GetDeleteButton()->GetWantsClicks());
  // This call doesn't go through the button, so the refusal has to hold in DeleteSelected itself
  // as well.
  EXPECT_FALSE(table->DeleteSelected());
  EXPECT_EQ(table->GetList()->GetNumItems(), 2);
  EXPECT_EQ(SelectedRow(table), 1);
}

TEST_F(NameTableTest, InvalidDetailsKeepTheObjectListTableAsItIs) {
  auto* t = new DetailTable(pane, nullptr);
  t->AddNewObject(new Named("one", 1));
  t->AddNewObject(new Named("two", 2));
  // These two moves are made while the data is valid to show that the click points hit the rows.
  // Otherwise the refused click further down would also pass if it simply missed the table.
  ClickRow(1);
  EXPECT_EQ(t->shown, t->GetObjectList()->NthItem(2)) << "a valid click moves";
  ClickRow(0);
  EXPECT_EQ(t->shown, t->GetObjectList()->NthItem(1));
  t->valid = false;
  const int before = t->collects;

  ClickRow(1);
  EXPECT_EQ(SelectedRow(t), 0) << "another row";
  t->DoCommand(kCmdNewObject);
  EXPECT_EQ(t->GetObjectList()->GetNumItems(), 2) << "New";
  t->DoCommand(cmdClear);
  EXPECT_EQ(t->GetObjectList()->GetNumItems(), 2) << "Clear";
  // The refusals must come from asking CollectData, not from clicks and commands that went
  // nowhere. The exact number of calls is left open.
  EXPECT_GT(t->collects, before);

  // Valid again: New appends and shows the new object.
  t->valid = true;
  // The list holds two objects, so the new one becomes item 3 and is shown in row 2.
  t->DoCommand(kCmdNewObject);
  ASSERT_EQ(t->GetObjectList()->GetNumItems(), 3);
  EXPECT_EQ(SelectedRow(t), 2);
  EXPECT_EQ(t->shown, t->GetObjectList()->NthItem(3));
}

// A list longer than a short pane that shows its bar only while the rows
// need it, whether the list comes with the table or its objects are added
// afterwards.
class ShortPaneTest : public NameTableTest {
 protected:
  // The plain pane ends at 220 across, which leaves 10 pixels between the two. At 14 pixels a row,
  // twelve rows need 168 pixels and overflow the 72 of this pane, while three rows need 42 and
  // fit.
  static constexpr long kShortLeft = 230;
  static constexpr long kShortHeight = 72;
  static constexpr long kRows = 12;

  // Lets two unrelated kinds of table go through the same checks. The list is carried along
  // because each class has its own name for the method that returns it.
  struct Made {
    CSelectTable* table;
    CObjectList* list;
  };
  void SetUp() override {
    NameTableTest::SetUp();
    NewPane();
  }
  // Beside the plain pane, so that clicks find this one.
  void NewPane() {
    // The 0 is the number of rows to show; with 0 the pane keeps the height it is given.
    shortPane = new CNeedScroll(panel, window, 140, kShortHeight, kShortLeft, kPaneTop, sizFIXEDLEFT, 0, true);
  }
  static std::string RowName(long i) { return "row " + std::to_string(i); }
  // As the screen shows it: a new bar's control takes clicks once drawn.
  void DrawPane() {
    shortPane->Refresh();
    window->Update();
  }
  static short Selected(CSelectTable* t) {
    TableCell cell{0, 0};
    return t->GetSelect(true, &cell) ? cell.v : short(-1);
  }
  static LongPt Position(CSelectTable* t) {
    LongPt p{0, 0};
    t->GetPosition(&p);
    return p;
  }
  // The frame is in the pane's own coordinates, so it must be converted before it can serve as a
  // place to click.
  static Rect PaneOnScreen(CPane* pane) {
    LongRect frame;
    pane->GetFrame(&frame);
    return uitest::OnScreen(pane, frame);
  }

  CNeedScroll* shortPane = nullptr;
};

TEST_F(ShortPaneTest, TheBarCoversEveryRowAndTheLastOneIsReachedByClicks) {
  struct Case {
    const char* what;
    std::function<Made()> make;
  };
  // The tables are made by functions rather than in advance, because each must go into the pane
  // that exists when its turn comes; the loop deletes the pane after every case.
  const Case cases[] = {
      {"names given with the table",
       [this] {
         auto* list = new CObjectList(true, false, false, false);
         for (long i = 1; i <= kRows; ++i) list->Append(new Named(RowName(i), i));
         auto* table = new NameTable(shortPane, shortPane, field, list, true, false);
         return Made{table, table->GetList()};
       }},
      {"objects added after the table is made",
       [this] {
         auto* table = new DetailTable(shortPane, nullptr);
         for (long i = 1; i <= kRows; ++i) table->AddNewObject(new Named(RowName(i), i));
         return Made{table, table->GetObjectList()};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Made made = c.make();
    CSelectTable* t = made.table;
    ASSERT_EQ(t->GetRowCount(), kRows);
    // This pointer is good only until the rows fit again and the bar goes. The checks after that
    // ask the pane anew.
    CScrollBar* bar = shortPane->GetVertBar();
    ASSERT_NE(bar, nullptr) << "rows past the pane's foot need the bar";
    long extentH = 0, extentV = 0, spanH = 0, spanV = 0;
    t->GetExtent(&extentH, &extentV);
    t->GetFrameSpan(&spanH, &spanV);
    EXPECT_EQ(extentV, kRows * t->GetDefaultRowHeight());
    // The range is what doesn't fit: if 70 of 168 pixels were in view, the highest value would be
    // 98.
    EXPECT_EQ(bar->GetMaxValue(), extentV - spanV) << "the bar's range ends at the last row";

    // The user clicks the down arrow until the list stops, then the last row.
    DrawPane();
    const Rect barRect = PaneOnScreen(bar);
    const Point downArrow{short(barRect.bottom - kScrollBarThickness / 2), short((barRect.left + barRect.right) / 2)};
    // One click for each row is more than the way down needs, so the last clicks also check that
    // the list stops at its end.
    for (long i = 0; i < kRows; ++i) Click(downArrow);
    EXPECT_EQ(Position(t).v, extentV - spanV);
    EXPECT_EQ(bar->GetValue(), bar->GetMaxValue());
    const Rect last = uitest::CellOnScreen(t, Point{short(kRows - 1), 0});
    EXPECT_LE(last.bottom, PaneOnScreen(shortPane).bottom) << "the last row is in view";
    Click(uitest::Centre(last));
    EXPECT_EQ(Selected(t), kRows - 1);

    // Rows going until the rest fit take the bar away and bring the list home.
    t->DeselectAll(true);
    while (made.list->GetNumItems() > 3) {
      CDBObject* gone = made.list->NthItem(made.list->GetNumItems());
      // The object is fetched first, taken off the list next and deleted last, so the list never
      // holds a pointer to a dead object. Taking from the end leaves the first three rows in
      // place.
      made.list->DeleteItem(made.list->GetNumItems());
      delete gone;
    }
    EXPECT_EQ(shortPane->GetVertBar(), nullptr);
    EXPECT_EQ(Position(t).v, 0);
    // And coming back brings it back.
    for (long i = 4; i <= kRows; ++i) made.list->Append(new Named(RowName(i), i));
    ASSERT_NE(shortPane->GetVertBar(), nullptr);
    // The same twelve rows must give the same range as before, so nothing of the shorter list may
    // linger in the new bar.
    EXPECT_EQ(shortPane->GetVertBar()->GetMaxValue(), extentV - spanV);

    delete shortPane;  // with its table
    NewPane();
  }
}

}  // namespace c_name_edit_table_test
}  // namespace uitest
