// The drag table's keeping of its selection as its list changes, its
// clipboard commands, Clear through a delete task, Get Info and its edit
// panel.

#include <deque>

#include "framework/core/CException.h"
#include "framework/core/Failures.h"
#include "framework/views/CScrollPane.h"
#include "tests/ui/tables/DragFixture.h"
#include "platform/cursors/Cursors.h"
#include "ui/controls/UserPreferences.h"
#include "ui/tables/CDeleteTask.h"
#include "ui/tables/CEditPanel.h"
#include "util/services/StandardDialogService.h"

namespace uitest {
namespace c_drag_table_test {

constexpr Rect kLeft{60, 20, 300, 260};
constexpr Rect kRight{60, 320, 300, 560};
constexpr long kTab0 = FourCC("TAB0");

// A row counts as selected by its first cell. A set makes comparisons independent of the order in
// which rows were chosen.
std::set<short> SelectedRows(CDragTable* t) {
  std::set<short> out;
  for (long r = 0; r < t->GetRowCount(); ++r)
    if (t->IsSelected({r, 0})) out.insert(r);
  return out;
}

// Counts the table's selection notices.
struct NoticeCounter : CCollaborator {
  int tab0 = 0;
  // Other reasons are ignored, so only selection notices are counted.
  void ProviderChanged(CCollaborator*, long reason, void*) override {
    if (reason == kTab0) ++tab0;
  }
};

class CDragTableTest : public DragTest {
 protected:
  void SetUp() override {
    DragTest::SetUp();
    clipboard = std::make_unique<CClipboard>(false);
  }
  void TearDown() override {
    // The base fixture is taken down while the clipboard still exists, and the clipboard goes
    // last.
    DragTest::TearDown();
    clipboard.reset();
  }
  void Select(CDragTable* t, std::initializer_list<short> rows) {
    // Each SelectCell below extends the selection, so it is emptied first to end up with exactly
    // the given rows.
    t->DeselectAll(false);
    for (short r : rows) t->SelectCell({r, 0}, true, false);
  }
  std::unique_ptr<CClipboard> clipboard;
};

TEST_F(CDragTableTest, TheSelectionFollowsInsertionsDeletionsAndMoves) {
  enum Op { kInsert, kDelete, kMove };
  struct Case {
    const char* what;
    Op op;
    // List positions count from 1 and table rows from 0, so item 3 is row 2.
    long a, b;  // index (insert, delete) or from and to (move)
    std::set<short> before, after;
  };
  // Moving item 2 to 5 takes row 1 to row 4 and lets row 3 slide up to 2; moving item 6 to 2 takes
  // row 5 to row 1 and pushes row 2 down to 3. A deletion pulls later rows up by one, and a
  // selected row that is itself deleted drops out.
  const Case cases[] = {
      {"insert at 3 with rows 2 and 4", kInsert, 3, 0, {2, 4}, {3, 5}},
      {"insert at 1 with row 0", kInsert, 1, 0, {0}, {1}},
      {"delete item 3 with rows 2 and 6", kDelete, 3, 0, {2, 6}, {2, 5}},
      {"delete item 3 with row 2 alone", kDelete, 3, 0, {2}, {}},
      {"delete item 3 with row 3 alone: its successor stays chosen", kDelete, 3, 0, {3}, {2}},
      {"move 2 to 5 with rows 1 and 3", kMove, 2, 5, {1, 3}, {2, 4}},
      {"move 6 to 2 with rows 5 and 2", kMove, 6, 2, {5, 2}, {1, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestDoc* d = Doc(c.what, kLeft, 1, 8);
    NoticeCounter heard;
    heard.DependUpon(d->table);
    for (short r : c.before) d->table->SelectCell({r, 0}, true, false);
    // Choosing the rows above sends notices of its own, which must not be counted.
    heard.tab0 = 0;
    switch (c.op) {
      case kInsert:
        d->list.InsertAt(new TestObject(99), c.a);
        break;
      case kDelete: {
        // DeleteItem takes the object out of the list but does not free it, so the pointer is kept
        // and deleted once the table has heard of the change.
        CDBObject* gone = d->list.NthItem(c.a);
        d->list.DeleteItem(c.a);
        delete gone;
        break;
      }
      case kMove:
        d->list.MoveToIndex(d->list.NthItem(c.a), c.b);
        break;
    }
    EXPECT_EQ(SelectedRows(d->table), c.after);
    EXPECT_EQ(heard.tab0, 0) << "no notice while shifting";
    // The counter is a local of this pass, so its tie to the table is cut before it goes.
    heard.CancelDependency(d->table);
  }
}

TEST_F(CDragTableTest, CopyCutAndPasteGoThroughTheClipboardAsCloneStreams) {
  TestDoc* a = Doc("A", kLeft, 100, 4);
  TestDoc* b = Doc("B", kRight, 1, 3);
  b->table->SetPasteDoc(b);
  // B takes three types; the one it names first that the clipboard holds wins.
  CDragTable fresh(WindowOf(b), b, 10, 10, 300, 300, sizFIXEDLEFT, sizFIXEDTOP);
  // From here the document works with a table on the stack, so the list is detached and this
  // pointer cleared before the test returns.
  b->table = &fresh;
  fresh.SetObjectList(&b->list);
  fresh.SetPasteDoc(b);
  fresh.AddPasteType(FourCC("Xone"));
  fresh.AddPasteType(kTestClipType);
  fresh.AddPasteType(FourCC("Xtwo"));

  Select(a->table, {1, 2});
  a->table->DoCommand(19);  // Copy
  // A second type beside the copied one. The table lists it after kTestClipType, and "Xone" is not
  // on the clipboard, so the copied rows win; had this one been chosen, 999 would appear in B.
  CDBStream other(kStreamVersion);
  TestObject(999).StoreDB(&other);
  gClipboard->PutData(FourCC("Xtwo"), other.GetDBHandle());
  EXPECT_TRUE(fresh.CanPaste());

  Select(&fresh, {1});
  fresh.DoCommand(20);  // Paste
  EXPECT_EQ(fresh.GetDropLine(), 2) << "the line of the first selected row";
  EXPECT_EQ(Values(b->list), (std::vector<long>{1, 101, 102, 2, 3}));
  // A paste has no mouse position, so both objects arrive with a zero point.
  EXPECT_EQ(b->dropPoints, (std::vector<Point>{{0, 0}, {0, 0}}));

  Select(a->table, {0, 3});
  a->table->DoCommand(18);  // Cut
  EXPECT_EQ(Values(a->list), (std::vector<long>{101, 102}));
  fresh.DeselectAll(false);
  b->installed = 0;
  fresh.DoCommand(20);
  EXPECT_EQ(fresh.GetDropLine(), 0) << "nothing selected: no particular line";
  EXPECT_EQ(Values(b->list), (std::vector<long>{1, 101, 102, 2, 3, 100, 103}));

  // Cut needs Clear's permission too.
  a->table->SetPermissions(true, false, true);
  Select(a->table, {0});
  a->table->DoCommand(18);
  EXPECT_EQ(Values(a->list), (std::vector<long>{101, 102}));
  fresh.SetObjectList(nullptr);
  b->table = nullptr;
}

// A delete task that takes its goners out of the list and puts them back.
class ListDeleteTask : public CDeleteTask {
 public:
  explicit ListDeleteTask(CObjectList* list) : CDeleteTask(0), list(list) {}
  // A task that stands as done owns its goners and frees them; once undone, the list has them back
  // and they must be left alone.
  ~ListDeleteTask() override {
    if (!IsUndone())
      for (auto& [obj, at] : goners) delete obj;
  }
  // The position is noted, counted from 1, while the object is still in the list. Nothing is
  // removed before Do, so the positions all refer to the full list.
  void AddGoner(CDBObject* obj) override { goners.push_back({obj, list->Offset(obj) + 1}); }
  void Do() override {
    for (auto& g : goners) list->Remove(g.first);
  }
  void Undo() override {
    // The base call comes first because the branch below reads the state it leaves; the same
    // method serves to undo and to do again.
    CDeleteTask::Undo();
    // Goners arrive from the last row up, so they are put back in reverse, lowest position first.
    // With 6 noted at 6 and 3 at 3, inserting 3 first makes position 6 right again; starting with
    // 6 in the shortened list would put it after 7.
    if (IsUndone())
      for (auto it = goners.rbegin(); it != goners.rend(); ++it) list->InsertAt(it->first, it->second);
    else
      Do();
  }
  std::vector<std::pair<CDBObject*, long>> goners;
  CObjectList* list;
};

class TaskTable : public CDragTable {
 public:
  TaskTable(CWindow* w, TestDoc* d) : CDragTable(w, d, 200, 200, 10, 10, sizFIXEDLEFT, sizFIXEDTOP), doc(d) {}
  // Makes a new task at each call and remembers it for the test to inspect. The pointer here does
  // not own it: the document's task list does once the command has succeeded.
  CDeleteTask* GetDeleteTask() override { return task = new ListDeleteTask(&doc->list); }
  bool DoObjectGetInfo(CDBObject* obj) override {
    opened.push_back(static_cast<TestObject*>(obj)->value);
    return true;
  }
  TestDoc* doc;
  ListDeleteTask* task = nullptr;
  std::vector<long> opened;
};

TEST_F(CDragTableTest, ClearHandsTheRowsToOneDeleteTaskFromTheLastAndUndoPutsThemBack) {
  TaskTable* t = nullptr;
  TestDoc* d = Doc("A", kLeft, 1, 8, [&](CWindow* w, TestDoc* doc) { return t = new TaskTable(w, doc); });
  Select(t, {2, 5});
  t->DoCommand(21);
  ASSERT_NE(t->task, nullptr);
  ASSERT_EQ(d->tasks.size(), 1u);
  EXPECT_EQ(d->tasks[0].get(), t->task) << "handed up the chain as the undoable task";
  std::vector<long> order;
  // The rows are handed over from the bottom up, so object 6 comes before object 3.
  for (auto& g : t->task->goners) order.push_back(static_cast<TestObject*>(g.first)->value);
  EXPECT_EQ(order, (std::vector<long>{6, 3})) << "row 5 first";
  EXPECT_EQ(Values(d->list), (std::vector<long>{1, 2, 4, 5, 7, 8}));
  // Row 1 is the one just before the first cleared row, so a selection remains after the command.
  EXPECT_EQ(SelectedRows(t), (std::set<short>{1}));
  d->tasks[0]->Undo();
  EXPECT_EQ(Values(d->list), (std::vector<long>{1, 2, 3, 4, 5, 6, 7, 8}));
  // Doing it again removes the same objects by pointer, so the noted positions stay valid for
  // another undo.
  d->tasks[0]->Redo();
  EXPECT_EQ(Values(d->list), (std::vector<long>{1, 2, 4, 5, 7, 8}));
}

// A delete task that notes its goners, takes them out one by one and fails
// after `failAfter` of them; its Undo puts back what it took.
class FailingDeleteTask : public CDeleteTask {
 public:
  // A failAfter of -1 matches no count of taken objects, so such a task runs to its end.
  FailingDeleteTask(CObjectList* list, long failAfter) : CDeleteTask(0), list(list), failAfter(failAfter) {}
  // The goners are freed unless the task was undone, even those that were never taken out. Whoever
  // drops a task that failed must therefore undo it first, or objects still in the list would be
  // deleted.
  ~FailingDeleteTask() override {
    if (!IsUndone())
      for (auto& [obj, at] : goners) delete obj;
  }
  void AddGoner(CDBObject* obj) override { goners.push_back({obj, list->Offset(obj) + 1}); }
  void Do() override {
    for (auto& g : goners) {
      // The test comes before the removal: with failAfter 1 the first object is out and noted in
      // taken, and the second is untouched.
      if (long(taken.size()) == failAfter) Failure(-108, 0);
      list->Remove(g.first);
      taken.push_back(g);
    }
  }
  void Undo() override {
    CDeleteTask::Undo();
    // Only what was really removed goes back, in reverse order of removal. Clearing taken
    // afterwards keeps a second call from inserting the same objects twice.
    for (auto it = taken.rbegin(); it != taken.rend(); ++it) list->InsertAt(it->first, it->second);
    taken.clear();
  }
  std::vector<std::pair<CDBObject*, long>> goners, taken;
  CObjectList* list;
  long failAfter;
};

// A table whose Clear fails on one object, or whose task fails part-way.
class FailingClearTable : public CDragTable {
 public:
  FailingClearTable(CWindow* w, TestDoc* d) : CDragTable(w, d, 200, 200, 10, 10, sizFIXEDLEFT, sizFIXEDTOP), doc(d) {}
  CDeleteTask* GetDeleteTask() override { return task = new FailingDeleteTask(&doc->list, taskFailsAfter); }
  bool DoObjectClear(CDBObject* obj) override {
    // Values in these lists start at 1, so a refuse of 0 fails for none of them.
    if (static_cast<TestObject*>(obj)->value == refuse) Failure(-108, 0);
    return CDragTable::DoObjectClear(obj);
  }
  TestDoc* doc;
  FailingDeleteTask* task = nullptr;
  long refuse = 0;  // the value whose Clear fails
  long taskFailsAfter = -1;
};

TEST_F(CDragTableTest, AFailedClearLeavesNoTaskBehindAndEverythingInPlace) {
  struct Case {
    const char* what;
    long refuse, taskFailsAfter;
  };
  // Rows 2 and 5 are cleared from the last, so object 6 comes first in both cases. In the first, 6
  // has been noted when 3 is refused and nothing has left the list; in the second, 6 has been
  // removed when the task fails and has to be put back.
  const Case cases[] = {
      {"the second object's Clear fails", 3, -1},
      {"the task fails after taking one object", 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FailingClearTable* t = nullptr;
    TestDoc* d = Doc("A", kLeft, 1, 8, [&](CWindow* w, TestDoc* doc) { return t = new FailingClearTable(w, doc); });
    t->refuse = c.refuse;
    t->taskFailsAfter = c.taskFailsAfter;
    Select(t, {2, 5});
    EXPECT_ANY_THROW(t->DoCommand(21));
    EXPECT_EQ(Values(d->list), (std::vector<long>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_TRUE(d->tasks.empty()) << "nothing to undo";

    // The next Clear has a task of its own, which takes only its own rows.
    t->refuse = 0;
    t->taskFailsAfter = -1;
    Select(t, {0});
    t->DoCommand(21);
    EXPECT_EQ(Values(d->list), (std::vector<long>{2, 3, 4, 5, 6, 7, 8}));
    ASSERT_EQ(d->tasks.size(), 1u);
    // A single goner shows that nothing noted by the failed command was carried over into this
    // task.
    ASSERT_EQ(t->task->goners.size(), 1u);
    d->tasks[0]->Undo();
    EXPECT_EQ(Values(d->list), (std::vector<long>{1, 2, 3, 4, 5, 6, 7, 8}));
  }
}

// Answers the confirmations from a script and notes what was asked.
class ScriptedDialogs : public CStandardDialogService {
 public:
  void AlertDialog(ConstStringPtr) override {}
  void AlertDialogString(short, short) override {}
  bool ConfirmDialog(ConstStringPtr message, short ok, short, short) override {
    // The message is a Pascal string: its first byte is the length and the text starts after it.
    asked.emplace_back(reinterpret_cast<const char*>(message + 1), message[0]);
    okTitles.push_back(ok);
    // Once the script has run out the answer is no, so an unexpected question cannot open
    // anything.
    const bool yes = answers.empty() ? false : answers.front();
    if (!answers.empty()) answers.pop_front();
    return yes;
  }
  std::deque<bool> answers;
  std::vector<std::string> asked;
  std::vector<short> okTitles;
};

TEST_F(CDragTableTest, GetInfoOfMoreThanNineRowsAsksFirst) {
  ASSERT_EQ(plat::LoadResourceFile(std::string(VQ_SOURCE_DIR) + "/resources/fields.json"), plat::noErr);
  ScriptedDialogs dialogs;
  // The service is a local object behind a global pointer, which is why the pointer is cleared at
  // the end of the test.
  SetStandardDialogService(&dialogs);
  TaskTable* t = nullptr;
  Doc("A", kLeft, 1, 12, [&](CWindow* w, TestDoc* doc) { return t = new TaskTable(w, doc); });
  struct Case {
    const char* what;
    short rows;
    std::deque<bool> answers;
    size_t asked;
    size_t opened;
  };
  const Case cases[] = {
      {"nine rows: no question", 9, {}, 0, 9},
      {"ten rows, confirmed", 10, {true}, 1, 10},
      {"ten rows, refused", 10, {false}, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dialogs.asked.clear();
    dialogs.answers = c.answers;
    t->opened.clear();
    t->DeselectAll(false);
    for (long r = 0; r < c.rows; ++r) t->SelectCell({r, 0}, true, false);
    bool cancelled = false;
    try {
      t->DoCommand(2002);
    } catch (const CException& e) {
      // Only the cancel error counts; another CException leaves the flag false and shows up in the
      // comparison below.
      cancelled = e.error == kFailCancelled;
    }
    EXPECT_EQ(dialogs.asked.size(), c.asked);
    EXPECT_EQ(t->opened.size(), c.opened);
    EXPECT_EQ(cancelled, c.asked == 1 && c.opened == 0) << "a refusal is the silent cancel";
    if (c.asked) {
      // The question has to name the number of rows, which is 10 in both cases that ask.
      EXPECT_NE(dialogs.asked[0].find("10"), std::string::npos) << dialogs.asked[0];
      EXPECT_EQ(dialogs.okTitles[0], 4);
    }
  }
  EXPECT_EQ(t->opened, (std::vector<long>{}));
  SetStandardDialogService(nullptr);
}

// An edit-panel manager that notes what the table asks of it.
class SpyManager : public CEditPanelManager {
 public:
  CDBObject* GetDisplayObject() override { return shown; }
  bool GetChanged() override { return shown != nullptr; }  // the user has typed into every shown object
  bool Validate() override { return true; }
  // Notes the object on display at that moment, so the test can tell whether data was ever
  // collected into one being deleted.
  bool CollectData() override {
    collectedInto.push_back(shown);
    return true;
  }
  void DisplayNewObject(CDBObject* obj) override { shown = obj; }
  void DisplayNothing(bool) override { shown = nullptr; }
  // Kept apart from DisplayNothing so that dropping a deleted object can be told from an ordinary
  // emptying of the panel.
  void ForceRemoveObject() override {
    dropped.push_back(shown);
    shown = nullptr;
  }
  CDBObject* shown = nullptr;
  std::vector<CDBObject*> collectedInto;
  std::vector<CDBObject*> dropped;
};

TEST_F(CDragTableTest, AnEditPanelWhoseObjectIsDeletedDropsItWithoutCollecting) {
  TestDoc* d = Doc("A", kLeft, 1, 5);
  auto* spy = new SpyManager;
  d->table->SetPanelManager(spy);
  Select(d->table, {2});
  CDBObject* third = d->list.NthItem(3);
  ASSERT_EQ(spy->shown, third);

  // Another object deleted: the panel keeps its own.
  CDBObject* first = d->list.NthItem(1);
  // Item 1 goes, so the shown object moves from item 3 to item 2, and the panel has to follow the
  // object rather than the row.
  d->list.DeleteItem(1);
  delete first;
  EXPECT_EQ(spy->shown, third);
  EXPECT_TRUE(spy->dropped.empty());

  // Its own object deleted (the row after takes its slot): dropped, not collected.
  const size_t collectedBefore = spy->collectedInto.size();
  // The shown object is item 2 by now, because of the deletion above.
  d->list.DeleteItem(2);
  EXPECT_EQ(spy->dropped, std::vector<CDBObject*>{third});
  EXPECT_EQ(spy->collectedInto.size(), collectedBefore);
  EXPECT_TRUE(SelectedRows(d->table).empty());
  // Freed only after the panel has let go of it. The loop below compares the pointer's value and
  // never follows it.
  delete third;
  Select(d->table, {0});
  for (CDBObject* o : spy->collectedInto) EXPECT_NE(o, third);
  EXPECT_EQ(spy->shown, d->list.NthItem(1));
}

}  // namespace c_drag_table_test
}  // namespace uitest

namespace uitest {
namespace c_drag_table_test {

// Preferences whose list font the test chooses, with their notices.
class ListFontPrefs : public UserPreferences {
 public:
  CCollaborator* GetPrefsProvider() override { return &provider; }
  Point GetWaitDialogPosition() override { return {}; }
  void SetWaitDialogPosition(Point) override {}
  CChore* GetSyncProgressChore() override { return nullptr; }
  // Hands out the current fields, so a test changes the font by setting them and then has the
  // provider broadcast.
  void GetListFontAttr(short* f, short* s) override {
    *f = font;
    *s = size;
  }
  CCollaborator provider;
  short font = 1;
  short size = 12;
};

TEST_F(CDragTableTest, RowsFollowTheUsersListFont) {
  ListFontPrefs prefs;
  // The global points at a local object, so before the test ends the table's dependency on the
  // provider is cancelled and the pointer cleared.
  gUserPreferences = &prefs;
  TestDoc* d = Doc("A", kLeft, 1, 3);
  d->table->SetPrefFontAttr();
  auto metrics = [&](short size) {
    // Prepare makes the table's port current, so the font is set and measured there.
    d->table->Prepare();
    plat::TextFont(1);
    plat::TextSize(size);
    plat::FontInfo fi;
    plat::GetFontInfo(&fi);
    return fi;
  };
  const plat::FontInfo twelve = metrics(12);
  // Set directly, the row height is the font's metrics plus 1; after a broadcast, as checked
  // below, it is the metrics plus 3.
  EXPECT_EQ(d->table->GetRowHeight(2), twelve.ascent + twelve.descent + twelve.leading + 1);
  EXPECT_EQ(d->table->GetTextDescentGap(), twelve.descent + 1);

  struct Case {
    const char* what;
    long mask;
    short size;
    bool follows;
  };
  // The mask has one bit for each preference, and bit 4 is the list font. Both cases ask for size
  // 24, so the bit alone decides whether the rows change.
  const Case cases[] = {
      {"another preference changed", 1 << 2, 24, false},
      {"the list font changed", 1 << 4, 24, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const short before = d->table->GetRowHeight(1);
    prefs.size = c.size;
    long mask = c.mask;
    // The mask is passed by address and needs to live only as long as this call.
    prefs.provider.BroadcastChange(2008, &mask);
    const plat::FontInfo fi = metrics(c.size);
    if (c.follows) {
      EXPECT_EQ(d->table->GetRowHeight(1), 3 + fi.ascent + fi.descent + fi.leading);
      EXPECT_EQ(d->table->GetDefaultRowHeight(), d->table->GetRowHeight(1));
    } else {
      EXPECT_EQ(d->table->GetRowHeight(1), before);
    }
  }
  d->table->CancelDependency(&prefs.provider);
  gUserPreferences = nullptr;
}

TEST_F(CDragTableTest, SmallServicesOfTheTable) {
  TestDoc* d = Doc("A", kLeft, 1, 20);
  CDragTable* t = d->table;
  // An object not in the table is the silent cancel with its own message.
  TestObject stranger(0);
  try {
    t->SelectObject(&stranger, false, false);
    ADD_FAILURE() << "no failure";
  } catch (const CException& e) {
    EXPECT_EQ(e.error, kFailCancelled);
    EXPECT_EQ(e.message, SpecifyMsg(kDragTableErrorList, 1));
  }
  t->SelectObject(d->list.NthItem(4), false, false);
  EXPECT_EQ(SelectedRows(t), (std::set<short>{3}));

  // A table with a drag type asks to be called often and shows the hand over its selection.
  long sleep = 1000;
  t->Dawdle(&sleep);
  // The table lowers the caller's 1000 to 10.
  EXPECT_EQ(sleep, 10);
  WindowOf(d)->Select();
  t->AdjustCursor(RowLocal(3), nullptr);
  EXPECT_EQ(plat::GetCursorID(), plat::kHandCursor);
  t->AdjustCursor(RowLocal(2), nullptr);
  EXPECT_NE(plat::GetCursorID(), plat::kHandCursor);

  // Icons: 32 when the cell is high enough, else the smaller of 16 and the cell.
  struct Case {
    Rect cell;
    long centred;
    Rect icon;
  };
  // A cell 40 high fits an icon of 32 at (40 - 32) / 2 = 4 from its top; one 20 high gets 16, set
  // 2 down and, when centred, (100 - 16) / 2 = 42 across; one 12 high is filled by an icon of 12.
  // Without centring the icon stands 1 pixel in from the left.
  const Case cases[] = {
      {{0, 0, 40, 100}, 0, {4, 1, 36, 33}},
      {{0, 0, 20, 100}, 1, {2, 42, 18, 58}},
      {{0, 0, 12, 100}, 0, {0, 1, 12, 13}},
  };
  for (const Case& c : cases) {
    Rect cell = c.cell, icon;
    t->GetCellIconRect(&cell, &icon, c.centred);
    EXPECT_EQ(icon, c.icon);
  }
}

TEST_F(CDragTableTest, ADragCarriesAtMostNineteenTypesOnce) {
  CDragCats cats;
  // Of the 21 types offered, 1 to 19 fill the list, and the last two are left out without a
  // failure.
  for (OSType t = 1; t <= 21; ++t) cats.AddClipType(t);
  cats.AddClipType(1);
  EXPECT_EQ(cats.GetClipTypeCount(), kMaxClipTypes);
  EXPECT_TRUE(cats.HasClipType(19));
  EXPECT_FALSE(cats.HasClipType(20));
}

}  // namespace c_drag_table_test
}  // namespace uitest

namespace uitest {
namespace c_drag_table_test {

// Keeps the outline a drag of rows was given.
class OutlineTable : public CDragTable {
 public:
  OutlineTable(CWindow* w, TestDoc* d) : CDragTable(w, d, 200, 200, 10, 10, sizFIXEDLEFT, sizFIXEDTOP) {}
  // Copies the region while the task is being set up, so the outline can be looked at after the
  // drag has ended.
  void SetTaskClipTypes(CDragCats* task) override { outline = *task->GetObjectRgn(); }
  plat::Region outline;
};

TEST_F(CDragTableTest, TheDragOutlineIsEachSelectedRowHundredPixelsWideHungLeftOfTheMouse) {
  OutlineTable* t = nullptr;
  TestDoc* d = Doc("A", kLeft, 1, 6, [&](CWindow* w, TestDoc* doc) { return t = new OutlineTable(w, doc); });
  Select(t, {1, 3});
  // The button goes up where it went down: the outline is built before any movement, so none is
  // needed.
  plat::ScriptMouse({{RowGlobal(d, 1), true}, {RowGlobal(d, 1), false}});
  WindowOf(d)->Prepare();
  t->DragObjects(RowLocal(1), long(plat::TickCount()));
  // Relative to the mouse: row 1 from 10 above it, row 3 from 30 below, both 20 to its left.
  EXPECT_EQ(plat::GetRegionBounds(&t->outline), (Rect{-10, -20, 50, 80}));
  struct Case {
    Point p;
    bool inside;
  };
  // The point 20 below the mouse falls in row 2, which is not selected, so the outline has a gap
  // there. The right edge at 80 is outside, and 79 is the last pixel inside.
  const Case cases[] = {{{0, 0}, true}, {{20, 0}, false}, {{40, 79}, true}, {{40, 80}, false}, {{-11, 0}, false}};
  for (const Case& c : cases) EXPECT_EQ(plat::PtInRgn(c.p, &t->outline), c.inside) << c.p.v << "," << c.p.h;

  // A table whose drag type is 1 never starts a drag.
  t->outline = plat::Region();
  t->SetDragClipType(1);
  plat::ScriptMouse({{RowGlobal(d, 1), true}, {RowGlobal(d, 1), false}});
  t->DragObjects(RowLocal(1), long(plat::TickCount()));
  EXPECT_TRUE(plat::EmptyRgn(&t->outline));
}

TEST_F(CDragTableTest, TheDropMarkIsAFrameOrABarAndGreyOnAnActiveSelection) {
  TestDoc* d = Doc("A", kLeft, 1, 4);
  CDragTable* t = d->table;
  WindowOf(d)->Select();
  // Pixels along row 1's top edge and its bottom line, right of any text.
  auto edge = [&](int v) {
    int black = 0;
    // Each call looks at 80 pixels, so 80 is an unbroken line and 0 is none.
    for (int h = 120; h < 200; ++h) black += Px(WindowOf(d), h, v) == kBlack;
    return black;
  };
  const int top = kTableTop + kRowHeight, bottom = top + kRowHeight - 1;
  struct Case {
    const char* what;
    short whole;
    bool selected;
    int topBlack, bottomBlack;
  };
  // A frame blackens both edges of the row, a bar only the bottom one.
  const Case cases[] = {
      {"a frame round the row", 1, false, 80, 80},
      {"a bar along its bottom", 0, false, 0, 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    t->SetAdornWholeRow(c.whole);
    t->AdornLine(2, true);
    EXPECT_EQ(edge(top), c.topBlack);
    EXPECT_EQ(edge(bottom), c.bottomBlack);
    t->UnAdornLine(2, true);
    EXPECT_EQ(edge(top), 0);
    EXPECT_EQ(edge(bottom), 0);
  }
  t->SetAdornWholeRow(1);
  t->SelectCell({1, 0}, false, true);
  t->AdornLine(2, true);
  // A grey line blackens about half of the 80 pixels; the wide bounds leave room for how the
  // pattern falls.
  const int grey = edge(top);
  EXPECT_GT(grey, 20);
  EXPECT_LT(grey, 60) << "grey, so it shows on the highlight";
  t->UnAdornLine(2, true);
}

}  // namespace c_drag_table_test
}  // namespace uitest

namespace uitest {
namespace c_drag_table_test {

TEST_F(CDragTableTest, ACellOutOfViewIsScrolledToHalfAFrameFromTheEdge) {
  TestDoc* d = Doc("A", kLeft, 1, 1);
  // The list is detached before its table is deleted, so it can be filled and given to a new table
  // inside a scroll pane.
  d->table->SetObjectList(nullptr);
  delete d->table;
  d->table = nullptr;
  for (long i = 2; i <= 20; ++i) d->list.Append(new TestObject(i));
  auto* pane = new CScrollPane(WindowOf(d), d, 200, 100, 10, 10, sizFIXEDLEFT, sizFIXEDTOP, false, false, false);
  auto* t = new CDragTable(pane, pane, 200, 100, 0, 0, sizFIXEDLEFT, sizFIXEDTOP);
  pane->InstallPanorama(t);
  t->SetDefaults(0, 20);
  t->SetObjectList(&d->list);
  d->table = t;
  auto top = [&] {
    LongRect a;
    t->GetAperture(&a);
    return a.top;
  };
  struct Case {
    const char* what;
    short row;
    long top;
  };
  // The frame is 100 high and rows are 20. Row 10 ends at 220, so the top is 220 + 50 - 100 = 170,
  // which also shows row 11. Row 5 starts at 100 and gives 100 - 50 = 50. Row 19 would give 350
  // but stops at 400 - 100 = 300, and row 0 would give -50 but stops at 0.
  const Case cases[] = {
      {"below: the cell's bottom half a frame above the bottom", 10, 170},
      {"already showing: nothing moves", 11, 170},
      {"above: its top half a frame below the top", 5, 50},
      {"the last row: no further than the end", 19, 300},
      {"the first row: no further than the start", 0, 0},
  };
  // The cases share one pane and each starts from the scroll position the one before it left, so
  // their order matters.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    t->ScrollToShowCell({c.row, 0});
    EXPECT_EQ(top(), c.top);
  }
}

}  // namespace c_drag_table_test
}  // namespace uitest
