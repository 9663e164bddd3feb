// The groups table of a price list and the group editor, driven as the
// user works them: the rows and their columns, the rights that hide
// margins and refuse new, pasted and cleared groups, the menus of the
// first row, Clear after its question, pasting a group, and the editor's
// name, margin, account code, price types and breaks, with OK and Cancel.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/CKeelixApp.h"
#include "catalogue/records/CPriceIconPane.h"
#include "catalogue/records/CProductIcon.h"
#include "documents/office/CPropsDoc.h"
#include "documents/privileges/CPropsPrivileges.h"
#include "documents/shared/CMultiUserDoc.h"
#include "framework/core/CException.h"
#include "framework/documents/CClipboard.h"
#include "framework/windows/WindowGlobals.h"
#include "platform/clipboard/Scrap.h"
#include "framework/menus/CBartender.h"
#include "framework/views/CScrollPane.h"
#include "platform/draw/Screen.h"
#include "platform/intl/IntlSettings.h"
#include "platform/menus/Menus.h"
#include "platform/resources/Resources.h"
#include "prefs/CLocale.h"
#include "products/records/CPriceBreaks.h"
#include "products/records/CPriceList.h"
#include "products/records/CPricePrefs.h"
#include "products/records/CPriceType.h"
#include "products/records/CPriceTypeSettings.h"
#include "products/records/CProdGroup.h"
#include "products/records/CSalesTax.h"
#include "products/records/CSalesTaxGroupEnsam.h"
#include "products/records/CSalesTaxGroupPtrs.h"
#include "products/records/ProductRecords.h"
#include "products/window/CDisplayGroups.h"
#include "products/window/CEditGroupDlog.h"
#include "products/window/CEditSalesTaxGroup.h"
#include "products/window/CPriceBreaksTable.h"
#include "store/stream/CDBStream.h"
#include "ui/drag/CDragCats.h"
#include "tests/ui/dialogs/ScreenPoints.h"
#include "tests/products/window/KeelixAppFixture.h"
#include "tests/ui/dialogs/StandardDialogsFixture.h"
#include "ui/controls/CBroadcastPop.h"
#include "ui/controls/CDecimalText.h"
#include "ui/controls/CPopupMenu.h"
#include "ui/dialogs/CDLOGExtraDir.h"

