// Preset choice fields driven as a user works a form: typing into the
// field and leaving it with Tab, answering the correction question, and
// choosing from the popup, which also opens the list's editor.

#include "documents/presets/CPresetChoiceField.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/GUIScale.h"
#include "framework/views/CScrollPane.h"
#include "platform/menus/Menus.h"
#include "platform/resources/Resource.h"
#include "documents/presets/CEditChoiceField.h"
#include "documents/presets/CEditPresetField.h"
#include "documents/presets/CEditPresetTable.h"
#include "documents/presets/CPresetField.h"
#include "documents/presets/CPresetFieldPop.h"
#include "documents/presets/CPresetLists.h"
#include "documents/office/CPropsDoc.h"
#include "documents/privileges/FieldPrivs.h"
#include "documents/presets/PresetChoiceServices.h"
#include "tests/documents/MultiUserDocFixture.h"
#include "tests/documents/PropsFileFixture.h"
#include "tests/ui/dialogs/ScreenPoints.h"
#include "util/demo/DemoState.h"
#include "framework/windows/CDecorator.h"
#include "ui/controls/CTEMPLFarm.h"
#include "ui/dialogs/CDLOGExtra.h"
#include "ui/dialogs/CDLOGExtraDir.h"

namespace preset_choice_field_test {

using namespace mutest;
using propstest::PropsFile;

// SetUp adds the dialog and its item list under this one id, and the window is made from the same
// number.
constexpr short kFormDialog = 9431;  // OK, a choice field, a plain field, Cancel
constexpr short kChoiceItem = 2;
constexpr short kOtherItem = 3;
constexpr long kList = 1001;

// The form's template farm makes the choice field of kind "C" as the
// application's item maker does.
class FormFarm : public CTEMPLFarm {
 public:
  FormFarm(CView* enclosure, CBureaucrat* supervisor)
      : CTEMPLFarm(0, enclosure, supervisor, 0, 0, 0, 0, sizELASTIC, sizELASTIC) {}
  CView* AddOverloadedItem(const std::string& text, long width, long height, long h, long v, CView* enclosure,
                           bool isStatic) override {
    // Only the first character decides: a text starting with C becomes a choice field, while other
    // texts and the empty one go to the base farm.
    if (!text.empty() && text[0] == 'C') return MakePresetChoiceField(text, width, height, h, v, enclosure, this);
    return CTEMPLFarm::AddOverloadedItem(text, width, height, h, v, enclosure, isStatic);
  }
};

class FormWindow : public CDLOGExtra {
 public:
  explicit FormWindow(CDirector* director) : CDLOGExtra(long(kFormDialog)) {
    // Runs in the constructor's body, when the object already is a FormWindow, so a virtual call
    // to MakePanorama from inside it reaches the override below and the items land in a FormFarm.
    IDLOGExtra(kFormDialog, director, kFormDialog);
  }
  void MakePanorama(bool, bool, bool) override {
    auto* farm = new FormFarm(this, this);
    panorama = farm;
    farm->FitToEnclosure(true, true);
    farm->SetWantsClicks(true);
    LongRect interior;
    GetInterior(&interior);
    // The interior's size moved to a zero origin: an interior from top 10, left 20 to bottom 130,
    // right 340 gives {0, 0, 120, 320}.
    LongRect bounds{0, 0, interior.bottom - interior.top, interior.right - interior.left};
    farm->SetBounds(&bounds);
  }
};

// A customer's form: its file may be closed to the user's changes.
class FormDir : public CDLOGExtraDir, public CFileChangeRight {
 public:
  FormDir() {
    auto* window = new FormWindow(this);
    SetDLOGWindow(window);
    if (gDecorator) gDecorator->CenterWindow(window);  // clear of the menu bar
    choice = static_cast<CPresetChoiceField*>(GetWindow()->FindViewByID(kChoiceItem)->GetBasedOn(kClassCPresetChoiceField));
    // The field knows its list by id alone; the lists themselves come from SetOfficePresetLists in
    // the fixture, which therefore has to run before a form is used.
    choice->SetPresetResID(kList);
  }
  bool CanChangeFile(long privilegeId, unsigned char alert) override {
    // Recording each question lets a test check both how often the field asked and for which
    // privilege. The field is expected to ask quietly, with alert 0.
    asked.push_back(privilegeId);
    EXPECT_EQ(alert, 0);
    return mayChange;
  }
  CPresetChoiceField* choice = nullptr;
  bool mayChange = true;
  std::vector<long> asked;
};

// Hears what the form's field broadcasts.
class Listener : public CCollaborator {
 public:
  void ProviderChanged(CCollaborator*, long reason, void*) override {
    // Other broadcasts are ignored, so the count stands for text changes alone.
    if (reason == kPresetTextChanged) ++changes;
  }
  int changes = 0;
};

// Each test starts from a new properties file whose list 1001 holds "Manager" and "Mr". Tests
// queue steps that play the user: a step only posts events, and what they bring about is looked at
// in the next step, which is why one action and its check sit in two lambdas.
class PresetChoiceFieldTest : public MultiDocTest {
 protected:
  void SetUp() override {
    MultiDocTest::SetUp();
    for (const char* file : {"/resources/privileges.json", "/resources/fields.json", "/resources/presetfields.json"})
      ASSERT_EQ(plat::LoadResourceFile(std::string(VQ_SOURCE_DIR) + file), plat::noErr);
    using plat::AddResource;
    AddResource({FourCC("DLOG"), kFormDialog, "",
                 {{"bounds", {0, 0, 120, 320}}, {"kind", 1}, {"closeBox", false}, {"items", kFormDialog},
                  {"title", "Contact"}}});
    // Items are numbered from 1 in this order, which makes the choice field item 2, as kChoiceItem
    // says, and Cancel item 4. Moving an entry means changing the constants too.
    AddResource({FourCC("DITL"), kFormDialog, "",
                 {{"items",
                   {{{"kind", "button"}, {"rect", {86, 236, 106, 306}}, {"text", "OK#100"}},
                    {{"kind", "edit"}, {"rect", {14, 14, 30, 214}}, {"text", "@C"}},
                    {{"kind", "edit"}, {"rect", {44, 14, 60, 214}}, {"text", "@£"}},
                    {{"kind", "button"}, {"rect", {86, 156, 106, 226}}, {"text", "Cancel#101"}}}}}});
    CPropsDoc::ForgetVersionQuestion();
    doc = std::make_unique<PropsFile>();
    plat::FSSpec spec = Spec("props");
    ASSERT_TRUE(doc->DoSaveAs(&spec));
    lists = std::make_unique<CPresetLists>(doc.get());
    lists->AddPresetField(kList, "Manager");
    lists->AddPresetField(kList, "Mr");
    SetOfficePresetLists(lists.get());
  }
  void TearDown() override {
    SetDemoRunning(false);
    // Taken down in the reverse order of SetUp: the global pointer goes first, then the lists,
    // which work on the document, and the document last.
    SetOfficePresetLists(nullptr);
    lists.reset();
    doc.reset();
    MultiDocTest::TearDown();
  }
  // The list as another program reads it from the file.
  std::vector<std::string> Stored() {
    PropsFile other;
    plat::FSSpec spec = Spec("props");
    other.OpenFSFile(&spec);
    CPresetField list(kList);
    other.Read1Object(&list);
    return list.Entries();
  }
  static void PostClickAt(Point p) {
    // The samples give the mouse's state to code that follows a press, and the events give the
    // same click to the event loop. The samples are set first, so that tracking begun by the
    // mouse-down finds a release and ends.
    plat::ScriptMouse({{p, true}, {p, false}});
    plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseDown, .where = p});
    plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseUp, .where = p});
  }
  static void ClickItem(CWindow* w, short item) {
    auto* pane = w ? dynamic_cast<CPane*>(w->FindViewByID(item)) : nullptr;
    // A missing window or an item that is no pane fails here, but the assertion leaves only this
    // helper: the step that called it goes on without a click posted.
    ASSERT_NE(pane, nullptr) << item;
    PostClickAt(uitest::PaneCentreOnScreen(pane));
  }
  // Presses the popup and lets go over `item` of the menu as it will open
  // (counted from the end when negative).
  static void ChoosePopupItem(CPresetFieldPop* pop, short item) {
    pop->RebuildMenu();  // the items the press makes
    plat::MenuRef menu = pop->GetMenu()->GetMacMenu();
    // Item numbers start at 1, so -1 means the last: with "Manager", "Mr", the separator and "Edit
    // List…" there are 4 items, and 4 + 1 - 1 = 4 picks "Edit List…".
    if (item < 0) item = short(pop->GetMenu()->GetNumItems() + 1 + item);
    const Point press = uitest::PaneCentreOnScreen(pop);
    const Point at = pop->CalcPopupPoint(pop->GetTextStart(), 1, 0);
    // The menu is not open yet, so its frame is worked out beforehand from the point where the
    // popup will place it, with item 1 there. The release point is then the centre of the wanted
    // item within that frame.
    const Rect frame = plat::PopUpMenuFrame(menu, at.v, at.h, 1);
    const Point to = uitest::Centre(plat::MenuItemRect(menu, item, frame));
    // Press on the popup, drag to the item with the button down, let go there. No mouse-up event
    // is posted, since the release comes from the script while the menu is tracked.
    plat::ScriptMouse({{press, true}, {to, true}, {to, false}});
    plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseDown, .where = press});
  }
  static std::vector<std::string> MenuItems(CPresetFieldPop* pop) {
    std::vector<std::string> items;
    for (short i = 1; i <= pop->GetMenu()->GetNumItems(); ++i)
      items.push_back(plat::GetMenuItemText(pop->GetMenu()->GetMacMenu(), i));
    return items;
  }

  std::unique_ptr<PropsFile> doc;
  std::unique_ptr<CPresetLists> lists;
};

