// The administration page driven by the office's administrator: the users
// and the two kinds of shared files in their tables (after a scan of the
// office folders when none ran yet), item 8 following the table shown, the
// privilege dialogs opened for the selected user or file and storing at
// once whatever becomes of the window, and the change-log switch stored on
// OK only.

#include "prefs/window/PrefPrivPage.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/CKeelixApp.h"
#include "app/office/OfficeFolderScan.h"
#include "documents/office/CPropsDoc.h"
#include "documents/office/CUser.h"
#include "documents/office/PropsIds.h"
#include "documents/privileges/CFilePrivDlog.h"
#include "documents/privileges/CFilePrivTable.h"
#include "documents/privileges/CFilePrivUsers.h"
#include "documents/privileges/CUserPrivDlog.h"
#include "documents/privileges/CUserPrivTable.h"
#include "framework/app/CApplication.h"
#include "framework/core/CBureaucrat.h"
#include "framework/views/CScrollPane.h"
#include "documents/office/CPropsUserList.h"
#include "framework/views/CControl.h"
#include "ui/dialogs/StandardDialogs.h"
#include "platform/resources/Resources.h"
#include "platform/dialogs/Alerts.h"
#include "tests/prefs/window/PrefWindowFixture.h"
#include "tests/util/files/OfficeScanFixture.h"
#include "ui/dialogs/CChooseDir.h"
#include "util/files/FileRefs.h"
#include "util/files/FileRegistries.h"
#include "util/services/OfficeApplication.h"

namespace prefwindowtest {
namespace pref_priv_page_test {

constexpr OSType kPriceListType = FourCC("PLst");
// A second type of shared file, registered beside the price lists so that a table which failed to
// filter by type would show an extra row.
constexpr OSType kCatalogueType = FourCC("CtLg");

// The application object's registries beside the running application,
// which stays the running one and keeps the target.
class Registries {
 public:
  // The keeper has to be made before the CKeelixApp, so that it holds the state from before that
  // constructor ran; Restore then puts it back. Swapping the lines would make it keep the new
  // object's state instead.
  Registries() {
    Keep kept;
    keelix = std::make_unique<CKeelixApp>();
    kept.Restore();
  }
  // The object is reset here in the body and not left to the member's own destruction, because
  // members are destroyed after the body has ended, when Restore would already have run.
  ~Registries() {
    Keep kept;
    keelix.reset();
    kept.Restore();
  }
  CKeelixApp* operator->() const { return keelix.get(); }

 private:
  using Keep = KeepRunningApplication;
  std::unique_ptr<CKeelixApp> keelix;
};

// The scan of the office folders: it records the progress message asked
// for and finds what the test put in the office, as the real one would.
class ScanningOffice : public scantest::TestOfficeApp {
 public:
  // Finds come before the flag: the registries are filled by onScan and only then are the folders
  // marked as scanned. The flag goes to whatever gKeelixApp points to, which may be null. An unset
  // onScan is tested for because calling an empty std::function throws.
  void ScanAppFolder(short message) override {
    scantest::TestOfficeApp::ScanAppFolder(message);
    if (onScan) onScan();
    if (gKeelixApp) gKeelixApp->SetFoldersScanned(true);
  }
  // What the scan is to find, set by the test before the window runs; left empty, the scan is
  // still recorded but adds nothing.
  std::function<void()> onScan;
};

// Each test queues its steps first and then calls RunWindowAt, which opens the window and plays
// them. The steps capture the test's locals by reference, so those locals must live until
// RunWindowAt returns. A click made in one step is looked at in the next one.
class PrivPageTest : public PrefWindowTest {
 protected:
  // The users are entered out of order, 7 before kMe before 3, so that the table's sorting by
  // number shows. The rows the tests click follow from that order: row 0 is Cid, row 1 is Ann, row
  // 2 is Bea. Adding a user here shifts those rows.
  void SetUp() override {
    PrefWindowTest::SetUp();
    props->Privileges()->SetAdministrator(true);
    CPropsUserList* users = props->Users();
    users->RefreshUser(7, "Bea");
    users->RefreshUser(prefstest::kMe, "Ann");
    users->RefreshUser(3, "Cid");
    users->RefreshUser(9, "Dee");
    // Dee is entered and then deleted, and the walk-in is a name without a user's record: two
    // entries of the list that the page must leave out.
    ASSERT_TRUE(users->DeleteUser(9));
    users->AddCustomUser("Walk-in");
    SetOfficeApplication(&office);
  }
  // The global pointer is cleared before the fixture's members go, since it points at the member
  // office.
  void TearDown() override {
    SetOfficeApplication(nullptr);
    PrefWindowTest::TearDown();
  }