namespace uitest {
namespace prod_groups_test {

// Each test starts from a price list saved in a temporary folder, with two price types and three
// groups. Groups are given settings through SaveGroup, then shown by MakeTable or opened with
// RunEditGroupDlog. A dialog runs until it is answered, so what the user does in it is queued in
// user.steps before the call that opens it, and an empty queue afterwards proves that the dialog
// came up. Results are checked twice where it matters: on the listed group found by Group, and on
// the record that Stored reads back from the file.
constexpr long kRetail = 5000;
constexpr long kTrade = 5001;
constexpr unsigned long kUser = 7;
// The sum of the bits 1 for seeing, 2 for changing and 4 for deleting. So 3 takes away only the
// delete right, 1 leaves only seeing, and 2 alone does not let the user see.
constexpr unsigned char kAllRights = 7;

// The rate is a fraction, so 0.2 means 20 %. The caller hands the new object on to the list it is
// appended to and does not delete it.
CSalesTax* Tax(const char* code, double rate) {
  auto* tax = new CSalesTax;
  tax->SetTaxCode(CString(code));
  tax->SetName(code);
  tax->SetTaxRate(rate);
  tax->SetBasedMode(kTaxOnNet);
  return tax;
}

// The group holds references by code, not the taxes themselves. The codes used here, "N" and "S",
// are those SetUp puts into the office's price preferences.
CSalesTaxGroupPtrs* Refs(std::initializer_list<const char*> codes) {
  auto* group = new CSalesTaxGroupPtrs;
  for (const char* code : codes) group->Append(new CSalesTaxPtr(code));
  return group;
}

// The margin is a fraction, and 1.0 stands for no margin of the group's own. Leaving out the taxes
// passes null, which means the group has no taxes of its own for this price type.
CPrGroupTypeSetting* Setting(long id, double margin, const char* account, CSalesTaxGroupPtrs* taxes = nullptr) {
  auto* setting = new CPrGroupTypeSetting;
  setting->SetElementID(id);
  setting->SetMargin(margin);
  setting->SetAccountCode(account);
  setting->SetTaxes(taxes);
  return setting;
}

// A drag carrying one kind of object; what it carries is never read here.
class GroupDrag : public CDragAllOver {
 public:
  explicit GroupDrag(OSType type) : CDragAllOver(0, nullptr, 0, type) {}
  CDBStream* GetCloners(OSType) override { return nullptr; }
};

// Holds the application, the office document and the list for one test. The order in TearDown
// matters: the window goes first because its table works on the list, then the list, and the
// application and locale last.
class ProdGroupsTest : public StandardDialogsTest {
 protected:
  void SetUp() override {
    StandardDialogsTest::SetUp();
    for (const char* file : {"/resources/prodgroups.json", "/resources/pricetaxeditors.json", "/resources/alerts.json",
                             "/resources/privileges.json", "/resources/catalogue.json"})
      ASSERT_EQ(plat::LoadResourceFile(std::string(VQ_SOURCE_DIR) + file), plat::noErr);
    // The header template belongs to the price-list window; a test fixture
    // stands in when that is not there.
    if (!plat::GetResource(FourCC("DITL"), kGroupsHeaderTemplate)) {
      ASSERT_EQ(plat::LoadResourceFile(std::string(VQ_FIXTURES) + "/products/groups-header.json"), plat::noErr);
    }
    locale = keelixtest::PlainLocale();
    RegisterProductRecords();
    CMultiUserDoc::SetLocalUserNumber(kUser);
    keelixtest::StartKeelix(keelix, props);
    CPricePrefs* prices = OfficePricePrefs();
    ASSERT_NE(prices, nullptr);
    // Emptied first, so that only the two taxes added here exist, whatever the new preferences
    // came with.
    prices->GetTaxes()->DisposeItems();
    prices->GetTaxes()->Append(Tax("N", 0.2));
    prices->GetTaxes()->Append(Tax("S", 0.1));
    // The order of these two decides the editor's popup of types: choice 1 is Retail and choice 2
    // is Trade, which the editor tests rely on.
    prices->GetPriceTypes()->DisposeItems();
    prices->GetPriceTypes()->Append(new CPriceType("Retail", kRetail));
    prices->GetPriceTypes()->Append(new CPriceType("Trade", kTrade));

    // mkdtemp replaces the six X's in place, so the path must be a writable string, and it is
    // copied into folder only after the call has succeeded.
    std::string pattern = (std::filesystem::temp_directory_path() / "vq-groups-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder = pattern;
    list = std::make_unique<CPriceList>();
    // The two settings differ on purpose. Retail has an account code and Trade has none, which the
    // test of an empty account code needs, and 0.2 and 4000 are the values a group's setting is
    // compared with on OK.
    AddListSetting(kRetail, 0.2, "4000", {"N"});
    AddListSetting(kTrade, 0.1, "", {"N"});
    list->SetDefaultPriceID(kRetail);
    plat::FSSpec spec{};
    plat::PathToFSSpec(folder / "Prices", &spec);
    // The list gets its file before the groups are added, so each group has a record that Stored
    // can read back.
    ASSERT_TRUE(list->DoSaveAs(&spec));
    // Added out of alphabetical order, so the table test can tell a sorted table from one in order
    // of entry. The group with the empty name is the unnamed one of the first row.
    for (const char* name : {"", "beta", "Alpha"}) ASSERT_EQ(list->AddSaveObject(new CProdGroup(CString(name))), kSaveOK);
  }
  void TearDown() override {
    if (window) window->Close();
    window = nullptr;
    table = nullptr;
    // A document that closes deletes itself.
    if (CPriceList* doc = list.release(); doc && !doc->Close(true)) delete doc;
    // Only after the window and the list are closed, since both work with the application and the
    // office document.
    keelixtest::DropKeelix(keelix, props, locale);
    // With an error code remove_all does not throw, so a folder that cannot be removed does not
    // keep the base fixture from being torn down.
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    StandardDialogsTest::TearDown();
  }

  // Gives the list one price type's terms. Groups without a setting of their own fall back on
  // these in the editor.
  void AddListSetting(long id, double margin, const char* account, std::initializer_list<const char*> taxes) {
    auto* setting = new CPrListTypeSetting;
    setting->SetElementID(id);
    setting->SetMargin(margin);
    setting->SetAccountCode(account);
    // Emptied first so the setting has exactly the taxes named, not any that a new setting starts
    // with.
    setting->GetTaxes()->DisposeItems();
    for (const char* code : taxes) setting->GetTaxes()->Append(new CSalesTaxPtr(code));
    list->GetPriceTypeSettings()->Append(setting);
    // The defaults for products are built from the finished setting, so this comes after its
    // margin, account code and taxes are set.
    list->GetDefProdSettings()->Append(new CProdTypeSetting(*setting));
  }
  // The local user's rights for a function, as the administrator sets them.
  void SetRights(long id, unsigned char rights) {
    // The administrator's state is on just for this change. It is taken back at once because the
    // tests need the local user to be bound by the rights set here.
    props->Privileges()->SetAdministrator(true);
    ASSERT_TRUE(props->Privileges()->SetUserPrivs(id, rights, props->Privileges()->GetUsers()->GetLocalUser()));
    props->Privileges()->SetAdministrator(false);
  }

  // Finds the first group of exactly this name. Entries marked as deleted are passed over, so null
  // means that the group was never there or has been cleared. Look a group up again after a change
  // rather than keep its pointer.
  CProdGroup* Group(const char* name) {
    CObjectList* groups = list->GetProdGroupList();
    for (long i = 1; i <= groups->GetNumItems(); ++i) {
      auto* group = static_cast<CProdGroup*>(groups->NthItem(i));
      if (std::string(group->GetName()) == name && !group->GetResState(kResStateDeleted)) return group;
    }
    return nullptr;
  }
  // The group as its record stands in the file now.
  std::unique_ptr<CProdGroup> Stored(CProdGroup* group) {
    auto read = std::make_unique<CProdGroup>();
    // Resource id and type together tell Read1Object which record to read. A failed read is
    // reported with EXPECT, because ASSERT cannot be used in a function that returns a value; the
    // caller then gets an empty group.
    read->SetResID(group->GetResID());
    read->SetResType(kRecProdGroup);
    EXPECT_TRUE(list->Read1Object(read.get()));
    return read;
  }
  // Saves a change of a listed group as the program would.
  void SaveGroup(CProdGroup* group, CPrGroupTypeSetting* setting) {
    // The change is made on a copy because EditSaveObject needs the listed group and its edited
    // state side by side. The copy is deleted on return; the listed group stays in the list.
    std::unique_ptr<CProdGroup> copy(group->Copy());
    copy->GetPrGroupTypeSettings()->Append(setting);
    ASSERT_EQ(list->EditSaveObject(group, copy.get(), false), kSaveOK);
  }

  // Shows the groups as they are now, so tests save their settings first. The pane is as large as
  // the window, 600 by 300, and elastic, so it follows a later change of the window's size.
  void MakeTable() {
    window = Window("groups", Rect{60, 20, 360, 620});
    Clean(window);
    auto* panel = new CPane(window, window, 600, 300, 0, 0, sizELASTIC, sizELASTIC);
    panel->SetWantsClicks(true);
    table = BuildGroupsPane(panel, window, list.get());
    window->Update();
  }
  // Reads the texts afresh on each call, so a change of rights or of a group shows without a new
  // table. List items count from 1 but the result from 0: Rows()[2][1] is the margin of the third
  // group.
  std::vector<std::vector<std::string>> Rows() {
    std::vector<std::vector<std::string>> rows;
    CObjectList* shown = table->GetDisplayList();
    for (long i = 1; i <= shown->GetNumItems(); ++i)
      rows.push_back(table->CellTexts(static_cast<CProdGroup*>(shown->NthItem(i))));
    return rows;
  }
  // Formats through the current locale, so the expected text follows the same separators as the
  // table's.
  static std::string Percent(double fraction) {
    std::string text;
    CLocale::Current()->Dec2PcntStr(fraction, &text, true);
    return text;
  }
  // Null when there is no window, or when the window in front belongs to something other than the
  // group editor.
  static CEditGroupDlog* Editor(CWindow* w) { return w ? dynamic_cast<CEditGroupDlog*>(w->GetDirector()) : nullptr; }
  // Press and release fall on the same point, the middle of the item, so it counts as a click. In
  // the editor, item 1 ends it with cmdOK and item 2 with cmdCancel. The window must have the
  // item.
  static void PressButton(CWindow* w, short item) {
    plat::Point at = PaneCentreOnScreen(static_cast<CPane*>(w->FindViewByID(item)));
    plat::ScriptMouse({{at, true}, {at, false}});
    plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseDown, .where = at});
    plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseUp, .where = at});
  }
  // Chooses an item of one of the editor's popups as the user's choice.
  static void Choose(CEditGroupDlog* editor, long item, short choice) {
    // Going through the popup's menu makes the editor react as it does to the user: a choice of
    // type, for one, moves it to that type's values. A failed ASSERT leaves only this helper, not
    // the test.
    auto* pop = dynamic_cast<CBroadcastPop*>(editor->Item(item));
    ASSERT_NE(pop, nullptr);
    pop->GetMenu()->SelectItem(choice, kPMCheck);
  }
  // The field counts in percent while settings hold fractions: 35 in the field is stored as 0.35,
  // and a stored 0.2 shows as 20.
  static CDecimalText* MarginField(CEditGroupDlog* editor) {
    return dynamic_cast<CDecimalText*>(editor->Item(CEditGroupDlog::kMarginItem));
  }

  std::unique_ptr<CLocale> locale;
  std::unique_ptr<CKeelixApp> keelix;
  std::unique_ptr<CPropsDoc> props;
  std::filesystem::path folder;
  std::unique_ptr<CPriceList> list;
  // Window and table are only borrowed here. Both stay null in tests that call RunEditGroupDlog
  // without a table.
  CWindow* window = nullptr;
  CDisplayGroups* table = nullptr;
};

