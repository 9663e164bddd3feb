// The contact windows' dialogs that customer lists ask, driven by clicks:
// the choice of a salesperson, where customers are saved, and a new
// contact group made on disk and registered.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/CKeelixApp.h"
#include "contacts/CChangeSalesperson.h"
#include "contacts/CCustListPane.h"
#include "contacts/ContactForms.h"
#include "contacts/records/CCustHandle.h"
#include "contacts/records/CCustomerDoc.h"
#include "contacts/records/CustListForms.h"
#include "contacts/records/CustListTable.h"
#include "contacts/records/CCustomerList.h"
#include "prefs/CLocale.h"
#include "prefs/CUserPrefs.h"
#include "contacts/records/CContactCollection.h"
#include "tests/platform/files/FileSizeLimit.h"
#include "store/objects/CObjectList.h"
#include "contacts/CSaveWhere.h"
#include "contacts/records/CCustInfo.h"
#include "contacts/records/CCustomer.h"
#include "contacts/records/ContactRecords.h"
#include "documents/office/CPropsDoc.h"
#include "documents/office/CUser.h"
#include "framework/core/CException.h"
#include "framework/core/Failures.h"
#include "framework/views/CControl.h"
#include "framework/views/CScrollPane.h"
#include "framework/windows/CWindow.h"
#include "platform/dialogs/StandardFile.h"
#include "platform/files/Files.h"
#include "platform/text/Utf8.h"
#include "prefs/PrefsRegistration.h"
#include "tests/ui/dialogs/ScreenPoints.h"
#include "tests/ui/dialogs/StandardDialogsFixture.h"
#include "ui/controls/CBroadcastPop.h"
#include "ui/controls/CPopupMenu.h"
#include "util/files/FileRefs.h"
#include "util/files/FileRegistries.h"

