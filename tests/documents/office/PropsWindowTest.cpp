// The properties window driven as a user works it: the table of
// definitions in its order and columns, Get Info by a double click, Delete
// with its questions, closing that remembers the window's place, and
// contacts dropped on a property.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/windows/CWindow.h"
#include "framework/core/CString.h"
#include "platform/draw/Screen.h"
#include "platform/events/Events.h"
#include "documents/links/CCustHotLinks.h"
#include "documents/links/CFileHotLink.h"
#include "documents/office/CPropTable.h"
#include "documents/office/CPropsDoc.h"
#include "documents/links/LinkIds.h"
#include "documents/office/PropsIds.h"
#include "tests/documents/office/CustPropFixture.h"
#include "tests/documents/MultiUserDocFixture.h"
#include "tests/documents/PropsFixture.h"
#include "tests/ui/dialogs/ScreenPoints.h"
#include "ui/controls/C7IconButton.h"
#include "ui/text/CAbstractText.h"

namespace props_window_test {

using namespace mutest;
using namespace custproptest;

// Drives the custom properties window on a real file, sending made-up mouse events and keys
// through the application's event loop. SetUp saves a file, opens it again as doc and adds three
// definitions, so a test starts with eight rows. Helpers find a row by name in the display list,
// turn it into a screen point and click there. Questions are answered by steps put in user.steps,
// which must be queued before the click or drop that raises them, because that call returns only
// after the answer. The layers object supplies answers and records what the document asked for,
// while a second document on the same file shows what was stored.
class PropsWindowTest : public MultiDocTest {
 protected:
  void SetUp() override {
    MultiDocTest::SetUp();
    for (const char* file : {"/resources/privileges.json", "/resources/properties.json"})
      ASSERT_EQ(plat::LoadResourceFile(std::string(VQ_SOURCE_DIR) + file), plat::noErr);
    CPropsDoc::ForgetVersionQuestion();
    layers.priceTypes = {};
    {
      // This first document only writes the file and is gone at the end of the block, so doc below
      // starts from what is on disk.
      PropsFile made;
      plat::FSSpec spec = Spec("props");
      ASSERT_TRUE(made.DoSaveAs(&spec));
    }
    doc = std::make_unique<PropsFile>();
    plat::FSSpec spec = Spec("props");
    doc->OpenFSFile(&spec);  // the automatic definitions are made
    auto* both = new TestCustProp("ABCD", "zeta", kPropText, true);
    // Set before AddSaveProperty so that the stored definition carries both bits: 1 for shown in
    // lists and 2 for exported.
    both->attrs = 3;
    doc->AddSaveProperty(both);
    doc->AddSaveProperty(new TestCustProp("BBCD", "Alpha", kPropNumber));
    doc->AddSaveProperty(new TestCustProp("CBCD", "beta", kPropYesNo));
  }
  // An ASSERT that fails in SetUp can leave doc null, hence the check. The document goes before
  // the base fixture is taken down.
  void TearDown() override {
    if (doc) doc->Close(true);
    doc.reset();
    MultiDocTest::TearDown();
  }
  std::vector<std::string> RowNames() {
    std::vector<std::string> names;
    CObjectList* shown = doc->GetPropTable()->GetDisplayList();
    // NthItem counts from 1, while the vector filled here counts from 0.
    for (long i = 1; i <= shown->GetNumItems(); ++i)
      names.push_back(StdString(static_cast<CCustPropBase*>(shown->NthItem(i))->GetName()));
    return names;
  }
  // Gives a zero-based row, as the table's cells use. A name that is not shown gives the number of
  // rows, which the tests use as the sign of a missing row: with eight rows, 8 means absent.
  long RowOf(const char* name) {
    const auto names = RowNames();
    return long(std::find(names.begin(), names.end(), name) - names.begin());
  }
  // Scripts the button going down and up before posting the matching events, then runs the loop
  // until they are handled. The click count travels with the mouse down alone, so a double click
  // takes two calls, the first with 1 and the second with 2.
  void Click(Point where, unsigned short clicks = 1) {
    plat::ScriptMouse({{where, true}, {where, false}});
    plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseDown, .where = where,
                     .clickCount = clicks});
    plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseUp, .where = where});
    Drain();
  }
  // Asks for the count again after each event, because handling one may post others.
  void Drain() {
    while (plat::PendingEventCount() > 0) app->Process1Event();
  }
  // Looks the row up afresh on each call, since an edit or a deletion moves rows. The Point holds
  // the row first and then the column. The name must be shown, or the cell lies past the last row.
  Point RowPoint(const char* name) {
    return uitest::Centre(uitest::CellOnScreen(doc->GetPropTable(), Point{short(RowOf(name)), 0}));
  }

  TestLayers layers;
  std::unique_ptr<PropsFile> doc;
};