  // A shared data file of the office (made once), and its reference.
  FileRef DataFile(const std::string& name) {
    // A name used twice gives a reference to the file already there, so registering it again does
    // not create it over.
    if (!std::filesystem::exists(folder / name)) NewFile(name, {"r1"});
    FileRef ref;
    FSSpec2FileRef(Spec(name), &ref);
    return ref;
  }
  void AddGroupFile(const std::string& name) {
    FileRef ref = DataFile(name);
    app->GetGroupFiles()->Add(&ref);
  }
  void AddTypedFile(const std::string& name, OSType type) {
    UsefulFileEntry entry;
    entry.ref = DataFile(name);
    entry.type = type;
    app->GetUsefulFiles()->Add(&entry);
  }

  // Null while no window is open or while another page is the current one. The steps ask for it
  // afresh, because the page does not exist yet when they are queued.
  static CPrefPrivPane* Page() {
    return Window() ? dynamic_cast<CPrefPrivPane*>(Window()->GetCurrentPane()) : nullptr;
  }
  // The text of column 0 from top to bottom; a null table gives an empty list.
  static std::vector<std::string> Rows(CTable* table) {
    std::vector<std::string> rows;
    for (short row = 0; table && row < table->GetRowCount(); ++row) rows.push_back(table->GetCellText({row, 0}, 0));
    return rows;
  }
  static void ClickRow(CTable* table, short row) { ClickAt(uitest::Centre(uitest::CellOnScreen(table, {row, 0}))); }
  // Also false when the page has no such item, so a true result proves both that it exists and
  // that it is active.
  static bool EditActive() { return PageItem(kPrivPageEditItem) && PageItem(kPrivPageEditItem)->IsActive(); }
  // The question goes to the scroll pane around the table, not to the table itself.
  static bool Shown(CTable* table) { return table->GetScrollPane()->IsVisible(); }
  // The title is a Pascal string: byte 0 holds the length and the text starts at byte 1 without a
  // closing zero. For “Bea” alone, t[0] would count the bytes of that name and its quotes.
  static std::string Title(CWindow* w) {
    Str255 t;
    w->GetTitle(t);
    return std::string(reinterpret_cast<const char*>(t + 1), t[0]);
  }
  // The box of a privilege dialog's cell, where the user clicks it.
  template <class Table>
  static void ClickBox(Table* table, TableCell cell) {
    // The point lies near the cell's top left corner, not in its centre as in ClickRow, because
    // the box takes up only part of the cell. A cell with top 40 and left 100 is clicked at 47
    // down and 105 across; Point takes the vertical value first.
    const Rect r = uitest::CellOnScreen(table, cell);
    ClickAt(Point{short(r.top + 7), short(r.left + 5)});
  }
  static void ClickDialogButton(CWindow* w, short item) {
    ClickView(w ? w->FindViewByID(item) : nullptr);
  }
  // For steps that work on the page and do not need the front window. The step is copied into the
  // queued function, as it runs long after this call has returned.
  void Then(std::function<void()> step) {
    user.steps.push_back([step](CWindow*) { step(); });
  }
  // For steps that need the window in front, such as a privilege dialog opened by the step before.
  void ThenFront(std::function<void(CWindow*)> step) { user.steps.push_back(std::move(step)); }