namespace uitest {
namespace contact_forms_test {

namespace fs = std::filesystem;

// The numbers are unlike the users' list positions (1 to 3), so a dialog that returned a login
// number in place of a position would show up.
constexpr unsigned long kAnn = 7;
constexpr unsigned long kBob = 8;
// Too large for a signed 32-bit number (at most 2147483647) but within an unsigned one, so the
// user numbers have to stay unsigned on their way through. The salesperson dialog lists this user
// without a login.
constexpr unsigned long kCarl = 4000000001UL;  // known by name only

// Common ground for the contact dialogs: a temporary folder on disk, an application holding the
// file registries, and three users. A test queues steps in user.steps, one for each stage of a
// dialog, then calls the function that runs the dialog. The steps click and read the window, and
// an empty queue afterwards proves that each stage came up.
class ContactFormsTest : public StandardDialogsTest {
 protected:
  void SetUp() override {
    StandardDialogsTest::SetUp();
    for (const char* file : {"/resources/contactdialogs.json", "/resources/officefiles.json",
                             "/resources/application.json", "/resources/store.json", "/resources/savewhere.json"})
      ASSERT_EQ(plat::LoadResourceFile(std::string(VQ_SOURCE_DIR) + file), plat::noErr);
    // mkdtemp overwrites the six X's in place, so it needs a writable string, and root can be
    // taken from it only after the call.
    std::string pattern = (fs::temp_directory_path() / "vq-contactforms-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root = pattern;
    fs::create_directories(root / "home");
    RegisterBusinessRecords();
    RegisterPrefsClasses();
    keelix = std::make_unique<CKeelixApp>();
    // The dialogs run in the test's application; the office's own holds
    // the registries and the properties file.
    gApplication = app.get();
    keelix->SetHomeFolder(root / "home");
    // The signature is a global shared with other tests, so the old value is kept here for
    // TearDown to put back.
    signature = gSignature;
    gSignature = kCustCreator;
    props = std::make_unique<CPropsDoc>();
    // The order of appending matters: Ann, Bob and Carl become table rows 0, 1 and 2, and list
    // positions 1, 2 and 3.
    for (auto [number, name] : {std::pair{kAnn, "Ann"}, std::pair{kBob, "Bob"}, std::pair{kCarl, "Carl"}}) {
      auto* user = new CUser(props->Users(), number);
      user->SetName(name);
      props->Users()->GetUserList()->Append(user);
    }
    props->Users()->SetLocalUser(kAnn);
    // The application gets a plain pointer while the fixture keeps ownership, so TearDown takes it
    // back before props is destroyed.
    keelix->SetPropsDoc(props.get());
    // The contact folder and the last chosen group are remembered in globals. They are cleared
    // both here and in TearDown, so that no test starts with another's folder or group.
    ForgetDefContactFolder();
    gLastChosenGroup.clear();
  }
  // Takes things down against the order of SetUp: the properties are detached from the application
  // before they are destroyed, and the application goes before the globals are restored. The base
  // class comes last because it owns the test's own application.
  void TearDown() override {
    ForgetDefContactFolder();
    gLastChosenGroup.clear();
    keelix->SetPropsDoc(nullptr);
    props.reset();
    keelix.reset();
    gApplication = app.get();
    gSignature = signature;
    SetUserPrefsMaker({});
    // With an error code remove_all reports a failure without throwing, so the rest of the
    // teardown still runs.
    std::error_code ec;
    fs::remove_all(root, ec);
    StandardDialogsTest::TearDown();
  }

  static void ClickItem(CWindow* w, short item) {
    // The cast gives null both for an item that doesn't exist and for one that isn't a pane, so
    // one check covers the two. ASSERT leaves this helper and not the calling step, which goes on
    // after the failure is recorded.
    auto* pane = dynamic_cast<CPane*>(w->FindViewByID(item));
    ASSERT_NE(pane, nullptr) << "item " << item;
    ClickAt(PaneCentreOnScreen(pane));
  }
  // An item that isn't in the window counts as inactive.
  static bool Active(CWindow* w, short item) {
    CView* v = w->FindViewByID(item);
    return v && v->IsActive();
  }
  static short Value(CWindow* w, short item) {
    auto* c = dynamic_cast<CControl*>(w->FindViewByID(item));
    // -1 stands for no such control, which keeps it apart from the 0 and 1 of a button that is off
    // or on.
    return c ? c->GetValue() : -1;
  }
  // The table isn't found by its own ID: it is the panorama of the scroll pane that has the item
  // number. Gives null if either is missing or of another type.
  static CEditSaleTable* SaleTable(CWindow* w) {
    auto* scroll = dynamic_cast<CScrollPane*>(w->FindViewByID(CChangeSalesperson::kTableItem));
    return scroll ? dynamic_cast<CEditSaleTable*>(scroll->GetPanorama()) : nullptr;
  }
  // Rows count from 0 here, while the index the dialog returns counts from 1.
  static void ClickRow(CWindow* w, short row) {
    CEditSaleTable* table = SaleTable(w);
    ASSERT_NE(table, nullptr);
    ClickAt(Centre(CellOnScreen(table, Point{row, 0})));
  }
  // Presses the popup, moves down its menu to `menuItem` and lets go there.
  static void ChooseFromPopup(CWindow* w, short item, short menuItem) {
    auto* pop = dynamic_cast<CBroadcastPop*>(w->FindViewByID(item));
    ASSERT_NE(pop, nullptr);
    const Point press = PaneCentreOnScreen(pop);
    // The menu must be prepared before it is measured, since the points below are worked out from
    // its items and its current selection.
    pop->Prepare();
    const Point at = pop->CalcPopupPoint(pop->GetTextStart(), 1, 0);
    plat::MenuRef menu = pop->GetMenu()->GetMacMenu();
    // A popup opens with its selected item over the control, so the frame depends on the
    // selection. Without the highlighted item here, the target would land on another row.
    const Rect frame = plat::PopUpMenuFrame(menu, at.v, at.h, pop->GetMenu()->GetHighlightSelection());
    const Point target = Centre(plat::MenuItemRect(menu, menuItem, frame));
    // The script holds the button from the press to the target and lets go there. It is laid down
    // before the mouse-down is posted, so that it is ready when the popup starts to track the
    // mouse.
    plat::ScriptMouse({{press, true}, {target, true}, {target, true}, {target, false}});
    plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseDown, .where = press});
  }
  static std::vector<std::string> PopupItems(CWindow* w) {
    std::vector<std::string> items;
    auto* pop = dynamic_cast<CBroadcastPop*>(w->FindViewByID(CSaveWhere::kGroupPopupItem));
    if (!pop) return items;
    // Menu items count from 1, so entry 0 of the result is item 1 of the menu.
    for (short i = 1; i <= pop->GetMenu()->GetNumItems(); ++i) items.push_back(pop->GetMenu()->GetItemString(i));
    return items;
  }
  static short PopupChosen(CWindow* w) {
    auto* pop = dynamic_cast<CBroadcastPop*>(w->FindViewByID(CSaveWhere::kGroupPopupItem));
    // 0 can't be mistaken for an item, because the items count from 1.
    return pop ? pop->GetMenu()->GetHighlightSelection() : 0;
  }
  // An empty group file, registered when asked.
  plat::FSSpec Group(const std::string& name, bool registered = true) {
    const fs::path path = root / name;
    // The unnamed stream is closed at the end of the statement, so the file is on disk before the
    // spec and the reference are made from its path.
    std::ofstream(path) << "";
    plat::FSSpec spec{};
    plat::PathToFSSpec(path, &spec);
    FileRef ref{};
    FSSpec2FileRef(spec, &ref);
    if (registered) keelix->GetGroupFiles()->Add(&ref);
    return spec;
  }
  // Gives the names in the registry's own order, so a test that compares the whole list also
  // checks that order.
  std::vector<std::string> RegisteredGroups() {
    std::vector<std::string> names;
    CArray* groups = keelix->GetGroupFiles();
    for (long i = 1; i <= groups->GetNumItems(); ++i) {
      FileRef ref{};
      groups->GetArrayItem(&ref, i);
      names.emplace_back(plat::PStringView(ref.name));
    }
    return names;
  }