TEST_F(PropsWindowTest, TheWindowShowsTheDefinitionsInOrderAndColumns) {
  doc->ShowWindow();
  CWindow* window = doc->GetWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->GetID(), -10);
  Str255 title;
  window->GetTitle(title);
  // A Str255 keeps its length in byte 0 and its text from byte 1, without a closing null to rely
  // on.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(title + 1), title[0]), "Custom Properties");
  CPropTable* table = doc->GetPropTable();
  ASSERT_NE(table, nullptr);
  // The automatic ones first, then by name without regard to case.
  EXPECT_EQ(RowNames(), (std::vector<std::string>{"Newsletter", "Order count", "Price type", "Sales volume", "Source",
                                                  "Alpha", "beta", "zeta"}));
  LongRect frame;
  table->GetFrame(&frame);
  // The first column takes what the three fixed ones of 100 leave over: a frame 500 wide gives it
  // 200.
  EXPECT_EQ(table->GetColWidth(0), frame.right - frame.left - 300);
  for (short c = 1; c <= 3; ++c) EXPECT_EQ(table->GetColWidth(c), 100);
  // The header labels stand over their columns.
  CView* header = table->GetHeader();
  ASSERT_NE(header, nullptr);
  // Frames are turned into screen coordinates because the labels sit in the header and the cells
  // in the table, so their own coordinates cannot be compared. Labels 1 to 4 belong to columns 0
  // to 3.
  auto labelOnScreen = [&](long id) {
    auto* label = static_cast<CPane*>(header->FindViewByID(id));
    LongRect f;
    label->GetFrame(&f);
    return uitest::OnScreen(label, f);
  };
  const Rect first = labelOnScreen(1);
  for (short c = 1; c <= 3; ++c) {
    const Rect label = labelOnScreen(c + 1);
    EXPECT_EQ(label.left, uitest::CellOnScreen(table, Point{0, c}).left) << c;
    EXPECT_EQ(label.top, first.top) << c;
  }
  struct Case {
    unsigned long attrs;
    bool person;
    std::vector<std::string> texts;
  };
  // The attributes are bits, and their texts are joined in bit order: 3 is 1 + 2 and gives "Shown
  // in lists, Exported", while 0 leaves the last column empty.
  const Case cases[] = {
      {0, false, {"x", "Text", "Company", ""}},
      {1, true, {"x", "Text", "Person", "Shown in lists"}},
      {2, false, {"x", "Text", "Company", "Exported"}},
      {3, false, {"x", "Text", "Company", "Shown in lists, Exported"}},
  };
  for (const Case& c : cases) {
    // CellTexts works from the definition it is handed, so this one need not be in the table.
    TestCustProp prop("QQQQ", "x", kPropText, c.person);
    prop.attrs = c.attrs;
    EXPECT_EQ(table->CellTexts(&prop), c.texts) << c.attrs;
  }
  Drain();
  window->Update();  // drawn as the user sees it
  EXPECT_EQ(plat::SaveScreenPNG(std::filesystem::path(::testing::TempDir()) / "vq-properties-window.png"),
            plat::noErr);
}

TEST_F(PropsWindowTest, GetInfoByADoubleClickEditsTheRowAndSortsAgain) {
  doc->ShowWindow();
  Drain();
  layers.onEdit = [](CCustPropBase* p) { p->SetName("Aardvark"); };
  Click(RowPoint("beta"));
  Click(RowPoint("beta"), 2);
  ASSERT_EQ(layers.edited.size(), 1u);
  EXPECT_EQ(StdString(layers.edited[0]->GetStringID()), "CBCD");
  // Index 5 is the first row after the five automatic definitions. The row stood at 6 as "beta";
  // its new name sorts before "Alpha".
  EXPECT_EQ(RowNames()[5], "Aardvark") << "sorted again after Get Info";

  // A definition never stored is stored before it is edited.
  auto* fresh = new TestCustProp("DBCD", "New one", kPropText);
  // Appended straight to the list, bypassing AddSaveProperty, so it has no resource ID yet.
  doc->GetPropList()->Append(fresh);
  layers.editAnswer = 101;
  EXPECT_FALSE(doc->GetPropTable()->DoObjectGetInfo(fresh));
  // Get Info returned false, yet the ID is set, which shows that storing does not depend on how
  // the edit ends.
  EXPECT_NE(fresh->GetResID(), 0);
}