  Registries app;
  ScanningOffice office;
};

TEST_F(PrivPageTest, TheTablesListTheRealUsersAndTheRegisteredFilesAfterAScanWhenNoneRanYet) {
  // Group files and price lists are registered in turns with a catalogue between them, so the
  // expected rows show both the filtering and the kept order: North, South in one table, Trade,
  // Retail in the other, Spring in neither.
  auto office_files = [this] {
    AddGroupFile("North");
    AddTypedFile("Trade", kPriceListType);
    AddTypedFile("Spring", kCatalogueType);
    AddGroupFile("South");
    AddTypedFile("Retail", kPriceListType);
  };
  struct Case {
    const char* what;
    bool scannedBefore;
    // The scans the page is expected to ask for: a single one for first use, or none.
    std::vector<short> scans;
  };
  const Case cases[] = {
      {"the folders not scanned in this run", false, {office::kScanFirstUse}},
      {"the folders scanned before", true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The registries belong to the fixture and outlast a case, so without this the second case
    // would list the first one's files as well.
    app->GetGroupFiles()->DeleteItems();
    app->GetUsefulFiles()->DeleteItems();
    app->SetFoldersScanned(c.scannedBefore);
    office.scans.clear();
    office.onScan = nullptr;
    // With a scan still to come the files are registered from inside it, so rows in the tables
    // prove that the scan ran before they were filled.
    if (c.scannedBefore)
      office_files();
    else
      office.onScan = office_files;
    std::vector<std::string> users, groups, priceLists;
    // Each flag starts as the opposite of what is expected below, so a step that never ran cannot
    // pass unnoticed.
    bool editActive = true, usersShown = false, groupsShown = true, priceListsShown = true;
    WhenDrawn([&] {
      CPrefPrivPane* page = Page();
      ASSERT_NE(page, nullptr);
      EXPECT_EQ(page->GetCurrentTable(), page->GetUserTable());
      users = Rows(page->GetUserTable());
      groups = Rows(page->GetGroupFileTable());
      priceLists = Rows(page->GetPriceListTable());
      editActive = EditActive();
      usersShown = Shown(page->GetUserTable());
      groupsShown = Shown(page->GetGroupFileTable());
      priceListsShown = Shown(page->GetPriceListTable());
      if (!c.scannedBefore) SaveWindowPNG("administration-page.png");
      PressCancel();
    });
    RunWindowAt(kPrefPrivPage);
    EXPECT_EQ(office.scans, c.scans);
    EXPECT_EQ(users, (std::vector<std::string>{"Cid", "Ann", "Bea"}))
        << "by number; neither the deleted user nor the names-only one";
    EXPECT_EQ(groups, (std::vector<std::string>{"North", "South"}));
    EXPECT_EQ(priceLists, (std::vector<std::string>{"Trade", "Retail"})) << "only the price lists, in registry order";
    EXPECT_FALSE(editActive) << "nothing selected";
    EXPECT_TRUE(usersShown);
    EXPECT_FALSE(groupsShown);
    EXPECT_FALSE(priceListsShown);
  }
}

TEST_F(PrivPageTest, ItemEightFollowsTheShownTableAndEachTableKeepsItsSelection) {
  AddGroupFile("North");
  AddTypedFile("Trade", kPriceListType);
  AddTypedFile("Retail", kPriceListType);
  app->SetFoldersScanned(true);
  std::vector<std::string> seen;
  // Called at the start of a step, before its own click, so it records what the previous step's
  // click led to. The table is told by comparing pointers with the page's three tables.
  auto note = [&](const std::string& what) {
    CPrefPrivPane* page = Page();
    CSelectTable* shown = page->GetCurrentTable();
    const std::string table = shown == page->GetUserTable()        ? "users"
                              : shown == page->GetGroupFileTable() ? "groups"
                                                                   : "price lists";
    EXPECT_TRUE(Shown(shown)) << what;
    seen.push_back(what + ": " + table + (EditActive() ? ", 8 active" : ", 8 inactive"));
  };
  Then([&] {
    note("opened");
    ClickRow(Page()->GetUserTable(), 2);
  });
  Then([&] {
    note("Bea selected");
    ClickPageItem(kPrivPagePriceListsRadio);
  });
  Then([&] {
    note("radio 7");
    ClickRow(Page()->GetPriceListTable(), 1);
  });
  WhenDrawn([&] {
    note("Retail selected");
    SaveWindowPNG("administration-page-price-lists.png");
    ClickPageItem(kPrivPageGroupsRadio);
  });
  Then([&] {
    note("radio 6");
    ClickPageItem(kPrivPageUsersRadio);
  });
  Then([&] {
    note("radio 5");
    ClickPageItem(kPrivPagePriceListsRadio);
  });
  Then([&] {
    note("radio 7 again");
    // The user table is hidden at this point, yet it must still hold the selection made in the
    // first step.
    EXPECT_EQ(Page()->GetUserTable()->GetSelectedUser()->GetUserNum(), 7u);
    // The search starts at the first cell and writes the selected one back; row 1 is Retail,
    // clicked before two changes of table.
    TableCell cell{0, 0};
    EXPECT_TRUE(Page()->GetPriceListTable()->GetSelect(true, &cell));
    EXPECT_EQ(cell.v, 1);
    PressCancel();
  });
  RunWindowAt(kPrefPrivPage);
  // Item 8 depends on the selection of the table shown, not on any selection: the group table
  // makes it inactive although Bea and Retail are both selected, and going back makes it active
  // without a new click.
  EXPECT_EQ(seen, (std::vector<std::string>{
                      "opened: users, 8 inactive",
                      "Bea selected: users, 8 active",
                      "radio 7: price lists, 8 inactive",
                      "Retail selected: price lists, 8 active",
                      "radio 6: groups, 8 inactive",
                      "radio 5: users, 8 active",
                      "radio 7 again: price lists, 8 active",
                  }));
}

TEST_F(PrivPageTest, WithoutGroupFilesTheGroupTableIsEmptyAndItemEightStaysInactive) {
  app->SetFoldersScanned(true);
  // Both start opposite to the expected result, so they fail if the last step is not reached.
  bool empty = false, active = true;
  Then([&] { ClickPageItem(kPrivPageGroupsRadio); });
  // The click lands in a table without rows and must not produce a selection that would activate
  // item 8.
  Then([&] { ClickView(Page()->GetGroupFileTable()); });
  Then([&] {
    empty = Page()->GetGroupFileTable()->GetRowCount() == 0;
    active = EditActive();
    PressCancel();
  });
  RunWindowAt(kPrefPrivPage);
  EXPECT_TRUE(empty);
  EXPECT_FALSE(active);
}

// Each dialog takes three steps: item 8 opens it, the next step checks and clicks a box, and
// another presses button 1, after which the page's own steps go on. The window itself is then
// cancelled, to tell the dialogs' storing from the window's.
TEST_F(PrivPageTest, ThePrivilegeDialogsEditTheSelectedUserAndFileAndStoreAtOnce) {
  AddGroupFile("North");
  AddTypedFile("Trade", kPriceListType);
  AddTypedFile("Retail", kPriceListType);
  app->SetFoldersScanned(true);
  // Bea must start with every right, or the missing one at the end would not prove that the click
  // took it.
  ASSERT_EQ(props->Privileges()->GetUserPriv(1001, 7), kRightsAll);
  std::string userDialogTitle, fileDialogTitle;
  Then([&] { ClickRow(Page()->GetUserTable(), 2); });
  Then([&] { ClickPageItem(kPrivPageEditItem); });
  ThenFront([&](CWindow* front) {
    // The window's director tells which dialog was opened; a null front window gives a null dialog
    // and fails with the message.
    auto* dialog = front ? dynamic_cast<CUserPrivDlog*>(front->GetDirector()) : nullptr;
    ASSERT_NE(dialog, nullptr) << "the user's privileges";
    userDialogTitle = Title(front);
    ClickBox(dialog->GetTable(), {1, 3});  // delete off on 1001
  });
  ThenFront([&](CWindow* front) { ClickDialogButton(front, 1); });
  Then([&] { ClickPageItem(kPrivPagePriceListsRadio); });
  Then([&] { ClickRow(Page()->GetPriceListTable(), 1); });
  Then([&] { ClickPageItem(kPrivPageEditItem); });
  ThenFront([&](CWindow* front) {
    auto* dialog = front ? dynamic_cast<CFilePrivDlog*>(front->GetDirector()) : nullptr;
    ASSERT_NE(dialog, nullptr) << "the file's rights";
    fileDialogTitle = Title(front);
    EXPECT_EQ(dialog->GetFileType(), kPriceListType);
    ClickBox(dialog->GetTable(), {0, 1});  // the first user's see box
  });
  ThenFront([&](CWindow* front) { ClickDialogButton(front, 1); });
  Then([&] { PressCancel(); });
  EXPECT_FALSE(RunWindowAt(kPrefPrivPage));

  EXPECT_EQ(userDialogTitle, "Privileges of “Bea”");
  EXPECT_EQ(fileDialogTitle, "Privileges of “Retail”");
  // Read from reopened properties and not from props, whose objects in memory would show the
  // change even if nothing had been written. All rights less delete leaves see and change.
  EXPECT_EQ(ReopenProps()->Privileges()->GetUserPriv(1001, 7), kRightSee | kRightChange)
      << "stored although the window was cancelled";
  // The rights are read back from the price list's own file. One click on Cid's see box must leave
  // him with 0, so taking away see takes the other rights along, while Bea's entry stays full.
  CFilePrivUsers rights;
  ASSERT_TRUE(Open("Retail")->Read1Object(&rights));
  struct Want {
    unsigned long user;
    unsigned char rights;
  };
  for (const Want& w : {Want{3, 0}, Want{7, kRightsAll}}) {
    const FilePrivEntry* entry = rights.Find(w.user);
    ASSERT_NE(entry, nullptr) << "user " << w.user;
    EXPECT_EQ(entry->rights, w.rights) << "user " << w.user << ": Cid lost every right, Bea kept hers";
  }
  // No rights object can be read from a file whose dialog was never opened, so the false result
  // shows that nothing was written to Trade.
  CFilePrivUsers none;
  EXPECT_FALSE(Open("Trade")->Read1Object(&none)) << "the other price list untouched";
}

// The sequence turns on how many administrators there are. Ann is the sole one, so unchecking her
// is refused; Bea is then checked, which makes two; now the same click on Ann goes through.
TEST_F(PrivPageTest, TheAdministratorBoxGivesTheBitAtOnceAndNeverTakesTheLastAdministratorsOwn) {
  app->SetFoldersScanned(true);
  // The alert as the platform records it, not as a window in front.
  plat::RemoveResource(FourCC("DLOG"), kAlertDLOG);
  CPropsUserList* users = props->Users();
  users->SetLocalUser(prefstest::kMe);
  // The installation's setting names the first administrator.
  ASSERT_TRUE(props->Privileges()->SetUserAdministrator(prefstest::kMe, true));
  ASSERT_TRUE(props->IsMasterUser());
  // Alerts are counted from here, as the record may already hold some from before.
  const std::size_t alertsBefore = plat::AlertsShown().size();
  std::vector<std::string> seen;
  auto note = [&](const std::string& what) {
    auto* box = dynamic_cast<CControl*>(PageItem(kPrivPageAdministratorItem));
    ASSERT_NE(box, nullptr);
    // A hidden box is noted without its value, but the inactive mark is added whatever the
    // visibility. The last entry is a bare “hidden”, so the box is expected to be hidden and not
    // deactivated.
    seen.push_back(what + ": " + (!box->IsVisible() ? "hidden" : box->GetValue() ? "checked" : "unchecked") +
                   (box->IsActive() ? "" : ", inactive"));
  };
  Then([&] {
    note("opened");
    ClickRow(Page()->GetUserTable(), 1);
  });
  Then([&] {
    note("Ann");
    ClickPageItem(kPrivPageAdministratorItem);
  });
  Then([&] {
    note("Ann, the last administrator, unchecked");
    ClickRow(Page()->GetUserTable(), 2);
  });
  Then([&] {
    note("Bea");
    ClickPageItem(kPrivPageAdministratorItem);
  });
  Then([&] {
    note("Bea checked");
    ClickRow(Page()->GetUserTable(), 1);
  });
  Then([&] { ClickPageItem(kPrivPageAdministratorItem); });
  Then([&] {
    note("Ann unchecked");
    ClickPageItem(kPrivPageGroupsRadio);
  });
  Then([&] {
    note("group files shown");
    PressCancel();
  });
  RunWindowAt(kPrefPrivPage);
  EXPECT_EQ(seen, (std::vector<std::string>{
                      "opened: unchecked, inactive",
                      "Ann: checked",
                      "Ann, the last administrator, unchecked: checked",
                      "Bea: unchecked",
                      "Bea checked: checked",
                      "Ann unchecked: unchecked",
                      "group files shown: hidden",
                  }));
  const std::vector<plat::AlertShown> shown = plat::AlertsShown();
  // Exactly one more: Ann's first unchecking gives the alert, and her second, with Bea as
  // administrator, must give none.
  ASSERT_EQ(shown.size(), alertsBefore + 1) << "the refusal is told, once";
  EXPECT_NE(shown.back().params[0].find("“Ann”"), std::string::npos) << shown.back().params[0];
  auto reopened = ReopenProps();
  EXPECT_TRUE(reopened->Users()->GetUserBySN(7)->GetAttr(kUserAttrAdministrator)) << "stored at once";
  EXPECT_FALSE(reopened->Users()->GetUserBySN(prefstest::kMe)->GetAttr(kUserAttrAdministrator));
}

// Reloading replaces the user objects behind an open page, so the table and its selection have to
// hold by user number and not by object. The selection made before the reload must still lead item
// 8 to user 7.
TEST_F(PrivPageTest, UsersAnotherProgramChangedMeanwhileStayInTheTable) {
  app->SetFoldersScanned(true);
  std::vector<std::string> after;
  unsigned long edited = 0;
  Then([&] { ClickRow(Page()->GetUserTable(), 2); });
  Then([&] {
    // Bea starts her program, which writes her record; the idle pass here
    // takes it in, in a user object of its own.
    OpenProps(kPropsName)->Users()->RefreshUser(7, "Bea");
    // Fetched before the reload and afterwards only compared, not dereferenced, since the object
    // it points to has been replaced by then.
    CUser* old = props->Users()->GetUserBySN(7);
    props->LoadChangedObjects();
    EXPECT_NE(props->Users()->GetUserBySN(7), old) << "the file's user objects were replaced";
    // Asks for a new drawing, which the next step waits for before it reads the rows.
    Page()->GetUserTable()->Refresh();
  });
  WhenDrawn([&] {
    after = Rows(Page()->GetUserTable());
    ClickPageItem(kPrivPageEditItem);
  });
  ThenFront([&](CWindow* front) {
    auto* dialog = front ? dynamic_cast<CUserPrivDlog*>(front->GetDirector()) : nullptr;
    ASSERT_NE(dialog, nullptr);
    ClickBox(dialog->GetTable(), {1, 3});
  });
  ThenFront([&](CWindow* front) { ClickDialogButton(front, 1); });
  Then([&] {
    // Asked after the dialog has closed, so the selection is seen to survive both the reload and
    // the editing.
    edited = Page()->GetUserTable()->GetSelectedUser()->GetUserNum();
    PressCancel();
  });
  RunWindowAt(kPrefPrivPage);
  EXPECT_EQ(after, (std::vector<std::string>{"Cid", "Ann", "Bea"}));
  EXPECT_EQ(edited, 7u);
  EXPECT_EQ(ReopenProps()->Privileges()->GetUserPriv(1001, 7), kRightSee | kRightChange);
}

// Three runs of the window: a click that is cancelled must leave the stored attribute off, the
// same click with OK must turn it on, and a third run looks at what the page then shows.
TEST_F(PrivPageTest, TheLogSwitchIsStoredOnOKOnly) {
  app->SetFoldersScanned(true);
  ASSERT_FALSE(props->GetPropAttr(kPrivPageLogAttr));
  Then([&] { ClickPageItem(kPrivPageLogItem); });
  Then([&] { PressCancel(); });
  RunWindowAt(kPrefPrivPage);
  EXPECT_FALSE(ReopenProps()->GetPropAttr(kPrivPageLogAttr));

  Then([&] { ClickPageItem(kPrivPageLogItem); });
  Then([&] { PressOK(); });
  EXPECT_TRUE(RunWindowAt(kPrefPrivPage));
  EXPECT_TRUE(ReopenProps()->GetPropAttr(kPrivPageLogAttr));

  // Starts at -1, which is neither of the box's two values, so a step that never ran is not taken
  // for an unchecked box.
  short shown = -1;
  Then([&] {
    shown = dynamic_cast<CControl*>(PageItem(kPrivPageLogItem))->GetValue();
    PressCancel();
  });
  RunWindowAt(kPrefPrivPage);
  EXPECT_EQ(shown, 1);
}

TEST_F(PrivPageTest, TheChangeLogsButtonListsTheLogsInTheirOwnDialog) {
  app->SetFoldersScanned(true);
  std::string title;
  bool listed = false;
  Then([&] { ClickPageItem(9); });
  ThenFront([&](CWindow* front) {
    ASSERT_NE(front, nullptr);
    title = Title(front);
    // The director's class proves which dialog came up, while the title is compared with the
    // resource text and not with a literal, so rewording that text does not break the test.
    listed = dynamic_cast<CChooseDir*>(front->GetDirector()) != nullptr;
    ClickDialogButton(front, 1);
  });
  Then([&] { PressCancel(); });
  RunWindowAt(kPrefPrivPage);
  EXPECT_TRUE(listed);
  EXPECT_EQ(title, ListText(2006, 68));
}

}  // namespace pref_priv_page_test
}  // namespace prefwindowtest