  fs::path root;
  std::unique_ptr<CKeelixApp> keelix;
  std::unique_ptr<CPropsDoc> props;
  OSType signature = 0;
};

TEST_F(ContactFormsTest, TheSalespersonIsChosenFromTheUsersWithOKOnlyWhileOneIsChosen) {
  struct Case {
    const char* what;
    short row;  // -1: none clicked
    bool history;
    short button;
    bool accepted;
    // Position in the user list, counted from 1: row 1 (Bob) gives 2. It is compared only when the
    // dialog was accepted.
    long index;
  };
  const Case cases[] = {
      {"Bob with the history", 1, true, 1, true, 2},
      {"Carl without it", 2, false, 1, true, 3},
      {"cancelled with a user chosen", 0, true, 2, false, 0},
      {"nobody chosen", -1, false, 2, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> rows;
    // Both start as the opposite of what a good run records, so a step that didn't run can't pass
    // for a right answer.
    bool okAtFirst = true, okAfter = false;
    user.steps.push_back([&](CWindow* w) {
      okAtFirst = Active(w, 1);
      CEditSaleTable* table = SaleTable(w);
      ASSERT_NE(table, nullptr);
      for (short r = 0; r < 3; ++r) rows.push_back(table->GetCellText(TableCell{r, 0}, 300));
      if (c.row >= 0) ClickRow(w, c.row);
      if (c.history) ClickItem(w, CChangeSalesperson::kHistoryItem);
    });
    // The button has a step of its own, so that OK is looked at after the clicks of the first step
    // have taken effect.
    user.steps.push_back([&](CWindow* w) {
      okAfter = Active(w, 1);
      ClickItem(w, c.button);
    });
    long index = 0;
    // Starts as the opposite of the expected answer, so the dialog has to write it, even when
    // cancelled. For Carl it goes in as true, the box isn't clicked, and false must come out: the
    // box doesn't take its first state from the caller.
    bool history = !c.history;
    EXPECT_EQ(RunChangeSalesperson(props->Users(), &index, &history), c.accepted);
    EXPECT_FALSE(okAtFirst) << "OK waits for a user";
    EXPECT_EQ(okAfter, c.row >= 0);
    EXPECT_EQ(history, c.history);
    if (c.accepted) {
      EXPECT_EQ(index, c.index);
    }
    EXPECT_EQ(rows, (std::vector<std::string>{"Ann – login 7", "Bob – login 8", "Carl"}));
    EXPECT_TRUE(user.steps.empty());
  }
}

TEST_F(ContactFormsTest, WhereCustomersAreSaved) {
  const plat::FSSpec beta = Group("Beta-Group");
  const plat::FSSpec alpha = Group("Alpha");
  Group("Gone");
  // The file goes but its registration stays, which leaves a stale entry for the dialog to drop.
  fs::remove(root / "Gone");
  struct Case {
    const char* what;
    bool ownPreset;
    std::function<void(CWindow*)> choose;
    short button;
    // The two flags together tell the caller what was picked: ownFile for a file of its own,
    // existing for a group in the popup, and neither for a new group, which the caller has yet to
    // make.
    bool answered, ownFile, existing;
    const plat::FSSpec* group;
  };
  // Popup item 3 is Alpha, after the heading and the divider. That case starts with own files
  // preset and must end with ownFile false, so choosing from the popup also moves the choice over
  // to the group.
  const Case cases[] = {
      {"own files as preset", true, [](CWindow*) {}, 1, true, true, false, nullptr},
      {"own files clicked", false, [](CWindow* w) { ClickItem(w, CSaveWhere::kOwnFileItem); }, 1, true, true, false,
       nullptr},
      {"the group preselected", false, [](CWindow*) {}, 1, true, false, true, &beta},
      {"a group chosen in the popup", true, [](CWindow* w) { ChooseFromPopup(w, CSaveWhere::kGroupPopupItem, 3); },
       1, true, false, true, &alpha},
      {"a new group", false, [](CWindow* w) { ClickItem(w, CSaveWhere::kNewGroupItem); }, 1, true, false, false,
       nullptr},
      {"cancelled", false, [](CWindow* w) { ClickItem(w, CSaveWhere::kNewGroupItem); }, 2, false, false, false,
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Set again for each case, because an accepted group overwrites it: after the popup case it
    // would be "Alpha" and the next preselection would be item 3, not 4.
    gLastChosenGroup = "beta-group";
    std::vector<std::string> items;
    short preselected = 0;
    short ownShownOn = -1;
    user.steps.push_back([&](CWindow* w) {
      items = PopupItems(w);
      preselected = PopupChosen(w);
      ownShownOn = Value(w, CSaveWhere::kOwnFileItem);
      c.choose(w);
    });
    user.steps.push_back([&](CWindow* w) { ClickItem(w, c.button); });
    plat::FSSpec spec{};
    bool ownFile = c.ownPreset;
    // Goes in as the opposite of the expected answer, while ownFile carries the preset that the
    // dialog is to show.
    bool existing = !c.existing;
    EXPECT_EQ(SaveContactWhere(&spec, &ownFile, &existing), c.answered);
    EXPECT_EQ(items, (std::vector<std::string>{"Choose a Group File…", "-", "Alpha", "Beta_Group"}))
        << "sorted, a hyphen shown as an underscore";
    EXPECT_EQ(preselected, 4) << "the last chosen group, whatever its case";
    EXPECT_EQ(ownShownOn, c.ownPreset ? 1 : 0);
    EXPECT_TRUE(user.steps.empty());
    // After a cancel the outputs have no promised values, so they aren't compared.
    if (!c.answered) continue;
    EXPECT_EQ(ownFile, c.ownFile);
    EXPECT_EQ(existing, c.existing);
    if (c.group) {
      EXPECT_TRUE(EqualFSSpec(spec, *c.group));
      EXPECT_EQ(gLastChosenGroup, std::string(plat::PStringView(c.group->name))) << "remembered";
    }
  }
  EXPECT_EQ(RegisteredGroups(), (std::vector<std::string>{"Alpha", "Beta-Group"})) << "a group gone is forgotten";
}

TEST_F(ContactFormsTest, ANewContactGroupIsMadeInTheContactFolderAndRegistered) {
  // Cancelled: nothing made.
  plat::PushFileDialogAnswer(plat::FileDialogAnswer::Cancel());
  plat::FSSpec spec{};
  // Even a cancelled call has to set up the contact folder, which the file dialog opens on; the
  // second call below relies on that folder being there.
  EXPECT_FALSE(SaveNewContactGroup(&spec));
  EXPECT_TRUE(RegisteredGroups().empty());
  const fs::path folder = root / "home" / "Customers";
  EXPECT_TRUE(fs::is_directory(folder)) << "the contact folder is made in the home folder";

  plat::PushFileDialogAnswer(plat::FileDialogAnswer::Choose(folder / "Team"));
  ASSERT_TRUE(SaveNewContactGroup(&spec));
  EXPECT_EQ(std::string(plat::PStringView(spec.name)), "Team.cgp") << "with the group files' extension";
  ASSERT_TRUE(fs::exists(folder / "Team.cgp"));
  plat::FInfo info{};
  // The type is read back from the file on disk, since a group is known by its file type as well
  // as by its extension.
  ASSERT_EQ(plat::FSpGetFInfo(spec, &info), plat::noErr);
  EXPECT_EQ(info.fdType, kGroupFileType);
  EXPECT_EQ(RegisteredGroups(), std::vector<std::string>{"Team.cgp"});
  EXPECT_EQ(gLastChosenGroup, "Team.cgp");
  // A customer can go into it.
  auto* customer = new CCustomer(nullptr, 1, false);
  // The customer isn't deleted here, and the last argument to CCustInfo is true. OwnCustomer below
  // passes false there and deletes its customer itself.
  customer->SetName("Acme");
  CCustInfo doc(customer, kLoadMaskAll, false, true, true);
  EXPECT_TRUE(doc.DoSaveAs(&spec));
}

TEST_F(ContactFormsTest, AnotherFileOfItsOwnIsConfirmedOnceTwoHundredCustomersHaveOne) {
  // The two counts stand on either side of the limit: 200 files don't bring up the question, 201
  // do.
  for (int n : {200, 201}) {
    SCOPED_TRACE(n);
    CArray* own = keelix->GetCustomerFiles();
    // The registry is kept between the rounds, so the first adds 200 entries and the second just
    // one.
    while (own->GetNumItems() < n) {
      CustFileEntry entry;
      // A Pascal string: byte 0 is the length, byte 1 the single letter. The letters repeat after
      // 26 entries, so the parent folder number, count + 1, keeps the entries apart: entries 1 and
      // 27 are both "a", in folders 1 and 27.
      entry.ref.name[0] = 1;
      entry.ref.name[1] = static_cast<unsigned char>('a' + own->GetNumItems() % 26);
      entry.ref.parID = plat::SInt32(own->GetNumItems() + 1);
      own->Add(&entry);
    }
    std::vector<std::string> asked;
    // OK with own files preset. With 201 files three more steps follow: decline the question,
    // press OK again in the dialog that stayed up, then agree.
    user.steps.push_back([&](CWindow* w) { ClickItem(w, 1); });
    if (n > 200) {
      // Declined: the dialog stays; then agreed.
      user.steps.push_back([&](CWindow* w) {
        asked.push_back(Text(w, 3) + " / " + Title(w, 1));
        ClickItem(w, 2);
      });
      user.steps.push_back([&](CWindow* w) { ClickItem(w, 1); });
      user.steps.push_back([&](CWindow* w) {
        asked.push_back(Text(w, 3) + " / " + Title(w, 1));
        ClickItem(w, 1);
      });
    }
    plat::FSSpec spec{};
    bool ownFile = true;
    bool existing = true;
    EXPECT_TRUE(SaveContactWhere(&spec, &ownFile, &existing));
    EXPECT_TRUE(ownFile);
    EXPECT_FALSE(existing);
    const std::string question =
        "More than 200 contacts already have files of their own. Give this one a file of its own too? / Continue";
    // The question is expected twice, since declining it once doesn't settle it for the next press
    // of OK.
    const std::vector<std::string> want =
        n > 200 ? std::vector<std::string>{question, question} : std::vector<std::string>{};
    EXPECT_EQ(asked, want);
    EXPECT_TRUE(user.steps.empty());
  }
}

TEST_F(ContactFormsTest, WithADefaultGroupOwnFilesAreNotOfferedAndAChosenGroupNamesAnUnnamedDefault) {
  auto* prefs = dynamic_cast<CUserPrefs*>(props->GetUserPrefs());
  ASSERT_NE(prefs, nullptr);
  // The rest of the test shows what this setting does: the own-file choice is hidden, and a preset
  // of true comes back as false.
  prefs->SetPrefAttr(2, 0x10000, true);
  // Has a hyphen at the start and another inside, so replacing just the first one wouldn't give
  // "_North_East.cgp".
  const plat::FSSpec northEast = Group("-North-East.cgp");
  Group("Central.cgp");
  struct Case {
    const char* what;
    const char* defaultBefore;
    const char* defaultAfter;
  };
  const Case cases[] = {
      {"no default named yet", "", "-North-East.cgp"},
      {"a default named already", "Central.cgp", "Central.cgp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Set in each round because accepting may change it: an empty default takes the chosen group's
    // name, while one already named is left alone.
    prefs->Fields().contactGroupName = c.defaultBefore;
    gLastChosenGroup = "-NORTH-EAST.CGP";
    std::vector<std::string> items;
    bool ownShown = true;
    short preselected = 0;
    user.steps.push_back([&](CWindow* w) {
      items = PopupItems(w);
      preselected = PopupChosen(w);
      ownShown = w->FindViewByID(CSaveWhere::kOwnFileItem)->IsVisible();
      ClickItem(w, 1);
    });
    plat::FSSpec spec{};
    bool ownFile = true;  // preset, but not on offer
    bool existing = false;
    ASSERT_TRUE(SaveContactWhere(&spec, &ownFile, &existing));
    EXPECT_FALSE(ownShown);
    // The heading, the divider and the two registered groups.
    EXPECT_EQ(items.size(), 4u);
    EXPECT_NE(std::find(items.begin(), items.end(), "_North_East.cgp"), items.end()) << "every hyphen an underscore";
    // The popup counts from 1 and the vector from 0, hence the - 1.
    EXPECT_EQ(items[std::size_t(preselected - 1)], "_North_East.cgp") << "the last chosen, whatever its case";
    EXPECT_FALSE(ownFile);
    EXPECT_TRUE(existing);
    EXPECT_TRUE(EqualFSSpec(spec, northEast));
    EXPECT_EQ(std::string(static_cast<const char*>(prefs->Fields().contactGroupName)), c.defaultAfter);
    EXPECT_TRUE(user.steps.empty());
  }
}

// The contact list as far as a new group needs it.
class OpenContactList : public CContactCollection {
 public:
  explicit OpenContactList(CKeelixApp* app) : CContactCollection(app->GetGroupFiles(), app->GetCustomerFiles(), 0, 2) {
    // The list takes part as a document without a window on screen.
    SetBuildsWindow(false);
    SetHidden(true);
    // The code that makes a group finds the open list through this global, so creating the object
    // is enough to open the list.
    gCustomerDoc = this;
  }
  ~OpenContactList() override {
    // Cleared only while it still points here, so that another list made current in the meantime
    // isn't dropped.
    if (gCustomerDoc == this) gCustomerDoc = nullptr;
  }
  void GetHomeFolder(long* dirID, short* vRefNum) override {
    *dirID = 0;
    *vRefNum = 0;
  }
  void UpdateCustRec(CCustomer*) override {}
};

TEST_F(ContactFormsTest, ANewGroupJoinsTheOpenContactListAndBecomesTheLastChosen) {
  auto* prefs = dynamic_cast<CUserPrefs*>(props->GetUserPrefs());
  ASSERT_NE(prefs, nullptr);
  prefs->SetPrefAttr(2, 0x10000, true);
  prefs->Fields().contactGroupName = "";
  const fs::path folder = root / "home" / "Customers";
  fs::create_directories(folder);
  // Takes the name the dialog would propose, so that it must move on to the next free one, with 2
  // before the extension.
  std::ofstream(folder / "New contact group.cgp") << "";
  OpenContactList list(keelix.get());
  plat::PushFileDialogAnswer(plat::FileDialogAnswer::Choose(folder / "Leeds"));
  plat::FSSpec spec{};
  ASSERT_TRUE(SaveNewContactGroup(&spec));
  // Asserted, not just expected, because back() on an empty list is undefined.
  ASSERT_FALSE(plat::FileDialogsShown().empty());
  EXPECT_EQ(plat::FileDialogsShown().back().defaultName, "New contact group 2.cgp") << "made free in the folder";
  EXPECT_EQ(std::string(plat::PStringView(spec.name)), "Leeds.cgp");
  ASSERT_EQ(list.GetGroupDocs().size(), 1u) << "the open list holds the group";
  plat::FSSpec held{};
  list.GetGroupDocs()[0]->GetFile()->GetFSSpec(&held);
  EXPECT_TRUE(EqualFSSpec(held, spec));
  const std::vector<std::string> registered = RegisteredGroups();
  EXPECT_NE(std::find(registered.begin(), registered.end(), "Leeds.cgp"), registered.end());
  EXPECT_EQ(gLastChosenGroup, "Leeds.cgp");
  EXPECT_EQ(std::string(static_cast<const char*>(prefs->Fields().contactGroupName)), "Leeds.cgp")
      << "the unnamed default group is named";
}

TEST_F(ContactFormsTest, AGroupFileThatCannotBeMadeIsShownWithItsErrorAndNothingIsSaved) {
  const fs::path folder = root / "home" / "Customers";
  fs::create_directories(folder);
  OpenContactList list(keelix.get());
  std::string shown;
  user.steps.push_back([&](CWindow* w) {
    shown = Text(w, 2);
    ClickItem(w, 1);
  });
  plat::PushFileDialogAnswer(plat::FileDialogAnswer::Choose(folder / "Full"));
  plat::FSSpec spec{};
  short failure = 0;
  {
    // No room on the disk.
    FileSizeLimit noRoom(0);
    try {
      SaveNewContactGroup(&spec);
    } catch (const CException& e) {
      failure = e.Code();
    }
  }
  // The failure reaches the user once, in the dialog that the step closes. What the caller gets is
  // the silent cancel, so the error isn't shown a second time. With no exception failure would
  // stay 0.
  EXPECT_EQ(failure, kFailCancelled) << "then the silent cancel";
  // rfind with position 0 matches only at the start, so this is a test for the prefix; the next
  // check wants more text after it.
  EXPECT_EQ(shown.rfind("The contact group “Full.cgp” could not be created.", 0), 0u) << shown;
  EXPECT_GT(shown.size(), std::string("The contact group “Full.cgp” could not be created.").size())
      << "with the error's explanation";
  EXPECT_TRUE(user.steps.empty());
  EXPECT_TRUE(list.GetGroupDocs().empty());
  EXPECT_FALSE(fs::exists(folder / "Full.cgp")) << "no half-made file left";
  EXPECT_TRUE(RegisteredGroups().empty());
  EXPECT_TRUE(gLastChosenGroup.empty());
}

// A contact list window with the real table over customer files, its
// commands asking the real dialogs.
class ListCommandsDriveTest : public ContactFormsTest {
 protected:
  void SetUp() override {
    ContactFormsTest::SetUp();
    for (const char* file : {"/resources/customertable.json", "/resources/contacts.json", "/resources/dates.json"})
      ASSERT_EQ(plat::LoadResourceFile(std::string(VQ_SOURCE_DIR) + file), plat::noErr);
    CMultiUserDoc::SetLocalUserNumber(kAnn);
    locale = std::make_unique<CLocale>();
    // The makers and forms must be in place before BuildWindow, which makes the table through
    // them. Without the pane maker the cast below wouldn't find a CCustListPane.
    SetPackedEntryMaker([] { return new CCustHandle; });
    SetCustListTableMaker(&paneMaker);
    SetCustListForms(&forms);
    doc = std::make_unique<ExportingDoc>();
    gCustomerDoc = doc.get();
    doc->BuildWindow(nullptr);
    pane = dynamic_cast<CCustListPane*>(doc->GetTable());
    ASSERT_NE(pane, nullptr);
  }
  void TearDown() override {
    // The global is cleared before the document is destroyed, and the document goes before the
    // makers and forms it was built with.
    gCustomerDoc = nullptr;
    doc.reset();
    for (CIdleListDispose* chore : gDisposeCustListChore) delete chore;
    SetCustListForms(nullptr);
    SetCustListTableMaker(nullptr);
    SetPackedEntryMaker({});
    locale.reset();
    CMultiUserDoc::SetLocalUserNumber(0);
    ContactFormsTest::TearDown();
  }

  // Records the names it is asked to export instead of writing a file. Each call adds one list, so
  // a test sees how often the export ran as well as what went into it.
  class ExportingDoc : public CCustomerDoc {
   public:
    ExportingDoc() : CCustomerDoc(false, 0, FourCC("CNdx")) {}
    void ExportList(CObjectList* list) override {
      std::vector<std::string> names;
      for (long i = 1; i <= list->GetNumItems(); ++i)
        names.emplace_back(static_cast<const char*>(static_cast<CCustomer*>(list->NthItem(i))->GetName()));
      exported.push_back(names);
    }
    std::vector<std::vector<std::string>> exported;
  };

  plat::FSSpec SpecOf(const fs::path& path) {
    plat::FSSpec spec{};
    plat::PathToFSSpec(path, &spec);
    return spec;
  }
  // A customer file of its own, listed in the window.
  CCustomer* OwnCustomer(const std::string& name) {
    // Works with two objects: the full customer is written to disk, and a second one, known by its
    // file reference and packed list data, is what the window shows.
    auto* full = new CCustomer(false);
    {
      // The document works on full without owning it, so the block ends it before full is deleted
      // below.
      CCustInfo info(full, kLoadMaskAll, false, true, false);
      full->SetName(name.c_str());
      full->SetContactLast(("Contact of " + name).c_str(), 1);
      plat::FSSpec spec = SpecOf(root / name);
      EXPECT_TRUE(info.DoSaveAs(&spec));
    }
    FileRef ref{};
    FSSpec2FileRef(SpecOf(root / name), &ref);
    auto* listed = new CCustomer(&ref, 0, true);
    // The packed entry is built from the full customer, so this must come before the delete.
    listed->SetListData(new CCustHandle(full));
    listed->SetDataDepth(kCustDepthListEntry);
    delete full;
    CustFileEntry entry;
    SetFileRef(&entry.ref, ref);
    keelix->GetCustomerFiles()->Add(&entry);
    doc->AddCustomer(listed);
    return listed;
  }
  // Reads the display list, which follows the rows of the table, and not the registry or the
  // document's own list.
  std::vector<std::string> Shown() {
    std::vector<std::string> names;
    CObjectList* shown = pane->GetDisplayList();
    for (long i = 1; i <= shown->GetNumItems(); ++i)
      names.emplace_back(static_cast<const char*>(static_cast<CCustomer*>(shown->NthItem(i))->GetName()));
    return names;
  }

  std::unique_ptr<CLocale> locale;
  CCustListPaneMaker paneMaker;
  CContactForms forms;
  std::unique_ptr<ExportingDoc> doc;
  // Belongs to doc's window and isn't deleted here; it is of no use once doc is reset.
  CCustListPane* pane = nullptr;
};

TEST_F(ListCommandsDriveTest, ExportingASelectionAsksWhetherAllOrTheSelectedGo) {
  OwnCustomer("Acme");
  OwnCustomer("Bolt");
  OwnCustomer("Cole");
  struct Case {
    const char* what;
    short button;  // of the two-choice dialog; 0: no selection, not asked
    std::vector<std::vector<std::string>> exported;
  };
  // The buttons are 1 for the selected ones, 2 for all and 3 for cancel. A cancel expects no
  // export at all, which is not the same as one export of an empty list.
  const Case cases[] = {
      {"nothing selected", 0, {{"Acme", "Bolt", "Cole"}}},
      {"every one shown", 2, {{"Acme", "Bolt", "Cole"}}},
      {"the selected ones, in row order", 1, {{"Acme", "Cole"}}},
      {"cancelled", 3, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    doc->exported.clear();
    pane->DeselectAll(false);
    std::string question;
    if (c.button != 0) {
      // Row 2 is selected first and row 0 added to it, so that "Acme", "Cole" proves row order and
      // not the order of the clicks.
      pane->SelectCell(TableCell{2, 0}, false, false);
      pane->SelectCell(TableCell{0, 0}, true, false);
      user.steps.push_back([&](CWindow* w) {
        question = Text(w, 4);
        ClickItem(w, c.button);
      });
    }
    doc->DoCommand(2052);
    EXPECT_EQ(doc->exported, c.exported);
    if (c.button != 0) {
      EXPECT_EQ(question, "Export all the entries shown, or only the selected ones?");
    }
    EXPECT_TRUE(user.steps.empty());
  }
}

TEST_F(ListCommandsDriveTest, ATranslatorsExportCancelledAtTheQuestionIsTheSilentCancel) {
  OwnCustomer("Acme");
  OwnCustomer("Bolt");
  pane->SelectCell(TableCell{1, 0}, false, false);
  user.steps.push_back([&](CWindow* w) { ClickItem(w, 3); });
  short failure = 0;
  // Unlike the export above, where a cancel just returns, this command ends in an exception, so it
  // is caught here and its code compared.
  try {
    doc->DoCommand(2650);
  } catch (const CException& e) {
    failure = e.Code();
  }
  EXPECT_EQ(failure, kFailCancelled) << "never shown";
  EXPECT_TRUE(user.steps.empty());
}

TEST_F(ListCommandsDriveTest, MovingTheSelectionIntoAGroupAsksWhereAndWhetherToMove) {
  {
    // The group is made as a real document, as customers will be written into it. The block closes
    // it before the command opens the file.
    CMultiUserDoc group(0, 0, kGroupFileType);
    group.SetBuildsWindow(false);
    plat::FSSpec spec = SpecOf(root / "Team");
    ASSERT_TRUE(group.DoSaveAs(&spec));
    FileRef ref{};
    FSSpec2FileRef(spec, &ref);
    keelix->GetGroupFiles()->Add(&ref);
  }
  OwnCustomer("Acme");
  OwnCustomer("Bolt");
  OwnCustomer("Cole");
  // Rows 0 and 2 are Acme and Cole; Bolt between them stays unselected to show that a move leaves
  // its neighbours alone.
  pane->SelectCell(TableCell{0, 0}, false, false);
  pane->SelectCell(TableCell{2, 0}, true, false);
  std::vector<std::string> titles;
  user.steps.push_back([&](CWindow* w) {
    // Where: the one group, preselected.
    ClickItem(w, CSaveWhere::kExistingGroupItem);
  });
  user.steps.push_back([&](CWindow* w) { ClickItem(w, 1); });
  // The third dialog comes after the choice of the group: button 1 moves, so the customers' own
  // files must be gone afterwards, which a copy would leave in place.
  user.steps.push_back([&](CWindow* w) {
    titles = {Title(w, 1), Title(w, 2), Title(w, 3)};
    ClickItem(w, 1);
  });
  doc->DoCommand(2078);
  EXPECT_TRUE(user.steps.empty());
  EXPECT_EQ(titles, (std::vector<std::string>{"Move", "Copy", "Cancel"}));
  EXPECT_FALSE(fs::exists(root / "Acme")) << "moved";
  EXPECT_FALSE(fs::exists(root / "Cole"));
  EXPECT_TRUE(fs::exists(root / "Bolt")) << "not selected";
  std::vector<std::string> shown = Shown();
  // Sorted because the test doesn't fix where the moved customers come in the list, only that each
  // is there once.
  std::sort(shown.begin(), shown.end());
  EXPECT_EQ(shown, (std::vector<std::string>{"Acme", "Bolt", "Cole"})) << "the copies listed in their place";
  long inGroup = 0;
  for (long i = 1; i <= doc->GetCustList()->GetNumItems(); ++i) {
    FileRef ref{};
    long sub = 0;
    static_cast<CCustomer*>(doc->GetCustList()->NthItem(i))->GetFileSpec(&ref, &sub);
    // A customer inside a group file has a sub-number other than 0, while one in a file of its own
    // has 0. Acme and Cole count, Bolt doesn't, which makes 2.
    if (sub != 0) ++inGroup;
  }
  EXPECT_EQ(inGroup, 2);
  EXPECT_TRUE(pane->GetSelectedCustomers().empty()) << "the selection is cleared";
  EXPECT_TRUE(doc->GetChangedCustomer());
}

}  // namespace contact_forms_test
}  // namespace uitest