// ---- The table

TEST_F(ProdGroupsTest, TheTableShowsTheGroupsInTheListsOrderWithTheirFirstSetting) {
  SaveGroup(Group("beta"), Setting(kRetail, 0.3, "4100", Refs({"N", "S"})));
  SaveGroup(Group("Alpha"), Setting(kRetail, 1.0, ""));
  MakeTable();
  const std::string none = ListText(2007, 13);
  const std::string unnamed = ListText(kProdGroupNamesList, kUnnamedGroupItem);
  ASSERT_FALSE(unnamed.empty());
  // Entered as "", beta, Alpha but shown as unnamed, Alpha, beta. Alpha has a setting, yet its
  // margin of 1.0 reads like no margin at all, and missing taxes show the same text.
  EXPECT_EQ(Rows(), (std::vector<std::vector<std::string>>{
                        {unnamed, none, none, ""},  // no setting
                        {"Alpha", none, none, ""},  // a margin of exactly 1.0
                        {"beta", Percent(0.3), "N,S", "4100"},
                    }));

  // Column widths: the icon, the name taking what the three others leave.
  LongRect frame;
  table->GetFrame(&frame);
  EXPECT_EQ(table->GetColWidth(0), GUIScaleSize(24));
  EXPECT_EQ(table->GetColWidth(1), frame.right - frame.left - table->GetColWidth(0) - 300);
  for (short c = 2; c <= 4; ++c) EXPECT_EQ(table->GetColWidth(c), 100);
  // The header's labels stand over columns 1 to 4, and follow a new size.
  auto labelLeft = [&](long id) {
    auto* label = static_cast<CPane*>(table->GetHeader()->FindViewByID(id));
    LongRect f;
    label->GetFrame(&f);
    return OnScreen(label, f).left;
  };
  for (short c = 1; c <= 4; ++c) EXPECT_EQ(labelLeft(c), CellOnScreen(table, Point{0, c}).left + 2) << c;
  // The width falls from 600 to 500. The three right-hand columns keep their 100 each, so the name
  // column gives up the difference and the labels over columns 2 to 4 must move left with their
  // cells.
  window->ChangeSize(500, 300);
  for (short c = 1; c <= 4; ++c) EXPECT_EQ(labelLeft(c), CellOnScreen(table, Point{0, c}).left + 2) << c;

  window->Update();
  const auto png = std::filesystem::path(::testing::TempDir()) / "vq-groups-table.png";
  // Checks that the picture could be written. Its content is for looking at and is not compared.
  EXPECT_EQ(plat::SaveScreenPNG(png, Bounds(window, plat::kWindowStructureRgn)), plat::noErr);
}

