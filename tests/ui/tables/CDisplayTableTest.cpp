/*
 * Exercises a table that shows a filtered copy of a source list: which objects are left out, how
 * later changes to the source reach the shown list, what clearing does to objects with and without
 * an id, and when an insertion moves the selection. The fixture puts one table over a source of
 * four records, one of them marked as deleted. The tests then change the source or send commands
 * to the table, and compare the names in the source with those in the display list.
 */
#include "ui/tables/CDisplayTable.h"

#include "framework/views/CScrollPane.h"
#include "store/objects/CDBResObject.h"
#include "tests/ui/tables/DragFixture.h"

namespace uitest {
namespace c_display_table_test {

constexpr unsigned char kDeletedBit = 2;

// A record with a name to tell it by.
class Record : public CDBResObject {
 public:
  // An id of 0 makes a record count as not yet stored, which is why clearing "new" deletes it
  // while "saved" with id 11 is only marked.
  Record(const char* n, long id, bool deleted = false) : CDBResObject(9002, FourCC("Trec"), FourCC("Trec"), 0, 0), name(n) {
    SetResID(id);
    if (deleted) SetResState(kDeletedBit, true);
  }
  std::string name;
};

// Items are counted from 1, and the cast is unchecked, so the list may hold nothing but Records.
std::vector<std::string> Names(CObjectList* list) {
  std::vector<std::string> out;
  for (long i = 1; i <= list->GetNumItems(); ++i) out.push_back(static_cast<Record*>(list->NthItem(i))->name);
  return out;
}

class CDisplayTableTest : public DragTest {
 protected:
  void SetUp() override {
    DragTest::SetUp();
    doc = new TestDoc(&live, &log, "doc");
    Rect content{60, 20, 360, 420};
    auto* w = new CWindow(&content, false, kProcZoomDocument, false, true, doc);
    doc->SetWindow(w);
    w->Select();
    Clean(w);
    source.Append(new Record("saved", 11));
    source.Append(new Record("marked", 12, true));
    source.Append(new Record("new", 0));
    source.Append(new Record("other", 13));
    pane = new CScrollPane(w, doc, 300, 200, 10, 10, sizFIXEDLEFT, sizFIXEDTOP, false, false, false);
    table = new CDisplayTable(pane, &source);
    table->SetDefaults(0, 20);
  }
  void TearDown() override {
    // The table goes while the source it was built on still holds its records; emptying the source
    // first would leave it following deletions.
    delete table;
    table = nullptr;
    source.DisposeItems();
    DragTest::TearDown();
  }

  TestDoc* doc = nullptr;
  CObjectList source{true, false, false, false};
  CScrollPane* pane = nullptr;
  CDisplayTable* table = nullptr;
};

TEST_F(CDisplayTableTest, ShowsTheSourceLessMarkedObjectsButShowsEveryNewOne) {
  EXPECT_EQ(Names(table->GetDisplayList()), (std::vector<std::string>{"saved", "new", "other"}));
  EXPECT_EQ(table->GetRowCount(), 3);
  EXPECT_EQ(table->GetSelectionFlags(), long(kSelOneCell));
  // Marked, yet shown: an appended object enters the display list unfiltered and stays until
  // BuildDisplayList applies the filter again.
  auto* late = new Record("late and marked", 14, true);
  source.Append(late);
  EXPECT_EQ(Names(table->GetDisplayList()), (std::vector<std::string>{"saved", "new", "other", "late and marked"}));
  // Taking objects out of the source takes one missing object out per notice.
  CDBObject* saved = source.NthItem(1);
  // Both pointers are fetched before either removal, since taking out item 1 would shift "other"
  // from 4 to 3.
  CDBObject* other = source.NthItem(4);
  source.Remove(saved);
  source.Remove(other);
  EXPECT_EQ(Names(table->GetDisplayList()), (std::vector<std::string>{"new", "late and marked"}));
  // Remove leaves the object alive, so the test deletes it.
  delete saved;
  delete other;
  table->BuildDisplayList();
  EXPECT_EQ(Names(table->GetDisplayList()), (std::vector<std::string>{"new"}));
}

TEST_F(CDisplayTableTest, ClearingDeletesAnUnsavedObjectAndOnlyMarksAStoredOne) {
  auto* saved = static_cast<Record*>(source.NthItem(1));
  table->SelectCell({1, 0}, false, false);  // "new"
  table->SetPermissions(false, true, false);
  table->DoCommand(21);
  EXPECT_EQ(Names(&source), (std::vector<std::string>{"saved", "marked", "other"})) << "gone from the source";
  EXPECT_EQ(Names(table->GetDisplayList()), (std::vector<std::string>{"saved", "other"}));

  table->SelectCell({0, 0}, false, false);  // "saved"
  table->DoCommand(21);
  EXPECT_EQ(Names(&source), (std::vector<std::string>{"saved", "marked", "other"})) << "kept, to be deleted from its file";
  EXPECT_TRUE(saved->GetResState(kDeletedBit));
  EXPECT_EQ(Names(table->GetDisplayList()), (std::vector<std::string>{"other"}));
}

TEST_F(CDisplayTableTest, AnInsertionSelectsTheNewRowUnlessOtherUsersChangesAreReloading) {
  doc->shared = true;
  for (bool reloading : {false, true}) {
    SCOPED_TRACE(reloading ? "reloading" : "the user's own insertion");
    doc->reloading = reloading;
    table->SelectCell({0, 0}, false, false);
    source.Append(new Record("added", 20));
    // The added record is in the last row: row 3 in the first pass, row 4 in the second, as the
    // first one stays.
    const long last = table->GetRowCount() - 1;
    EXPECT_EQ(table->IsSelected({last, 0}), !reloading);
    EXPECT_EQ(table->IsSelected({0, 0}), reloading);
  }
}

}  // namespace c_display_table_test
}  // namespace uitest