TEST_F(PropsWindowTest, DeletingARowAsksAndKeepsWhatTheUserKeeps) {
  doc->ShowWindow();
  Drain();
  // The first click selects the row that the button then acts on. The second returns only when the
  // questions have been answered.
  auto clickDelete = [&](const char* row) {
    Click(RowPoint(row));
    Click(uitest::PaneCentreOnScreen(doc->GetPropTable()->GetDeleteButton()));
  };
  // Reads the file through a document of its own, so a deletion made only in doc's memory would
  // not pass.
  auto stored = [&](const char* code) {
    PropsFile other;
    plat::FSSpec spec = Spec("props");
    other.OpenFSFile(&spec);
    return other.FindProperty(code) != nullptr;
  };
  struct Case {
    const char* row;
    const char* code;
    std::vector<const char*> keys;
    bool contactListOpen;
    bool kept;
    bool valuesRemoved;
  };
  // The cases share one document and run in this order: a row must survive its earlier cases to be
  // deleted in its last. There is one key for each question expected, so "Source" with two Returns
  // is asked twice, and with Escape only once.
  const Case cases[] = {
      {"zeta", "ABCD", {"escape"}, true, true, false},          // cancel keeps it
      {"zeta", "ABCD", {"return"}, false, true, false},         // no contact list: kept
      {"Source", "\xA4Src", {"escape"}, true, true, false},     // the program's own: asked first
      {"Source", "\xA4Src", {"return", "return"}, true, false, true},
      {"zeta", "ABCD", {"return"}, true, false, true},          // values removed, then deleted
  };
  for (const Case& c : cases) {
    layers.contactListOpen = c.contactListOpen;
    // Emptied for each case, so that a removal seen below belongs to this one.
    layers.removedFromCustomers.clear();
    int asked = 0;
    // Each answer goes to its own question: the user waits until it shows.
    std::function<void(CWindow*)> answer = [&](CWindow* front) {
      // For "Source" the first question is text 108 and the next is 91, as asked is then 1. For
      // "zeta" it is 91 at once.
      const short question = asked == 0 && c.code[0] == '\xA4' ? 108 : 91;
      // Keys go to the question once its window is the active one.
      bool shown = false;
      for (short item = 1; item <= 6 && front && front->IsActive(); ++item)
        shown = shown || Text(front, item) == ListText(2073, question);
      if (!shown) {
        // Goes back to the front of the queue, so it keeps its turn and is tried again later.
        user.steps.push_front(answer);
        return;
      }
      // The second question in a row takes Return as the first does.
      if (std::string(c.keys[std::size_t(asked++)]) == "return") PostReturn();
      else PostEscape();
      // Queued again only while keys remain, so the number of questions answered never exceeds the
      // number of keys.
      if (std::size_t(asked) < c.keys.size()) user.steps.push_back(answer);
    };
    user.steps.push_back(answer);
    clickDelete(c.row);
    EXPECT_EQ(asked, int(c.keys.size())) << c.row;
    // A step left over holds references to asked and answer, which end with this pass of the loop,
    // so it must not stay queued.
    user.steps.clear();
    EXPECT_EQ(RowOf(c.row) < long(RowNames().size()), c.kept) << c.row;
    EXPECT_EQ(doc->FindProperty(c.code) != nullptr, c.kept) << c.row;
    // The program's own are made again whenever a program checks them.
    if (c.code[0] != '\xA4') {
      EXPECT_EQ(stored(c.code), c.kept) << c.row;
    }
    EXPECT_EQ(!layers.removedFromCustomers.empty(), c.valuesRemoved) << c.row;
  }
}