TEST_F(PresetChoiceFieldTest, TheFieldAndItsPopupAreLaidOutBesideEachOther) {
  FormDir dir;
  CPresetChoiceField* choice = dir.choice;
  LongRect pane, field, pop;
  choice->GetFrame(&pane);
  choice->GetEditField()->GetFrame(&field);
  choice->GetPopup()->GetFrame(&pop);
  long h = 0, v = 0;
  choice->GetEnclPosition(&h, &v);
  // The item is 200 × 16 at (14, 14).
  EXPECT_EQ(pane.right - pane.left, GUIScaleSize(203));
  // The pane is 3 units wider and 1 taller than its item and starts 1 unit further up and left.
  // All expected sizes go through GUIScaleSize, so the test does not depend on the scale in use.
  EXPECT_EQ(pane.bottom - pane.top, GUIScaleSize(17));
  EXPECT_EQ(h, GUIScaleSize(13));
  EXPECT_EQ(v, GUIScaleSize(13));
  // 203 - 18 = 185 units for the text; with the popup's 15 that makes 200 of the pane's 203.
  EXPECT_EQ(field.right - field.left, GUIScaleSize(203 - 18));
  EXPECT_EQ(field.bottom - field.top, GUIScaleSize(14));
  EXPECT_EQ(pop.right - pop.left, GUIScaleSize(15));
  EXPECT_EQ(pop.bottom - pop.top, GUIScaleSize(16));
  Rect margin;
  choice->GetBorder()->GetMargin(&margin);
  EXPECT_EQ(choice->GetBorder()->GetBorderFlags(), kBorderBox);
  EXPECT_EQ(margin.right, -GUIScaleSize(17)) << "room for the popup";
  EXPECT_EQ(choice->GetEditField()->GetMaxLength(), kMaxPresetText);
  EXPECT_EQ(choice->GetEditField()->GetFontNumber(), kPresetFieldFont);
  EXPECT_EQ(choice->GetEditField()->GetFontSize(), GUIScaleSize(kPresetFieldSize));
  EXPECT_EQ(choice->GetEditField()->GetBorder(), nullptr) << "the pane draws the frame";
}