TEST_F(ProdGroupsTest, MarginsAreHiddenFromAUserWhoMayNotSeeThem) {
  SaveGroup(Group("beta"), Setting(kRetail, 0.3, ""));
  MakeTable();
  struct Case {
    unsigned char rights;
    bool shown;
  };
  // Rights of 2 allow changing without seeing, and the margin must still be hidden. The table is
  // not rebuilt between the cases.
  for (const Case& c : {Case{kAllRights, true}, Case{2, false}, Case{0, false}}) {
    SCOPED_TRACE(int(c.rights));
    SetRights(kPriceMarginsFunction, c.rights);
    EXPECT_EQ(Rows()[2][1], c.shown ? Percent(0.3) : ListText(1057, 8));
  }
}

TEST_F(ProdGroupsTest, TheFirstRowIsNeitherClearedNorEdited) {
  // The number after # is the command an item sends; 2002 is the one that opens the editor in the
  // test of Get Info. The item numbers asked for below follow this order: New 1, Clear 2, Info 3.
  plat::AddResource({FourCC("MENU"), 5, "",
                     {{"title", "Objects"},
                      {"items", {{{"text", "New#2000"}}, {{"text", "Clear#21"}}, {{"text", "Info#2002"}}}}}});
  gBartender->AddMenu(5, true, 0);
  plat::MenuRef menu = gBartender->FindMacMenu(5);
  MakeTable();
  struct Case {
    short row;
    bool clear, info;
  };
  // The menus are set up by asking the current target, so the table must be it before
  // UpdateAllMenus. It is taken back at the end because TearDown closes the table's window.
  gGopher = table;
  for (const Case& c : {Case{0, false, false}, Case{1, true, true}}) {
    SCOPED_TRACE(c.row);
    table->SelectCell(TableCell{c.row, 1}, false, false);
    gBartender->UpdateAllMenus();
    EXPECT_TRUE(plat::IsMenuItemEnabled(menu, 1));
    EXPECT_EQ(plat::IsMenuItemEnabled(menu, 2), c.clear);
    EXPECT_EQ(plat::IsMenuItemEnabled(menu, 3), c.info);
  }
  // Clear on the first row asks nothing and keeps the group, however asked.
  table->SelectCell(TableCell{0, 1}, false, false);
  // Sent directly, past the disabled menu item, so the table itself has to refuse. DoObjectClear
  // is the second way in and must refuse as well.
  table->DoCommand(cmdClear);
  EXPECT_FALSE(table->DoObjectClear(Group("")));
  EXPECT_EQ(table->GetDisplayList()->GetNumItems(), 3);
  EXPECT_NE(Group(""), nullptr);
  EXPECT_TRUE(user.steps.empty());
  gGopher = nullptr;
}

TEST_F(ProdGroupsTest, ClearRemovesAGroupAfterTheQuestionAndOnlyWithTheDeleteRight) {
  MakeTable();
  CProdGroup* beta = Group("beta");
  // Kept as a number because beta must not be used once the group has been cleared.
  const long record = beta->GetResID();
  table->SelectObject(beta, false, false);

  // Without the delete right the refusal is told, nothing asked, nothing gone.
  SetRights(kPriceListFunction, 3);
  // Notes the alert's text and then closes it with Return. Exactly one entry in user.seen proves
  // that the refusal was the only thing shown.
  user.steps.push_back([this](CWindow* w) {
    user.seen.push_back(w ? Text(w, 3) + Text(w, 4) : "");
    PostReturn();
  });
  short failure = 0;
  // After the alert the refusal still leaves the command as an exception, so it has to be caught
  // here for the test to go on and look at the list.
  try {
    table->DoCommand(cmdClear);
  } catch (const CException& e) {
    failure = e.Code();
  }
  EXPECT_EQ(failure, 1);
  EXPECT_TRUE(user.steps.empty());
  EXPECT_EQ(user.seen.size(), 1u);
  EXPECT_NE(Group("beta"), nullptr);

  // Refusing the question keeps it; agreeing removes it from the file.
  SetRights(kPriceListFunction, kAllRights);
  // Escape answers the question with no and Return with yes. Each command needs its own step, as
  // each asks again.
  user.steps.push_back([](CWindow*) { PostEscape(); });
  table->DoCommand(cmdClear);
  EXPECT_NE(Group("beta"), nullptr);
  user.steps.push_back([](CWindow*) { PostReturn(); });
  table->DoCommand(cmdClear);
  EXPECT_TRUE(user.steps.empty());
  EXPECT_EQ(Group("beta"), nullptr);
  EXPECT_EQ(table->GetDisplayList()->GetNumItems(), 2);
  CProdGroup gone;
  gone.SetResID(record);
  gone.SetResType(kRecProdGroup);
  // The list is saved before the read, so the check is made against what the file then holds: no
  // record under the old id.
  list->DoSave();
  EXPECT_FALSE(list->Read1Object(&gone));
}