TEST_F(PropsWindowTest, AFileOpenedToBeShownShowsItsWindow) {
  PropsFile shown;
  // Both settings come before OpenFSFile, because it is the opening itself that has to build the
  // window.
  shown.SetHidden(false);
  shown.SetBuildsWindow(true);
  plat::FSSpec spec = Spec("props");
  shown.OpenFSFile(&spec);
  ASSERT_NE(shown.GetPropTable(), nullptr);
  EXPECT_EQ(shown.GetPropTable()->GetDisplayList()->GetNumItems(), 8) << "with the definitions read";
  EXPECT_TRUE(shown.Close(true));
}

TEST_F(PropsWindowTest, ClosingRemembersWhereTheWindowWas) {
  doc->ShowWindow();
  doc->GetWindow()->Move(120, 90);
  Rect was;
  doc->GetWindow()->GetBounds(&was);
  EXPECT_TRUE(doc->Close(false));
  EXPECT_EQ(doc->GetWindow(), nullptr);
  EXPECT_EQ(doc->GetPropTable(), nullptr);
  EXPECT_EQ(doc->GetWindowPlace(), was);
  EXPECT_FALSE(doc->GetChanged()) << "saved as it closed";
  // The same document shows its window again after closing, and the new window must take its place
  // from the one remembered.
  doc->ShowWindow();
  Rect now;
  doc->GetWindow()->GetBounds(&now);
  EXPECT_EQ(now, was);

  // Another program deletes a definition: its row goes.
  PropsFile other;
  plat::FSSpec spec = Spec("props");
  other.OpenFSFile(&spec);
  // The definition is looked up in the other document, which deletes its own object; doc still
  // holds another for the same code until CheckSharedObjects.
  ASSERT_TRUE(other.DeleteObject(other.FindProperty("BBCD"), false));
  doc->CheckSharedObjects();
  EXPECT_EQ(RowOf("Alpha"), long(RowNames().size()));
}

// The value editor of the dialog: shows the value and puts a grade in it.
class GradeEditor : public CPropValueEditorBase {
 public:
  void DisplayData(CCustPropValueBase* value, CCustPropBase* prop) override {
    shownCode = StdString(value->GetPropCode());
    shownProp = prop;
  }
  void CollectData(CCustPropValueBase* value) override { value->SetText(grade.c_str()); }
  // Changed between drops, so that a value written by the second one could be told from the first.
  std::string grade = "Gold";
  std::string shownCode;
  CCustPropBase* shownProp = nullptr;
};

// Adds customers' files, dragged links and an answer to the value dialog. The layers keep a bare
// pointer to editor, so doc has to be closed in TearDown, before this object's members are
// destroyed.
class PropsDropTest : public PropsWindowTest {
 protected:
  void NewCustomerFile(const std::string& name) {
    TestCustDoc file;
    auto* c = new TestCustomer;
    c->SetName(name.c_str());
    // GradeIn passes the same 7 when it looks for the value, so the two numbers must change
    // together.
    c->defaultAddr = 7;
    file.customers.Append(c);
    plat::FSSpec spec = Spec(name);
    EXPECT_TRUE(file.DoSaveAs(&spec));
  }
  std::string GradeIn(const std::string& name) {
    TestCustDoc file;
    plat::FSSpec spec = Spec(name);
    file.OpenFSFile(&spec);
    auto* c = static_cast<TestCustomer*>(file.customers.NthItem(1));
    auto* v = static_cast<TestPropValue*>(c->FindPropValueByCode("ABCD", 7));
    return v ? v->text : "<none>";
  }
  // Clone data of links to the customers' files, as the contact list drags them.
  std::unique_ptr<CDBStream> Links(const std::vector<std::string>& names) {
    CDBStream out(kStreamVersion);
    for (const std::string& name : names) {
      CFileHotLink link;
      plat::FSSpec spec = Spec(name);
      link.SetFileSpec(&spec, 0);
      link.StoreDB(&out);
    }
    return std::make_unique<CDBStream>(*out.GetDBHandle(), out.GetStoredLength());
  }
  // Clicks button `item` of the value dialog once it is the active window.
  void Answer(long item, int* asked) {
    // Kept in a member because the step runs after Answer has returned and queues itself again
    // until the dialog is active. The caller's counter is held by pointer and must outlive the
    // step.
    answer = [this, item, asked](CWindow* front) {
      Str255 title{};
      if (front) front->GetTitle(title);
      if (!front || !front->IsActive() || std::string(reinterpret_cast<char*>(title + 1), title[0]) != "Property Value") {
        user.steps.push_front(answer);
        return;
      }
      ++*asked;
      const Point at = uitest::PaneCentreOnScreen(dynamic_cast<CPane*>(front->FindViewByID(item)));
      plat::ScriptMouse({{at, true}, {at, false}});
      // Only posted, not drained as in Click: this step runs while InstallClones is still waiting
      // for the dialog.
      plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseDown, .where = at});
      plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseUp, .where = at});
    };
    user.steps.push_back(answer);
  }
  GradeEditor editor;
  std::function<void(CWindow*)> answer;
};

