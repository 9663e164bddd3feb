// The salesperson field and the salespeople editor over an office
// properties file on disk: what the popup lists and answers, the me button,
// the editor reached from the popup, and the editor's changes as another
// program reads them from the file.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "contacts/CEditSaleTable.h"
#include "contacts/window/CEditSalesPeople.h"
#include "contacts/window/CSalespersonField.h"
#include "documents/office/CPropsDoc.h"
#include "documents/office/CPropsUserList.h"
#include "documents/office/CUser.h"
#include "documents/office/PropsIds.h"
#include "documents/privileges/CPropsPrivileges.h"
#include "framework/core/CCollaborator.h"
#include "framework/core/CException.h"
#include "framework/core/GUIScale.h"
#include "platform/resources/Resource.h"
#include "platform/resources/Resources.h"
#include "prefs/CUserPrefs.h"
#include "store/objects/CDBResObject.h"
#include "tests/prefs/UserPrefsFixture.h"
#include "tests/ui/dialogs/ScreenPoints.h"
#include "ui/controls/C7IconButton.h"
#include "ui/controls/CBroadcastPop.h"
#include "ui/controls/CPopupMenu.h"
#include "ui/dialogs/CDLOGExtraDir.h"

namespace contactswindowtest {
namespace salespeople_test {

constexpr unsigned long kSalesOne = 5;
constexpr unsigned long kUnnamed = 9;
// This user is registered and then deleted in SetUp, so the number belongs to someone the list
// still holds but the popup must not offer.
constexpr unsigned long kGone = 7;
// One number serves both the dialog and its item list: the DLOG resource names it under "items",
// and the DITL resource is added under it.
constexpr short kFormDialog = 7690;

// Counts salesperson changes only. Other reasons a field may broadcast are ignored, so a test can
// compare the count exactly with the number of choices it made.
class Broadcasts : public CCollaborator {
 public:
  void ProviderChanged(CCollaborator*, long reason, void*) override {
    if (reason == kSalespersonChanged) ++changes;
  }
  int changes = 0;
};

class SalespeopleTest : public prefstest::UserPrefsTest {
 protected:
  // The base fixture has to be set up first. The resources are added before any dialog is built
  // from them, and the properties file before the user list is filled.
  void SetUp() override {
    UserPrefsTest::SetUp();
    for (const char* file : {"/resources/custaddress.json", "/resources/presetfields.json",
                             "/resources/custprint.json", "/resources/toolbar.json", "/resources/prefwindow.json"})
      plat::LoadResourceFile(std::string(VQ_SOURCE_DIR) + file);
    plat::AddResource({FourCC("DLOG"), kFormDialog, "",
                       {{"bounds", {0, 0, 120, 320}}, {"kind", 1}, {"closeBox", false}, {"items", kFormDialog},
                        {"title", "Memo"}}});
    plat::AddResource({FourCC("DITL"), kFormDialog, "",
                       {{"items", {{{"kind", "button"}, {"rect", {86, 236, 106, 306}}, {"text", "OK#100"}}}}}});
    props = NewProps("Office Properties");
    props->Privileges()->SetAdministrator(true);
    userPrefs = PrefsOf(props);
    // The global points at preferences that belong to this test's properties file, which is why
    // TearDown sets it back to null before the base fixture is torn down.
    gUserPrefs = userPrefs;
    CMultiUserDoc::SetLocalUserNumber(kSalesOne);
    CPropsUserList* users = props->Users();
    users->SetLocalUser(kSalesOne);
    // A deleted user first: item numbers count the listed users only.
    users->RefreshUser(kGone, CString("Gone"));
    users->RefreshUser(kSalesOne, CString("Sales One"));
    // The name comes from a resource string and not from a literal, so the expectations below read
    // the same string instead of spelling it out.
    users->RefreshUser(kUnnamed, CString(plat::IndString(128, 5).c_str()));
    ASSERT_TRUE(users->DeleteUser(kGone));
  }
  void TearDown() override {
    gUserPrefs = nullptr;
    UserPrefsTest::TearDown();
  }
  // The live users' names as another program reads them from the file.
  std::vector<std::string> Stored() {
    propstest::PropsFile other;
    plat::FSSpec spec = Spec("Office Properties");
    other.OpenFSFile(&spec);
    std::vector<std::string> names;
    CPropsUserList* users = other.Users();
    // User indexes start at 1 and run up to and including the count. Deleted users are still
    // counted, which is why their state is checked before the name is taken.
    for (long i = 1; i <= users->GetNumUsers(); ++i) {
      CUser* user = users->GetUserByIndex(i);
      if (!user->GetResState(kResStateDeleted)) names.emplace_back(static_cast<const char*>(user->GetName()));
    }
    return names;
  }
  // Reads the menu in item order, from 1. Entry 0 of the vector is therefore menu item 1, a shift
  // to remember when comparing with the item numbers given to Choose.
  static std::vector<std::string> Items(CSalespersonField* field) {
    std::vector<std::string> items;
    CPopupMenu* menu = field->GetPopup()->GetMenu();
    for (short i = 1; i <= menu->GetNumItems(); ++i) items.push_back(menu->GetItemString(i));
    return items;
  }
  // What the popup's menu does when the user lets go over an item.
  static void Choose(CSalespersonField* field, short item) {
    field->GetPopup()->GetMenu()->SelectItem(item, kPMCheck);
  }
  // The checked item is what the user sees as the field's value. It can differ from the number
  // collected, as the first test shows.
  static short Shown(CSalespersonField* field) { return field->GetPopup()->GetMenu()->GetCheckedItem(); }
  // Rows count from 0. The click is given both as scripted mouse states, pressed then released,
  // and as posted down and up events, all at the middle of the cell. The posted events take effect
  // only when the dialog next handles events, so a step that clicks leaves its result to be read
  // by the following step.
  static void ClickRow(CEditSaleTable* table, short row) {
    const Point p = uitest::Centre(uitest::CellOnScreen(table, Point{row, 0}));
    plat::ScriptMouse({{p, true}, {p, false}});
    plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseDown, .where = p});
    plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseUp, .where = p});
  }

  propstest::PropsFile* props = nullptr;
  CUserPrefs* userPrefs = nullptr;
};