TEST_F(PresetChoiceFieldTest, LeavingTheFieldCorrectsWhatWasTypedAsTheUserAnswers) {
  enum Answer { kUse, kAdd, kCancel };
  struct Case {
    const char* what;
    Answer answer;
    const char* shown;
    bool added;
    bool keepsFocus;
    int broadcasts;
  };
  const Case cases[] = {
      {"use the entry", kUse, "Manager", false, false, 1},
      {"add the typed text", kAdd, "managr", true, false, 0},
      {"cancel: the field keeps the focus and the text", kCancel, "managr", false, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The "add" case writes "managr" to the file. Left there, it would match the typed text
    // exactly in the next case and no question would come.
    lists->DeletePresetField(kList, "managr");  // as it was before the cases
    FormDir dir;
    CEditChoiceField* field = dir.choice->GetEditField();
    Listener listener, paneListener;
    // One listener follows the inner field and the other the whole pane, because the two broadcast
    // differently: the field is silent while the user types, whereas the pane reports every
    // character.
    listener.DependUpon(field);
    paneListener.DependUpon(dir.choice);
    bool asked = false, focusKept = false;
    std::string shown;
    user.steps.push_back([&](CWindow*) {
      PostClickAt(uitest::PaneCentreOnScreen(field));
      PostText("managr");
      PostKey('\t');
    });
    user.steps.push_back([&](CWindow* w) {
      // A window other than the form in front means that the correction question came up.
      asked = w != dir.GetWindow();
      if (c.answer == kUse) PostReturn();
      if (c.answer == kAdd) ClickItem(w, 2);
      if (c.answer == kCancel) PostEscape();
    });
    user.steps.push_back([&](CWindow*) {
      shown = static_cast<const char*>(field->GetTextCString());
      // gGopher is the object that gets the keys, so this tells whether the Tab was refused and
      // the field kept the focus.
      focusKept = gGopher == field;
      PostEscape();  // the form is cancelled: nothing more is validated
    });
    EXPECT_EQ(dir.DoModalDialog(cmdOK), cmdCancel);
    // Compared without regard to case, "managr" and "Manager" agree in m, a, n, a, g and part at
    // the sixth character, r against e, which gives the count of 5.
    EXPECT_TRUE(asked) << "Managr shares 5 characters with Manager";
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(focusKept, c.keepsFocus);
    EXPECT_EQ(listener.changes, c.broadcasts);
    // "managr" has 6 characters. The bound is a minimum because replacing the text by the entry
    // can add a further change.
    EXPECT_GE(paneListener.changes, 6) << "the pane tells of each typed character";
    const auto stored = Stored();
    EXPECT_EQ(std::count(stored.begin(), stored.end(), "managr"), c.added ? 1 : 0);
    // Exactly one question about the right per case: cancelling the form must not validate the
    // field a second time.
    EXPECT_EQ(dir.asked, std::vector<long>{kPresetFieldPrivilege});
    EXPECT_TRUE(user.steps.empty());
    // Steps left over from a failed case refer to this round's local variables, so they must not
    // live on into the next.
    user.steps.clear();
  }
}

TEST_F(PresetChoiceFieldTest, DuringADemonstrationATypedTextIsAddedWithoutAsking) {
  SetDemoRunning(true);
  FormDir dir;
  CEditChoiceField* field = dir.choice->GetEditField();
  bool asked = false;
  std::string shown;
  user.steps.push_back([&](CWindow*) {
    PostClickAt(uitest::PaneCentreOnScreen(field));
    PostText("managr");
    PostKey('\t');
  });
  user.steps.push_back([&](CWindow* w) {
    asked = w != dir.GetWindow();
    // Only needed if a question does appear: it is then closed, so the test ends with a failed
    // check and does not wait for an answer.
    if (asked) PostEscape();
  });
  user.steps.push_back([&](CWindow*) {
    shown = static_cast<const char*>(field->GetTextCString());
    PostEscape();
  });
  EXPECT_EQ(dir.DoModalDialog(cmdOK), cmdCancel);
  SetDemoRunning(false);
  EXPECT_FALSE(asked) << "Managr shares 5 characters with Manager, which would be a question";
  EXPECT_EQ(shown, "managr");
  // Entries are sorted by bytes, and a small m comes after every capital letter, so "managr"
  // stands last.
  EXPECT_EQ(Stored(), (std::vector<std::string>{"Manager", "Mr", "managr"}));
}

TEST_F(PresetChoiceFieldTest, AFieldOfAFileTheUserMayNotChangeIsNotMatched) {
  FormDir dir;
  dir.mayChange = false;
  CEditChoiceField* field = dir.choice->GetEditField();
  // "Zebra" is not in the list, so a field that did its matching would ask whether to add it.
  field->SetTextCString("Zebra");
  EXPECT_TRUE(field->Validate()) << "no question: none is scripted";
  dir.mayChange = true;
  // The file may be changed again, so this time only the switched-off check keeps the question
  // away.
  field->SetCheckList(false);
  EXPECT_TRUE(field->Validate());
  // A locked field asks nothing either, though matching was on.
  field->SetCheckList(true);
  // The check was turned on just above, so finding it off afterwards shows that the lock did it.
  SetFieldPrivs_DoLock(dir.choice);
  EXPECT_FALSE(field->GetCheckList());
  plat::Pattern pattern;
  dir.choice->GetBorder()->GetPattern(&pattern);
  EXPECT_EQ(pattern, plat::kGrayPattern);
  EXPECT_FALSE(dir.choice->GetPopup()->GetWantsClicks());
  EXPECT_TRUE(field->Validate());
  // None of the three validations may have added "Zebra".
  EXPECT_EQ(Stored(), (std::vector<std::string>{"Manager", "Mr"}));
}

TEST_F(PresetChoiceFieldTest, ThePopupOffersTheListAndItsEditorAddsEntries) {
  FormDir dir;
  Listener listener;
  listener.DependUpon(dir.choice);
  CPresetFieldPop* pop = dir.choice->GetPopup();
  CEditChoiceField* field = dir.choice->GetEditField();
  bool inactiveAtFirst = false;
  std::vector<std::string> tableRows, popupItems;
  std::string chosen;
  bool markedChanged = false;
  // The last item, "Edit List…", opens the editor from within the form's own dialog loop.
  user.steps.push_back([&](CWindow*) { ChoosePopupItem(pop, -1); });
  user.steps.push_back([&](CWindow* w) {  // the list's editor
    inactiveAtFirst = w && !w->FindViewByID(kPresetEditorChangeItem)->IsActive() &&
                      !w->FindViewByID(kPresetEditorDeleteItem)->IsActive();
    ClickItem(w, 3);  // Add…
  });
  user.steps.push_back([&](CWindow*) {  // the text request
    PostText("Assistant");
    PostReturn();
  });
  user.steps.push_back([&](CWindow* w) {
    // The item with this id is the scroll pane; the table is the panorama inside it.
    auto* table = dynamic_cast<CEditPresetTable*>(
        dynamic_cast<CScrollPane*>(w->FindViewByID(kPresetEditorTableItem))->GetPanorama());
    for (long row = 0; row < table->GetRowCount(); ++row) tableRows.push_back(table->GetCellText({row, 0}, 0));
    ClickItem(w, 1);  // Done
  });
  user.steps.push_back([&](CWindow*) {
    // The menu is built again so that it takes in the entry just added; "Assistant" sorts first
    // and is therefore item 1.
    pop->RebuildMenu();
    popupItems = MenuItems(pop);
    ChoosePopupItem(pop, 1);
  });
  user.steps.push_back([&](CWindow*) {
    chosen = static_cast<const char*>(field->GetTextCString());
    markedChanged = dir.GetChanged();
    PostEscape();
  });
  EXPECT_EQ(dir.DoModalDialog(cmdOK), cmdCancel);
  EXPECT_TRUE(user.steps.empty());
  user.steps.clear();

  const std::vector<std::string> list = {"Assistant", "Manager", "Mr"};
  EXPECT_TRUE(inactiveAtFirst) << "Change and Delete need a selected entry";
  EXPECT_EQ(tableRows, list);
  std::vector<std::string> items = list;
  items.push_back("-");
  items.push_back("Edit List…");
  EXPECT_EQ(popupItems, items);
  EXPECT_EQ(chosen, "Assistant");
  // Choosing from the popup sets the whole text at once, so the pane reports a single change,
  // unlike typing.
  EXPECT_EQ(listener.changes, 1);
  EXPECT_TRUE(markedChanged);
  EXPECT_EQ(Stored(), list);
}

TEST_F(PresetChoiceFieldTest, TheEditorChangesAndDeletesTheSelectedEntryByItsText) {
  CEditPresetField editor(lists.get(), kList);
  CEditPresetTable* table = editor.GetTable();
  CWindow* w = editor.GetWindow();
  Str255 title;
  w->GetTitle(title);
  // The title is a Pascal string: byte 0 holds the length and the characters start at byte 1.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(title + 1), title[0]), ListText(kDialogTitlesList, kPresetEditorTitle));
  // Another program puts an entry in front: the entry is still found by its text.
  {
    // The second file object lives only in this block, so it is gone before the editor runs. The
    // editor's table was made earlier and still shows "Manager" in row 0, although "Assistant" now
    // comes first in the file.
    auto other = std::make_unique<PropsFile>();
    plat::FSSpec spec = Spec("props");
    other->OpenFSFile(&spec);
    CPresetLists(other.get()).AddPresetField(kList, "Assistant");
  }
  bool activeWithSelection = false;
  std::string offered;
  user.steps.push_back([&](CWindow*) { PostClickAt(uitest::Centre(uitest::CellOnScreen(table, Point{0, 0}))); });
  user.steps.push_back([&](CWindow*) {
    activeWithSelection =
        w->FindViewByID(kPresetEditorChangeItem)->IsActive() && w->FindViewByID(kPresetEditorDeleteItem)->IsActive();
    ClickItem(w, kPresetEditorChangeItem);
  });
  user.steps.push_back([&](CWindow* ask) {
    offered = Text(ask, 4);
    PostText("Boss");  // the offered text is selected: typing replaces it
    PostReturn();
  });
  // After the change the table shows the file's order, "Assistant", "Boss", "Mr", so row 2 is "Mr"
  // though the editor opened with two rows.
  user.steps.push_back([&](CWindow*) { PostClickAt(uitest::Centre(uitest::CellOnScreen(table, Point{2, 0}))); });
  user.steps.push_back([&](CWindow*) { ClickItem(w, kPresetEditorDeleteItem); });
  user.steps.push_back([&](CWindow*) {
    EXPECT_EQ(table->GetSelectedLine(), -1) << "the selection goes with the entry";
    EXPECT_FALSE(w->FindViewByID(kPresetEditorDeleteItem)->IsActive());
    ClickItem(w, 1);  // Done
  });
  EXPECT_EQ(editor.Run(), cmdOK);
  EXPECT_TRUE(user.steps.empty());
  user.steps.clear();
  EXPECT_TRUE(activeWithSelection);
  EXPECT_EQ(offered, "Manager");
  // "Manager" became "Boss" where it stood; then the third row, "Mr", went.
  EXPECT_EQ(Stored(), (std::vector<std::string>{"Assistant", "Boss"}));
}

std::vector<std::string> Rows(CEditPresetTable* table) {
  std::vector<std::string> rows;
  // Cells are given as {row, column}, so this reads the first column from top to bottom.
  for (long row = 0; row < table->GetRowCount(); ++row) rows.push_back(table->GetCellText({row, 0}, 0));
  return rows;
}

TEST_F(PresetChoiceFieldTest, TheEditorsTableFollowsItsListToTheObjectThatReplacesIt) {
  CEditPresetField editor(lists.get(), kList);
  CEditPresetTable* table = editor.GetTable();
  auto* old = new CPresetField(kList);
  old->Append("Old");
  table->SetList(old);
  // A cell is selected so that the check for -1 below can show that the replacement clears the
  // selection.
  table->SelectCell({0, 0}, false, false);
  // A reload puts a new object in the old one's place, twice over.
  auto* successor = new CPresetField(kList);
  successor->Append("Beta");
  successor->Append("Alpha");
  old->HandInResignation(successor);
  EXPECT_EQ(table->GetList(), successor);
  EXPECT_EQ(Rows(table), (std::vector<std::string>{"Alpha", "Beta"}));
  EXPECT_EQ(table->GetSelectedLine(), -1);
  auto* third = new CPresetField(kList);
  third->Append("Gamma");
  // The second handover goes through only if the table began to follow the successor in the first
  // one, and did not merely copy its entries.
  successor->HandInResignation(third);
  EXPECT_EQ(Rows(table), std::vector<std::string>{"Gamma"});
  // The table lets go of the list before it is deleted, so no pointer to a dead object is left in
  // it.
  table->SetList(nullptr);
  delete third;
  EXPECT_TRUE(Rows(table).empty());
}

}  // namespace preset_choice_field_test