TEST_F(ProdGroupsTest, APastedGroupIsAddedAsANewRecordAndSelected) {
  MakeTable();
  // A group of another list, with its own record id and a setting.
  CProdGroup other(CString("Tiles"));
  // An id that belongs to the other list. The pasted group must get one of its own, neither 0 nor
  // 99, or it could be taken for a record of this list.
  other.SetResID(99);
  other.SetElementID(99);
  other.GetPrGroupTypeSettings()->Append(Setting(kRetail, 0.3, ""));

  // Without the change right the refusal is told and nothing is added.
  SetRights(kPriceListFunction, 1);
  user.steps.push_back([](CWindow*) { PostReturn(); });
  short failure = 0;
  // Each attempt gets a stream of its own, so the second paste reads from the beginning whatever
  // the refused one has read.
  CDBStream again(kStreamVersion);
  other.GetClipData(&again);
  try {
    table->Install1Clone(&again, Point{0, 0}, true);
  } catch (const CException& e) {
    failure = e.Code();
  }
  EXPECT_EQ(failure, 1);
  EXPECT_TRUE(user.steps.empty());
  EXPECT_EQ(Group("Tiles"), nullptr);

  SetRights(kPriceListFunction, kAllRights);
  CDBStream pasted(kStreamVersion);
  other.GetClipData(&pasted);
  EXPECT_TRUE(table->Install1Clone(&pasted, Point{0, 0}, true));
  CProdGroup* tiles = Group("Tiles");
  ASSERT_NE(tiles, nullptr);
  // The group is made from the stream, so it is a new object, and other remains the test's own.
  EXPECT_NE(tiles, &other);
  EXPECT_NE(tiles->GetResID(), 0);
  EXPECT_NE(tiles->GetResID(), 99);
  EXPECT_EQ(tiles->GetDBElementID(), tiles->GetResID());
  EXPECT_EQ(table->GetSelectedGroup(), tiles);
  EXPECT_EQ(Stored(tiles)->GetMargin(kRetail), 0.3);

  // Anything but a group is refused.
  CDBStream notGroup(kStreamVersion);
  // Valid data of another class. The paste answers false here and does not throw, unlike a paste
  // without the right.
  CPriceBreaks breaks;
  breaks.StoreDB(&notGroup);
  EXPECT_FALSE(table->Install1Clone(&notGroup, Point{0, 0}, true));
}

TEST_F(ProdGroupsTest, GetInfoEditsTheSelectedGroupAndTheRowShowsTheResult) {
  MakeTable();
  table->SelectObject(Group("beta"), false, false);
  std::string title;
  user.steps.push_back([&](CWindow* w) {
    Str255 t;
    w->GetTitle(t);
    // A Pascal string: the length is in t[0] and the text starts at t + 1.
    title.assign(reinterpret_cast<const char*>(t + 1), t[0]);
    PressButton(w, 2);
  });
  table->DoCommand(2002);
  EXPECT_TRUE(user.steps.empty());
  EXPECT_EQ(title, "Product Group");
  EXPECT_EQ(Rows()[2][1], ListText(2007, 13));

  user.steps.push_back([&](CWindow* w) {
    CEditGroupDlog* editor = Editor(w);
    // Own value is chosen before the margin is entered. With the popup left on the price list's
    // value, the group would keep no margin of its own.
    Choose(editor, CEditGroupDlog::kMarginPopItem, CEditGroupDlog::kOwnValue);
    MarginField(editor)->SetDecValue(35);
    PressButton(w, 1);
  });
  table->DoCommand(2002);
  EXPECT_TRUE(user.steps.empty());
  EXPECT_EQ(Rows()[2][1], Percent(0.35));
}