TEST_F(SalespeopleTest, TheFieldListsTheLiveUsersAndAnswersTheNumberShownOrKept) {
  const unsigned long fieldRep = props->Users()->AddCustomUser("Field Rep")->GetUserNum();
  // Numbers of names-only users start above the largest signed 32-bit value, 2147483647, so the
  // checks below also show that the number passes through the field unharmed as an unsigned long.
  ASSERT_GE(fieldRep, 4000000000ul);
  CDLOGExtraDir dir(kFormDialog, 0);
  auto* field = new CSalespersonField(dir.GetWindow(), 220, 10, 10);
  Broadcasts heard;
  heard.DependUpon(field);
  const std::string login = plat::IndString(2073, 82);
  // Item 1 stands for no salesperson, items 2 to 4 are the live users in list order, item 5 is the
  // divider and item 6 opens the editor. The deleted user comes first in the list yet takes no
  // item, so Sales One is item 2. Only login users carry the suffix.
  EXPECT_EQ(Items(field), (std::vector<std::string>{plat::IndString(2073, 40), "Sales One" + login,
                                                    plat::IndString(128, 5) + login, "Field Rep", "-",
                                                    "Edit Salespeople\u2026"}));
  struct Case {
    const char* what;
    unsigned long shown;
    short item;
    // What the field must answer after showing `shown`. For 77 the menu falls back to item 1, yet
    // 77 is still answered, so saving a record whose salesperson is unknown here does not wipe the
    // number.
    unsigned long collected;
  };
  const Case cases[] = {
      {"a names-only user", fieldRep, 4, fieldRep},
      {"a login user", kSalesOne, 2, kSalesOne},
      {"no such user: none shown, the number kept", 77, 1, 77},
      {"a deleted user: none shown, the number kept", kGone, 1, kGone},
      {"none", 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    field->DisplayData(c.shown);
    EXPECT_EQ(Shown(field), c.item);
    EXPECT_EQ(field->CollectDataNum(), c.collected);
  }
  EXPECT_EQ(heard.changes, 0) << "showing is no choice";

  // The user chooses: the number of the listed user, then none.
  Choose(field, 4);
  EXPECT_EQ(field->CollectDataNum(), fieldRep);
  // Item 1 is also what an unknown number shows, but here the user picked it, so the answer is 0
  // and no earlier number is kept.
  Choose(field, 1);
  EXPECT_EQ(field->CollectDataNum(), 0u);
  EXPECT_EQ(heard.changes, 2);

  // The me button picks the local user.
  field->SetChanged(false);
  field->DoCommand(kCmdSalespersonMe);
  EXPECT_EQ(field->CollectDataNum(), kSalesOne);
  EXPECT_EQ(Shown(field), 2);
  EXPECT_EQ(heard.changes, 3);
  EXPECT_TRUE(field->GetChanged());
}

TEST_F(SalespeopleTest, TheFieldIsLaidOutWithItsButtonPopupAndTitle) {
  CDLOGExtraDir dir(kFormDialog, 0);
  auto* field = new CSalespersonField(dir.GetWindow(), 220, 10, 10);
  // Measures a pane by its own frame, so the sizes compared are independent of where the pane sits
  // in the field.
  auto size = [](CPane* pane) {
    LongRect r;
    pane->GetFrame(&r);
    return std::pair<long, long>{r.right - r.left, r.bottom - r.top};
  };
  EXPECT_EQ(size(field), (std::pair<long, long>{GUIScaleSize(220), GUIScaleSize(33)}));
  ASSERT_NE(field->GetMeButton(), nullptr);
  EXPECT_EQ(size(field->GetMeButton()), (std::pair<long, long>{GUIScaleSize(21), GUIScaleSize(21)}));
  // The popup gives up 23 units of the field's width, 2 more than the button's 21. The subtraction
  // is done before scaling, so at other scales rounding cannot make the expected width drift from
  // the field's own.
  EXPECT_EQ(size(field->GetPopup()), (std::pair<long, long>{GUIScaleSize(220 - 23), GUIScaleSize(16)}));
  field->HideTitleAndButton();
  EXPECT_EQ(field->GetMeButton(), nullptr);
  EXPECT_EQ(field->GetTitle(), nullptr);
  // Starts at -1 so that the zeros expected below must have been written by GetEnclPosition. With
  // the title and button gone, the popup moves to the field's top left corner.
  long h = -1, v = -1;
  field->GetPopup()->GetEnclPosition(&h, &v);
  EXPECT_EQ(h, 0);
  EXPECT_EQ(v, 0);
}

TEST_F(SalespeopleTest, TheEditorItemRunsTheEditorAndLeavesThePreviousChoice) {
  CDLOGExtraDir dir(kFormDialog, 0);
  auto* field = new CSalespersonField(dir.GetWindow(), 220, 10, 10);
  Broadcasts heard;
  heard.DependUpon(field);
  field->DisplayData(kUnnamed);
  bool editorShown = false;
  // Queued before the choice is made, because the editor opens and closes within Choose. The
  // table's item number is what tells the editor from some other window.
  user.steps.push_back([&](CWindow* w) {
    editorShown = w && w->FindViewByID(CEditSalesPeople::kTableItem);
    ClickItem(w, 1);  // Done
  });
  // The editor item is the last one, so its number is taken from the menu's length and stays right
  // when users are added.
  Choose(field, short(field->GetPopup()->GetMenu()->GetNumItems()));
  EXPECT_TRUE(user.steps.empty());
  // The steps hold references to this test's locals, so one that never ran must not be left in the
  // queue after the test returns.
  user.steps.clear();
  EXPECT_TRUE(editorShown);
  // Item 3 is the user shown before. The check mark must return from the editor item to it, and no
  // change is broadcast since the salesperson stayed the same.
  EXPECT_EQ(Shown(field), 3);
  EXPECT_EQ(field->CollectDataNum(), kUnnamed);
  EXPECT_EQ(heard.changes, 0);
}

TEST_F(SalespeopleTest, TheEditorAddsRenamesAndDeletesNamesOnlySalespeopleButNoLoginUser) {
  CEditSalesPeople editor(nullptr);
  CEditSaleTable* table = editor.GetTable();
  CWindow* w = editor.GetWindow();
  auto active = [&](short item) { return w->FindViewByID(item)->IsActive(); };
  // The steps only gather what they see into these variables. The comparisons wait until the
  // editor has closed, so a failed one cannot leave the dialog waiting for input.
  std::vector<std::string> rows, afterAdd, afterRename, afterDelete;
  std::vector<bool> buttonsAtFirst, buttonsOnRep, buttonsOnUnnamed, buttonsOnSalesOne;
  std::string offered;
  auto buttons = [&] { return std::vector<bool>{active(CEditSalesPeople::kRenameItem), active(CEditSalesPeople::kDeleteItem)}; };
  // Each step acts once and leaves the outcome to the next one: here the buttons are read with
  // nothing selected, then Add is clicked, and the name is typed in the step after.
  user.steps.push_back([&](CWindow*) {
    buttonsAtFirst = buttons();
    for (short r = 0; r < 2; ++r) rows.push_back(table->GetCellText(TableCell{r, 0}, 400));
    ClickItem(w, 3);  // Add…
  });
  user.steps.push_back([&](CWindow*) {
    PostText("Field Rep");
    PostReturn();
  });
  user.steps.push_back([&](CWindow*) {
    // Read while the editor is still open, so a new name must be in the file at once and not only
    // after Done. The rename and the deletion are checked the same way.
    afterAdd = Stored();
    ClickRow(table, 2);
  });
  user.steps.push_back([&](CWindow*) {
    buttonsOnRep = buttons();
    ClickItem(w, CEditSalesPeople::kRenameItem);
  });
  // `ask` is the window asking for the name, not the editor's `w`, so the offered text is read
  // from `ask`.
  user.steps.push_back([&](CWindow* ask) {
    offered = Text(ask, 4);
    PostText("Road Rep");  // the offered name is selected: typing replaces it
    PostReturn();
  });
  user.steps.push_back([&](CWindow*) {
    afterRename = Stored();
    ClickRow(table, 2);
  });
  user.steps.push_back([&](CWindow*) { ClickItem(w, CEditSalesPeople::kDeleteItem); });
  user.steps.push_back([&](CWindow*) {
    afterDelete = Stored();
    ClickRow(table, 1);
  });
  user.steps.push_back([&](CWindow*) {
    buttonsOnUnnamed = buttons();
    ClickRow(table, 0);
  });
  user.steps.push_back([&](CWindow*) {
    buttonsOnSalesOne = buttons();
    // Edit › Clear reaches the editor while its Delete is inactive.
    editor.DoCommand(CEditSalesPeople::kCmdDelete);
    ClickItem(w, 1);  // Done
  });
  EXPECT_EQ(editor.Run(), cmdOK);
  EXPECT_TRUE(user.steps.empty());
  user.steps.clear();
  const std::string unnamed = plat::IndString(128, 5);
  // A row shows the name, the login suffix, a space and the user number, so Sales One's row ends
  // in " 5".
  EXPECT_EQ(rows, (std::vector<std::string>{"Sales One" + plat::IndString(2073, 82) + " 5",
                                            unnamed + plat::IndString(2073, 82) + " 9"}));
  EXPECT_EQ(buttonsAtFirst, (std::vector<bool>{false, false}));
  EXPECT_EQ(afterAdd, (std::vector<std::string>{"Sales One", unnamed, "Field Rep"}));
  EXPECT_EQ(buttonsOnRep, (std::vector<bool>{true, true}));
  EXPECT_EQ(offered, "Field Rep");
  EXPECT_EQ(afterRename, (std::vector<std::string>{"Sales One", unnamed, "Road Rep"}));
  EXPECT_EQ(afterDelete, (std::vector<std::string>{"Sales One", unnamed}));
  EXPECT_EQ(buttonsOnUnnamed, (std::vector<bool>{true, true}));
  // Sales One can be renamed but not deleted, while the row above it in these checks, user 9,
  // allows both. The command sent past the inactive button must respect the same limit.
  EXPECT_EQ(buttonsOnSalesOne, (std::vector<bool>{true, false}));
  EXPECT_EQ(Stored(), (std::vector<std::string>{"Sales One", unnamed})) << "Clear deleted no login user";
}

TEST_F(SalespeopleTest, WithoutTheDeleteRightTheEditorDeletesNobody) {
  props->Users()->AddCustomUser("Field Rep");
  // As the administrator sets them; the user is no administrator then.
  ASSERT_TRUE(props->Privileges()->SetUserPrivs(1004, kRightSee | kRightChange, kSalesOne));
  // SetUp made the user an administrator. That is taken back here so the rights just set, to see
  // and to change but not to delete, are the ones that count.
  props->Privileges()->SetAdministrator(false);
  CEditSalesPeople editor(nullptr);
  // Row 2, counted from 0, is Field Rep, after the two login users. A names-only user is chosen
  // because the previous test shows that one can be deleted when the right is there.
  editor.GetTable()->SelectCell({2, 0}, false, true);
  bool told = false;
  user.steps.push_back([&](CWindow* alert) {
    told = alert != nullptr;
    PostReturn();
  });
  // The refusal may leave DoCommand as an exception or by a plain return, and either is accepted.
  // What matters is the alert and the file, where all three live users must remain.
  try {
    editor.DoCommand(CEditSalesPeople::kCmdDelete);
  } catch (const CException&) {
  }
  EXPECT_TRUE(told) << "the user is told";
  user.steps.clear();
  EXPECT_EQ(Stored().size(), 3u);
}

}  // namespace salespeople_test
}  // namespace contactswindowtest