TEST_F(PropsDropTest, ThreeContactsDroppedOnAPropertyAskOnceAndGetTheValueInTheirFiles) {
  layers.editor = &editor;
  const std::vector<std::string> names{"smith", "jones", "brown"};
  for (const std::string& n : names) NewCustomerFile(n);
  doc->ShowWindow();
  Drain();
  // Nothing selected: nothing is set.
  doc->InstallClones(Links(names).get(), Point{200, 200}, 1L);
  EXPECT_EQ(GradeIn("smith"), "<none>");

  Click(RowPoint("zeta"));
  // Saved first so that the changed flag starts clear and its check after the drop means
  // something.
  ASSERT_TRUE(doc->DoSave());
  ASSERT_FALSE(doc->GetChanged());
  int asked = 0;
  Answer(1, &asked);
  doc->InstallClones(Links(names).get(), Point{200, 200}, 1L);
  EXPECT_EQ(asked, 1) << "the value is asked for once";
  EXPECT_EQ(layers.editorArgs, (std::vector<long>{1019, 1}));
  EXPECT_EQ(editor.shownCode, "ABCD");
  for (const std::string& n : names) EXPECT_EQ(GradeIn(n), "Gold") << n;
  EXPECT_FALSE(doc->GetChanged()) << "only the customers' files changed";

  // Cancelled: nothing more is set.
  editor.grade = "Silver";
  Answer(2, &asked);
  // The cancel leaves InstallClones as a failure, and FailCode gives its code for the comparison.
  EXPECT_EQ(propstest::FailCode([&] { doc->InstallClones(Links(names).get(), Point{200, 200}, 1L); }),
            kFailCancelled);
  for (const std::string& n : names) EXPECT_EQ(GradeIn(n), "Gold") << n;
}

TEST_F(PropsDropTest, PastedDefinitionsAndValuesWithALiveCodeAreDroppedSilently) {
  // Sends the object through a stream and back, so the document gets stored data and not the
  // object itself.
  auto paste = [&](CDBObject* object) {
    CDBStream out(kStreamVersion);
    object->StoreDB(&out);
    CDBStream in(*out.GetDBHandle(), out.GetStoredLength());
    doc->InstallClones(&in, Point{0, 0}, 0L);
  };
  const long before = doc->GetPropList()->GetNumItems();
  ASSERT_TRUE(doc->DoSave());
  TestCustProp live("ABCD", "zeta again", kPropText);
  paste(&live);
  TestPropValue liveValue;
  // Gives the value the code "ABCD", which the document already has.
  liveValue.SetDefinition(&live);
  paste(&liveValue);
  EXPECT_EQ(doc->GetPropList()->GetNumItems(), before);
  EXPECT_FALSE(doc->GetChanged());

  TestCustProp other("QRST", "Pasted", kPropNumber);
  paste(&other);
  // Never pasted itself: only its value is, so the type and the person level checked below must
  // have travelled with the value.
  TestCustProp donor("UVWX", "", kPropYesNo, true);
  TestPropValue value;
  value.SetDefinition(&donor);
  paste(&value);
  ASSERT_NE(doc->FindProperty("QRST"), nullptr);
  CCustPropBase* fromValue = doc->FindProperty("UVWX");
  ASSERT_NE(fromValue, nullptr) << "a value's definition is made from it";
  EXPECT_EQ(fromValue->GetPropType(), kPropYesNo);
  EXPECT_TRUE(fromValue->IsPersonLevel());
  EXPECT_TRUE(doc->GetChanged());
}

}  // namespace props_window_test