TEST_F(ProdGroupsTest, OnlyGroupsFromElsewhereMayBeDropped) {
  MakeTable();
  LongRect cell;
  table->GetCellRect(TableCell{1, 1}, &cell);
  Rect inWindow;
  // The cell is measured in the table's frame, but the drag's position is given in window
  // coordinates.
  table->FrameToWindR(&cell, &inWindow);
  const Point where = Centre(inWindow);
  struct Case {
    const char* what;
    OSType type;
    bool fromTable;
    bool valid;
  };
  const Case cases[] = {
      {"a group from another list", kFlavorProdGroup, false, true},
      {"a product", FourCC("PceO"), false, false},
      {"the table's own rows", kFlavorProdGroup, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The drag offers no data, so the answer can rest only on the kind of object and on where the
    // drag comes from.
    GroupDrag task(c.type);
    if (c.fromTable) task.SetSource(table);
    EXPECT_EQ(table->DragIsValid(where, &task), c.valid);
    // Ends this drag before the next case, so no state of it is carried over.
    table->DragNotValid(&task);
  }
}

// ---- The editor

TEST_F(ProdGroupsTest, OKWithoutAChangeLeavesOnlyTheSettingsThatSayMoreThanTheList) {
  // beta: a setting equal to the list's; Alpha: an own margin.
  SaveGroup(Group("beta"), Setting(kRetail, 0.2, "4000", Refs({"N"})));
  // Alpha differs from the list in its margin, 0.3 against 0.2, so its setting must outlive the
  // same OK that drops beta's.
  SaveGroup(Group("Alpha"), Setting(kRetail, 0.3, ""));
  for (const char* name : {"beta", "Alpha"}) {
    SCOPED_TRACE(name);
    std::vector<double> shownMargin;
    std::vector<short> marginChoice;
    user.steps.push_back([&](CWindow* w) {
      CEditGroupDlog* editor = Editor(w);
      ASSERT_NE(editor, nullptr);
      // Every price type of the list has a setting while editing.
      EXPECT_EQ(editor->GetWorkingGroup()->GetPrGroupTypeSettings()->GetNumItems(), 2);
      EXPECT_EQ(editor->GetCurrentType(), kRetail);
      shownMargin.push_back(MarginField(editor)->GetDecValue());
      auto* pop = dynamic_cast<CBroadcastPop*>(editor->Item(CEditGroupDlog::kMarginPopItem));
      marginChoice.push_back(pop->GetMenu()->GetHighlightSelection());
      editor->DoCommand(cmdOK);
    });
    EXPECT_EQ(RunEditGroupDlog(list.get(), Group(name)), cmdOK);
    EXPECT_TRUE(user.steps.empty());
    // The step ran exactly once; without this the reads of element 0 below could go past the end.
    ASSERT_EQ(shownMargin.size(), 1u);
    auto stored = Stored(Group(name));
    // beta: 0.2 shows as 20, the popup stands on the price list's value, and the setting goes from
    // both record and listed group. Alpha: 0.3 shows as 30 and one setting stays. The Trade
    // setting added for editing is dropped in both cases.
    if (std::string(name) == "beta") {
      EXPECT_EQ(shownMargin[0], 20);
      EXPECT_EQ(marginChoice[0], CEditGroupDlog::kAsPriceList);
      EXPECT_FALSE(stored->HasPrGroupTypeSettings());
      EXPECT_FALSE(Group(name)->HasPrGroupTypeSettings());
    } else {
      EXPECT_EQ(shownMargin[0], 30);
      EXPECT_EQ(marginChoice[0], CEditGroupDlog::kOwnValue);
      ASSERT_EQ(stored->GetPrGroupTypeSettings()->GetNumItems(), 1);
      EXPECT_EQ(stored->GetMargin(kRetail), 0.3);
    }
  }
}

TEST_F(ProdGroupsTest, EachPriceTypeIsEditedOnItsOwnAndOKStoresOwnValuesAndBreaks) {
  user.steps.push_back([&](CWindow* w) {
    CEditGroupDlog* editor = Editor(w);
    ASSERT_NE(editor, nullptr);
    // Retail: an own margin of 25 %.
    Choose(editor, CEditGroupDlog::kMarginPopItem, CEditGroupDlog::kOwnValue);
    // Only put into the field here. Changing the type must collect it into the working group, or
    // it would be lost.
    MarginField(editor)->SetDecValue(25);
    // Trade: an own account code; Retail's margin is kept on the way.
    Choose(editor, CEditGroupDlog::kTypesItem, 2);
    EXPECT_EQ(editor->GetCurrentType(), kTrade);
    EXPECT_EQ(editor->GetWorkingGroup()->GetMargin(kRetail), 0.25);
    Choose(editor, CEditGroupDlog::kAccountPopItem, CEditGroupDlog::kOwnValue);
    SetFieldContent(editor->Item(CEditGroupDlog::kAccountItem), CEditGroupDlog::kAccountItem, "4100");
    // Back on Retail its own margin shows again.
    Choose(editor, CEditGroupDlog::kTypesItem, 1);
    EXPECT_EQ(MarginField(editor)->GetDecValue(), 25);
    editor->DoCommand(kCmdNewObject);  // a break
    w->Update();
    const auto png = std::filesystem::path(::testing::TempDir()) / "vq-group-editor.png";
    EXPECT_EQ(plat::SaveScreenPNG(png, Bounds(w, plat::kWindowStructureRgn)), plat::noErr);
    PressButton(w, 1);
  });
  EXPECT_EQ(RunEditGroupDlog(list.get(), Group("Alpha")), cmdOK);
  EXPECT_TRUE(user.steps.empty());
  auto stored = Stored(Group("Alpha"));
  // Both types stay, each for one value of its own: Retail for its margin, Trade for its account
  // code. Trade's margin was never made its own, so it is stored as 1.0 and not as the list's 0.1.
  ASSERT_EQ(stored->GetPrGroupTypeSettings()->GetNumItems(), 2);
  EXPECT_EQ(stored->GetMargin(kRetail), 0.25);
  EXPECT_EQ(stored->GetMargin(kTrade), 1.0);
  EXPECT_EQ(std::string(stored->GetMyAccountCode(kTrade)), "4100");
  EXPECT_EQ(stored->GetMySalesTaxGroup(kRetail), nullptr) << "the list's taxes are not kept as the group's";
  ASSERT_NE(stored->GetPriceBreaks(), nullptr);
  EXPECT_EQ(stored->GetPriceBreaks()->GetPriceBreaksList()->GetNumItems(), 1);
}

TEST_F(ProdGroupsTest, CancelChangesNothingAndTheUnnamedGroupKeepsItsName) {
  SaveGroup(Group(""), Setting(kRetail, 0.3, ""));
  const std::string unnamed = ListText(kProdGroupNamesList, kUnnamedGroupItem);
  std::string shownName;
  user.steps.push_back([&](CWindow* w) {
    CEditGroupDlog* editor = Editor(w);
    ASSERT_NE(editor, nullptr);
    shownName = std::string(GetFieldCString(editor->Item(CEditGroupDlog::kNameItem), CEditGroupDlog::kNameItem));
    Choose(editor, CEditGroupDlog::kMarginPopItem, CEditGroupDlog::kAsPriceList);
    PressButton(w, 2);
  });
  EXPECT_EQ(RunEditGroupDlog(list.get(), Group("")), cmdCancel);
  EXPECT_EQ(shownName, unnamed);
  // Both are checked, as the working group could have reached the listed object without being
  // saved.
  EXPECT_EQ(Stored(Group(""))->GetMargin(kRetail), 0.3);
  EXPECT_EQ(Group("")->GetMargin(kRetail), 0.3);

  // OK stores the group still without a name of its own.
  user.steps.push_back([&](CWindow* w) {
    CEditGroupDlog* editor = Editor(w);
    Choose(editor, CEditGroupDlog::kMarginPopItem, CEditGroupDlog::kAsPriceList);
    PressButton(w, 1);
  });
  EXPECT_EQ(RunEditGroupDlog(list.get(), Group("")), cmdOK);
  // Had OK stored the text shown in the name field, Group would find no group with an empty name
  // here.
  auto stored = Stored(Group(""));
  EXPECT_EQ(std::string(stored->GetName()), "");
  EXPECT_FALSE(stored->HasPrGroupTypeSettings());
}

TEST_F(ProdGroupsTest, MarginsAreHiddenOrLockedByTheRightsOfCostsAndMargins) {
  SaveGroup(Group("Alpha"), Setting(kRetail, 0.12345, ""));
  struct Case {
    unsigned char rights;
    bool visible, active;
  };
  // All rights show and open the margin, seeing alone shows it locked, and none hides the field
  // and its popup. OK is pressed in each case, so a hidden or locked margin must pass through
  // unharmed.
  for (const Case& c : {Case{kAllRights, true, true}, Case{1, true, false}, Case{0, false, false}}) {
    SCOPED_TRACE(int(c.rights));
    SetRights(kPriceMarginsFunction, c.rights);
    bool visible = false, active = false;
    user.steps.push_back([&](CWindow* w) {
      CEditGroupDlog* editor = Editor(w);
      ASSERT_NE(editor, nullptr);
      CView* field = editor->Item(CEditGroupDlog::kMarginItem);
      visible = field->IsVisible() && editor->Item(CEditGroupDlog::kMarginPopItem)->IsVisible();
      active = field->IsActive();
      SetFieldContent(editor->Item(CEditGroupDlog::kNameItem), CEditGroupDlog::kNameItem, "Alpha");
      editor->DoCommand(cmdOK);
    });
    EXPECT_EQ(RunEditGroupDlog(list.get(), Group("Alpha")), cmdOK);
    EXPECT_EQ(visible, c.visible);
    EXPECT_EQ(active, c.active);
    // A margin is never cut to what the field shows.
    EXPECT_EQ(Stored(Group("Alpha"))->GetMargin(kRetail), 0.12345);
  }
}

TEST_F(ProdGroupsTest, ANewGroupGoesIntoTheListOnOKAndStaysTheCallersOnCancel) {
  auto made = std::make_unique<CProdGroup>(CString("Tiles"));
  // Not the id of a listed group. OK must replace it with a positive one when the group enters the
  // list.
  made->SetElementID(-1);
  user.steps.push_back([&](CWindow* w) { PressButton(w, 2); });
  EXPECT_EQ(RunEditGroupDlog(list.get(), made.get()), cmdCancel);
  EXPECT_FALSE(list->GetProdGroupList()->Contains(made.get()));
  EXPECT_EQ(std::string(made->GetName()), "Tiles");

  user.steps.push_back([&](CWindow* w) {
    CEditGroupDlog* editor = Editor(w);
    Choose(editor, CEditGroupDlog::kMarginPopItem, CEditGroupDlog::kOwnValue);
    MarginField(editor)->SetDecValue(25);
    PressButton(w, 1);
  });
  EXPECT_EQ(RunEditGroupDlog(list.get(), made.get()), cmdOK);
  ASSERT_TRUE(list->GetProdGroupList()->Contains(made.get()));
  // From here the list owns the group. The pointer is released only after Contains has proved it,
  // so a failed OK would still leave it to be deleted here.
  CProdGroup* tiles = made.release();
  EXPECT_GT(tiles->GetDBElementID(), 0);
  EXPECT_EQ(Stored(tiles)->GetMargin(kRetail), 0.25);
}

TEST_F(ProdGroupsTest, AnIconNotYetInTheListIsAddedAsACopyAndTheGroupTakesItsId) {
  user.steps.push_back([&](CWindow* w) {
    CEditGroupDlog* editor = Editor(w);
    ASSERT_NE(editor->GetIconPane(), nullptr);
    auto* icon = new CProductIcon;
    plat::IconFamily family;
    // Just a pattern to recognise the icon by when it is found again in the list.
    family.small1.assign(64, 0x5A);
    icon->SetSuite(family);
    editor->GetIconPane()->SetIconObject(icon, true);
    editor->DoCommand(cmdOK);
  });
  EXPECT_EQ(RunEditGroupDlog(list.get(), Group("Alpha")), cmdOK);
  ASSERT_EQ(list->GetIconsList()->GetNumItems(), 1);
  auto* added = static_cast<CProductIcon*>(list->GetIconsList()->NthItem(1));
  EXPECT_NE(added->GetResID(), 0);
  EXPECT_EQ(added->GetSuite().small1, std::vector<plat::UInt8>(64, 0x5A));
  // The id of the list's copy, in the record and in the listed group alike.
  EXPECT_EQ(Stored(Group("Alpha"))->GetIconID(), added->GetDBElementID());
  EXPECT_EQ(Group("Alpha")->GetIconID(), added->GetDBElementID());
}

TEST_F(ProdGroupsTest, AnOwnAccountCodeMayNotBeEmpty) {
  bool stillOpen = false;
  user.steps.push_back([&](CWindow* w) {
    CEditGroupDlog* editor = Editor(w);
    Choose(editor, CEditGroupDlog::kTypesItem, 2);  // Trade: the list has no account code
    Choose(editor, CEditGroupDlog::kAccountPopItem, CEditGroupDlog::kOwnValue);
    SetFieldContent(editor->Item(CEditGroupDlog::kAccountItem), CEditGroupDlog::kAccountItem, "");
    // OK is refused and returns with the editor still in front. Cancel must follow in the same
    // step, or the dialog would never end.
    editor->DoCommand(cmdOK);
    stillOpen = Editor(TheWindowLayer().TopWindow()) == editor;
    PressButton(w, 2);
  });
  EXPECT_EQ(RunEditGroupDlog(list.get(), Group("Alpha")), cmdCancel);
  EXPECT_TRUE(stillOpen);
  EXPECT_FALSE(Stored(Group("Alpha"))->HasPrGroupTypeSettings());
}

TEST_F(ProdGroupsTest, AnIconPastedIntoTheEditorIsAddedWithEveryType) {
  plat::ClearCurrentScrap();
  std::unique_ptr<CClipboard> own;
  // Made only when the application has none, and it lives to the end of the test so the paste can
  // use it.
  if (!gClipboard) own = std::make_unique<CClipboard>(false);
  // Only an "ICN#", as another program leaves it.
  std::vector<plat::UInt8> icn(plat::kLarge1Size, 0xFF);
  plat::ScrapRef scrap = nullptr;
  ASSERT_EQ(plat::GetCurrentScrap(&scrap), plat::noErr);
  ASSERT_EQ(plat::PutScrapFlavor(scrap, FourCC("ICN#"), 0, plat::Size(icn.size()), icn.data()), plat::noErr);
  bool targeted = false;
  user.steps.push_back([&](CWindow* w) {
    CEditGroupDlog* editor = Editor(w);
    ASSERT_NE(editor->GetIconPane(), nullptr);
    targeted = editor->GetIconPane()->BecomeGopher(true);
    // Caught inside the step, so that a failed paste is reported and the step still goes on to OK,
    // which ends the dialog.
    try {
      gGopher->DoCommand(cmdPaste);
    } catch (const CException& e) {
      ADD_FAILURE() << "paste failed with " << e.Code();
    }
    editor->DoCommand(cmdOK);
  });
  EXPECT_EQ(RunEditGroupDlog(list.get(), Group("Alpha")), cmdOK);
  EXPECT_TRUE(targeted) << "the editor's icon takes the target";
  ASSERT_EQ(list->GetIconsList()->GetNumItems(), 1);
  auto* added = static_cast<CProductIcon*>(list->GetIconsList()->NthItem(1));
  EXPECT_EQ(added->GetSuite().large1, icn);
  // Only one kind was on the clipboard, but each type must be there in its full size.
  for (OSType t : kProductIconTypes) EXPECT_EQ(added->GetSuite().Part(t)->size(), IconTypeSize(t));
  EXPECT_EQ(Group("Alpha")->GetIconID(), added->GetDBElementID());
  // Leaves nothing on the clipboard for the tests that follow.
  plat::ClearCurrentScrap();
}

}  // namespace prod_groups_test
}  // namespace uitest
