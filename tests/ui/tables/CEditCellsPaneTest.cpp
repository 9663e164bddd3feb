// Cells edited in place: the editor laid over the clicked cell, invalid
// text kept with an alert, a valid value stored with the document marked
// changed and nothing left pointing at the removed editor.

#include <memory>

#include "tests/ui/dialogs/DialogFixture.h"
#include "tests/ui/tables/DragFixture.h"
#include "ui/tables/CEditCellsPane.h"

namespace uitest {
namespace c_edit_cells_pane_test {

constexpr short kRowH = 20;
constexpr short kColW = 100;
constexpr short kTop = 10;
constexpr short kLeftEdge = 10;

// Stores a typed number into its row's object.
class NumberEditor : public CCellEditInteger {
 public:
  NumberEditor(CEditCellsPane* table, TestObject* obj, long w, long h, long x, long y)
      : CCellEditInteger(table, w, h, x, y), obj(obj) {}
  bool CollectData() override {
    obj->value = GetIntValue();
    return true;
  }
  TestObject* obj;
};

// Column 1 holds the editable numbers; cells are selectable first when asked.
class NumberTable : public CEditCellsPane {
 public:
  using CEditCellsPane::CEditCellsPane;
  bool CanEditCell(TableCell cell) override { return cell.h == 1; }
  bool CanSelectCell(TableCell /*cell*/) override { return selectFirst; }
  void MakeEditDude(TableCell cell, long w, long h, long x, long y) override {
    editDude = new NumberEditor(this, static_cast<TestObject*>(GetRowsObject(cell.v)), w, h, x, y);
    made = {short(x), short(y), short(h), short(w)};
  }
  bool selectFirst = false;
  struct {
    short h, v, height, width;
  } made{};
};

class ChangeDirector : public wintest::LogDirector {
 public:
  using LogDirector::LogDirector;
  void SetChanged(bool changed) override {
    if (changed) ++changes;
  }
  int changes = 0;
};

class CEditCellsPaneTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    director = new ChangeDirector(&live, &log, "cells");
    Rect content{80, 60, 380, 460};
    window = new CWindow(&content, false, kProcZoomDocument, false, true, director);
    director->SetWindow(window);
    window->Select();
    Clean(window);
    for (long i = 1; i <= 3; ++i) list.Append(new TestObject(10 * i));
    table = new NumberTable(window, director, 2 * kColW, 200, kLeftEdge, kTop, sizFIXEDLEFT, sizFIXEDTOP);
    table->SetDefaults(kColW, kRowH);
    table->AddCol(1, 0);
    for (short c = 0; c < 2; ++c) table->SetColWidth(c, kColW);
    table->SetObjectList(&list);
    plat::ClearAlertsShown();
  }
  void TearDown() override {
    table->SetObjectList(nullptr);
    list.DisposeItems();
    DialogTest::TearDown();
  }
  void ClickCell(short row, short col, short dh = 50) {
    const Rect c = Bounds(window);
    Click({short(c.top + kTop + row * kRowH + 10), short(c.left + kLeftEdge + col * kColW + dh)});
  }
  static void Key(char c) { gGopher->DoKeyDown(c, 0, nullptr); }
  static void Type(const char* text) {
    for (const char* p = text; *p; ++p) Key(*p);
  }

  ChangeDirector* director = nullptr;
  CWindow* window = nullptr;
  NumberTable* table = nullptr;
  CObjectList list{true, false, false, false};
};

TEST_F(CEditCellsPaneTest, AnEditorOpensOverTheCellAndStoresAValidNumber) {
  ClickCell(1, 1);
  CPane* editor = table->GetEditDude();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(gGopher, editor);
  // One pixel in, two narrower, one higher than the 20-pixel cell.
  EXPECT_EQ(table->made.h, kColW + 1);
  EXPECT_EQ(table->made.v, kRowH);
  EXPECT_EQ(table->made.width, kColW - 2);
  EXPECT_EQ(table->made.height, kRowH + 1);
  long w = 0, h = 0;
  editor->GetLengths(&w, &h);
  EXPECT_EQ(w, kColW - 2);
  EXPECT_EQ(h, kRowH + 1);

  // Letters and Return: the alert, and the editor stays with the focus.
  Type("ab");
  Key(13);
  ASSERT_EQ(plat::AlertsShown().size(), 1u);
  EXPECT_EQ(plat::AlertsShown().back().alertId, kFieldAlertID);
  EXPECT_EQ(table->GetEditDude(), editor);
  EXPECT_EQ(gGopher, editor);
  EXPECT_EQ(static_cast<TestObject*>(list.NthItem(2))->value, 20);

  // A number and Tab: stored, changed, and the editor gone from every place.
  static_cast<CAbstractText*>(editor->GetBasedOn(kClassCAbstractText))->SelectAll(false);
  Type("42");
  director->changes = 0;
  Key(9);
  EXPECT_EQ(static_cast<TestObject*>(list.NthItem(2))->value, 42);
  EXPECT_EQ(director->changes, 1);
  EXPECT_EQ(table->GetEditDude(), nullptr);
  EXPECT_NE(gGopher, static_cast<CBureaucrat*>(editor));
  EXPECT_NE(director->GetGopher(), static_cast<CBureaucrat*>(editor));
  EXPECT_EQ(plat::AlertsShown().size(), 1u);
}

TEST_F(CEditCellsPaneTest, ASelectableCellIsSelectedByTheFirstClickAndEditedByTheSecond) {
  table->selectFirst = true;
  ClickCell(0, 1);
  EXPECT_TRUE(table->IsSelected({0, 1}));
  EXPECT_EQ(table->GetEditDude(), nullptr);
  ClickCell(0, 1);
  EXPECT_NE(table->GetEditDude(), nullptr);

  // A click in another editable cell commits the first editor and opens one there.
  Type("7");
  table->selectFirst = false;
  ClickCell(2, 1);
  EXPECT_EQ(static_cast<TestObject*>(list.NthItem(1))->value, 7);
  ASSERT_NE(table->GetEditDude(), nullptr);
  EXPECT_EQ(table->made.v, 2 * kRowH);
}

TEST_F(CEditCellsPaneTest, TheCursorIsTheIBeamOverEditableCells) {
  window->Prepare();
  const Point numbers{short(kTop + 5), short(kLeftEdge + kColW + 20)};
  const Point names{short(kTop + 5), short(kLeftEdge + 20)};
  plat::Region rgn;
  table->AdjustCursor(numbers, &rgn);
  EXPECT_EQ(plat::GetCursorID(), plat::kIBeamCursor);
  table->AdjustCursor(names, &rgn);
  EXPECT_NE(plat::GetCursorID(), plat::kIBeamCursor);
}

}  // namespace c_edit_cells_pane_test
}  // namespace uitest
