// A price list as a user meets it: made from the New dialog and saved
// where the user says, its window shows the products page, the price
// list's menu turns the pages, closing on another page asks whether to
// close or only hide, and the file opens again from File › Open.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "app/main/CQuoteApp.h"
#include "framework/app/CDirector.h"
#include "framework/core/CBureaucrat.h"
#include "framework/documents/CFile.h"
#include "framework/menus/BartenderLayer.h"
#include "framework/views/CPane.h"
#include "framework/windows/CWindow.h"
#include "platform/dialogs/StandardFile.h"
#include "platform/events/Events.h"
#include "platform/menus/Menus.h"
#include "products/records/CPriceList.h"
#include "products/records/CPriceObject.h"
#include "products/records/CPriceObjectClip.h"
#include "products/records/CPriceTypeSettings.h"
#include "products/records/CProdGroup.h"
#include "products/records/PriceDocs.h"
#include "products/window/CDisplayGroups.h"
#include "products/records/CPricePrefs.h"
#include "products/records/CPriceType.h"
#include "prefs/CUserPrefs.h"
#include "platform/files/Aliases.h"
#include "platform/text/Utf8.h"
#include "store/stream/CDBStream.h"
#include "tests/util/system/RecordingURLOpener.h"
#include "util/help/HelpLauncher.h"
#include "products/window/CEditGroupDlog.h"
#include "products/window/CPriceListWind.h"
#include "ui/controls/CBroadcastPop.h"
#include "ui/controls/CDecimalText.h"
#include "ui/controls/CPopupMenu.h"
#include "ui/dialogs/DialogFields.h"
#include "ui/menus/CRecentMenu.h"
#include "store/objects/CIdleListDispose.h"
#include "tests/app/main/QuoteStartFixture.h"
#include "tests/documents/PropsFileFixture.h"
#include "documents/office/PropsIds.h"
#include "documents/privileges/CPropsPrivileges.h"

namespace programtest {
namespace price_list_window_test {

namespace fs = std::filesystem;

class PriceListWindowTest : public QuoteStartTest {
 protected:
  void TearDown() override {
    quote = nullptr;
    app.reset();
    CQuoteApp::DisposePendingLists();
    QuoteStartTest::TearDown();
  }
  // A second run, so that start-up is done and the office's files exist.
  void SecondRun() {
    FirstRun();
    ASSERT_EQ(Start(), 0) << Said();
  }
  std::vector<CPriceList*> OpenLists() {
    std::vector<CPriceList*> found;
    CPtrArray<CDirector>* all = quote->GetDirectors();
    for (long i = 1; all && i <= all->GetNumItems(); ++i)
      if (auto* list = static_cast<CPriceList*>(all->NthItem(i)->GetBasedOn(kClassCPriceList))) found.push_back(list);
    return found;
  }
  static CPriceListWind* Window(CPriceList* list) { return dynamic_cast<CPriceListWind*>(list->GetListWindow()); }
  // The item of menu 13 that carries the command.
  static short ItemOf(long command) {
    short menu = 0, item = 0;
    plat::MenuRef found = nullptr;
    gBartender->FindMenuItem(command, &menu, &found, &item);
    return menu == kPriceListMenu ? item : 0;
  }
  static std::vector<std::string> GroupNames(CPriceList* list) {
    std::vector<std::string> names;
    CObjectList* groups = list->GetProdGroupList();
    for (long i = 1; i <= groups->GetNumItems(); ++i)
      names.emplace_back(static_cast<const char*>(static_cast<CProdGroup*>(groups->NthItem(i))->GetGroupName()));
    return names;
  }
  // The shown names of a new list's groups: the unnamed group, then the
  // default names up to the first empty one.
  static std::vector<std::string> NewListGroups(std::vector<std::string> more = {}) {
    std::vector<std::string> names = std::move(more);
    for (short item = 2; item <= 11; ++item) {
      const std::string name = plat::IndString(3002, item);
      if (name.empty()) break;
      names.push_back(name);
    }
    // The unnamed group first, then by name whatever the case.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
      return ToLower(a) < ToLower(b);
    });
    names.insert(names.begin(), plat::IndString(3002, 1));
    return names;
  }
  static std::string ToLower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
  }
  // File › New, the price-list entry, saved where the user says; the new
  // list's window in front.
  CPriceList* NewList() {
    user.answers.push_back(DialogAnswerer::ClickThenReturn(16));
    plat::PushFileDialogAnswer(plat::FileDialogAnswer::Choose(SavedFile()));
    RunWith([] { PostCommandKey('N'); });
    std::vector<CPriceList*> lists = OpenLists();
    if (lists.size() != 1 || !lists[0]->GetWindow()) return nullptr;
    // The start's own windows (the contact list) may have come up meanwhile.
    RunWith([] {});
    lists[0]->GetWindow()->Select();
    RunWith([] {});
    return lists[0];
  }
  static std::vector<std::string> TableNames(CDisplayGroups* table) {
    std::vector<std::string> names;
    CObjectList* shown = table->GetDisplayList();
    for (long i = 1; shown && i <= shown->GetNumItems(); ++i)
      names.push_back(table->CellTexts(static_cast<CProdGroup*>(shown->NthItem(i)))[0]);
    return names;
  }
  static CProdGroup* Named(CPriceList* list, const char* name) {
    CObjectList* groups = list->GetProdGroupList();
    for (long i = 1; i <= groups->GetNumItems(); ++i) {
      auto* group = static_cast<CProdGroup*>(groups->NthItem(i));
      if (std::string(static_cast<const char*>(group->GetGroupName())) == name) return group;
    }
    return nullptr;
  }
  // `row` from 0, as the table counts its rows.
  void ClickRow(CDisplayGroups* table, long row) {
    const Point at = uitest::Centre(uitest::CellOnScreen(table, Point{short(row), 1}));
    RunWith([at] {
      plat::ScriptMouse({{at, true}, {at, false}});
      plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseDown, .where = at});
      plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseUp, .where = at});
    });
  }
  static bool Offered(long command) {
    TheMenuBarLayer().UpdateAllMenus();
    short menu = 0, item = 0;
    plat::MenuRef found = nullptr;
    gBartender->FindMenuItem(command, &menu, &found, &item);
    return found && item > 0 && plat::IsMenuItemEnabled(found, item);
  }
  static long FirstTypeID(CPriceList* list) {
    CObjectList* settings = list->GetPriceTypeSettings();
    return settings->GetNumItems() > 0 ? static_cast<CPrListTypeSetting*>(settings->NthItem(1))->GetDBElementID() : 0;
  }
  void Pick(long command) {
    const short item = ItemOf(command);
    ASSERT_NE(item, 0) << "menu 13 carries " << command;
    RunWith([item] { PickMenuItem(kPriceListMenu, item); });
  }
  fs::path SavedFile() const { return home / "Prices"; }
  // The closing question's button that only hides the window.
  static constexpr short kHideButton = 2;
  static DialogAnswerer::Answer ClickOnly(short item) {
    return [item](CWindow* dialog) {
      auto* pane = dynamic_cast<CPane*>(dialog->FindViewByID(item));
      ASSERT_NE(pane, nullptr) << "item " << item;
      const Point at = uitest::PaneCentreOnScreen(pane);
      plat::ScriptMouse({{at, true}, {at, false}});
      plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseDown, .where = at});
      plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseUp, .where = at});
    };
  }
};

TEST_F(PriceListWindowTest, ANewListTurnsItsPagesFromItsMenuAndClosingOnAnotherPageOnlyHidesWhenAsked) {
  SecondRun();
  CPriceList* list = NewList();
  ASSERT_NE(list, nullptr) << Said();
  ASSERT_NE(list->GetFile(), nullptr);
  plat::FSSpec saved{};
  list->GetFile()->GetFSSpec(&saved);
  CPriceListWind* wind = Window(list);
  ASSERT_NE(wind, nullptr);
  CWindow* window = list->GetWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->IsVisible());
  EXPECT_EQ(wind->GetShownPage(), kPriceListPageProducts);
  EXPECT_TRUE(wind->GetPanel(kPriceListPageProducts)->IsVisible());
  EXPECT_EQ(GroupNames(list), NewListGroups());
  ASSERT_EQ(TheWindowLayer().TopWindow(), window);

  // The menu's page commands: one panel shows, its item checked, its pane
  // the target.
  const struct {
    long command;
    short page;
  } pages[] = {{3022, kPriceListPageGroups}, {3024, kPriceListPageIcons}, {3025, kPriceListPageStock},
               {3028, kPriceListPageProducts}, {3022, kPriceListPageGroups}};
  for (const auto& p : pages) {
    SCOPED_TRACE(p.command);
    Pick(p.command);
    EXPECT_EQ(wind->GetShownPage(), p.page);
    for (short page = 0; page < 4; ++page) EXPECT_EQ(wind->GetPanel(page)->IsVisible(), page == p.page) << page;
    EXPECT_EQ(gGopher, static_cast<CBureaucrat*>(wind->GetPagePane(p.page)));
    TheMenuBarLayer().UpdateAllMenus();
    plat::MenuRef menu = gBartender->FindMacMenu(kPriceListMenu);
    for (long command : kPriceListPageCommands) {
      plat::UInt16 mark = 0;
      plat::GetItemMark(menu, ItemOf(command), &mark);
      EXPECT_EQ(mark != 0, command == p.command) << command;
      EXPECT_TRUE(plat::IsMenuItemEnabled(menu, ItemOf(command))) << command;
    }
  }
  EXPECT_EQ(plat::SaveScreenPNG(fs::path(::testing::TempDir()) / "vq-price-list-groups.png", plat::ScreenBounds()),
            plat::noErr);
  // Finding and the translators are not offered yet; a new group (the
  // menu's New names the page's kind), importing, exporting and the price
  // settings are.
  for (long command : {2003L, 2601L}) EXPECT_FALSE(Offered(command)) << command;
  for (long command : {2000L, 2050L, 2052L, 2600L, 3027L}) EXPECT_TRUE(Offered(command)) << command;

  // Closing on the groups page asks; its first button only hides.
  user.met_.clear();
  user.answers.push_back(ClickOnly(kHideButton));
  RunWith([] { PostCommandKey('W'); });
  ASSERT_EQ(user.met_.size(), 1u) << Said();
  EXPECT_NE(user.met_[0].message.find("Prices"), std::string::npos) << Said();
  ASSERT_EQ(OpenLists().size(), 1u);
  EXPECT_FALSE(window->IsVisible());

  // Shown again and closed from the products page, it goes without asking.
  window->Select();
  Pick(3028);
  user.met_.clear();
  RunWith([] { PostCommandKey('W'); });
  EXPECT_TRUE(OpenLists().empty()) << Said();

  // File › Open of the saved file: its groups in their order.
  plat::PushFileDialogAnswer(plat::FileDialogAnswer::Choose(saved));
  RunWith([] { PostCommandKey('O'); });
  std::vector<CPriceList*> lists = OpenLists();
  ASSERT_EQ(lists.size(), 1u) << Said();
  EXPECT_EQ(GroupNames(lists[0]), NewListGroups());
  ASSERT_NE(lists[0]->GetWindow(), nullptr);
  EXPECT_TRUE(lists[0]->GetWindow()->IsVisible());
  EXPECT_EQ(Window(lists[0])->GetShownPage(), kPriceListPageProducts);
}

TEST_F(PriceListWindowTest, OnTheGroupsPageAUserAddsEditsAndClearsAGroupAndTheFileKeepsIt) {
  SecondRun();
  CPriceList* list = NewList();
  ASSERT_NE(list, nullptr) << Said();
  plat::FSSpec saved{};
  list->GetFile()->GetFSSpec(&saved);
  Pick(3022);
  CDisplayGroups* table = Window(list)->GetGroupsTable();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(TableNames(table), NewListGroups());
  // The column titles stand over their columns once the page shows.
  for (short c = 1; c <= 4; ++c) {
    auto* label = dynamic_cast<CPane*>(table->GetHeader()->FindViewByID(c));
    ASSERT_NE(label, nullptr) << c;
    LongRect frame;
    label->GetFrame(&frame);
    EXPECT_EQ(uitest::OnScreen(label, frame).left, uitest::CellOnScreen(table, Point{0, c}).left + 2) << c;
  }
  const long retail = FirstTypeID(list);

  // New, from the price list's menu while the groups table is the
  // target: the group editor, the name "Tiles" and an own margin of 25 %.
  user.met_.clear();
  user.answers.push_back([](CWindow* dialog) {
    auto* editor = dynamic_cast<CEditGroupDlog*>(dialog->GetDirector());
    ASSERT_NE(editor, nullptr);
    SetFieldContent(editor->Item(CEditGroupDlog::kNameItem), CEditGroupDlog::kNameItem, "Tiles");
    auto* own = dynamic_cast<CBroadcastPop*>(editor->Item(CEditGroupDlog::kMarginPopItem));
    ASSERT_NE(own, nullptr);
    own->GetMenu()->SelectItem(CEditGroupDlog::kOwnValue, kPMCheck);
    dynamic_cast<CDecimalText*>(editor->Item(CEditGroupDlog::kMarginItem))->SetDecValue(25);
    dialog->Update();
    Rect frame;
    plat::GetWindowBounds(dialog->GetMacWindow(), plat::kWindowStructureRgn, &frame);
    EXPECT_EQ(plat::SaveScreenPNG(fs::path(::testing::TempDir()) / "vq-price-list-group-editor.png", frame),
              plat::noErr);
    DialogAnswerer::PostKey('\r');
  });
  table->BecomeGopher(true);
  ASSERT_TRUE(Offered(2000));
  Pick(2000);
  ASSERT_EQ(user.met_.size(), 1u) << Said();
  CProdGroup* tiles = Named(list, "Tiles");
  ASSERT_NE(tiles, nullptr) << Said();
  EXPECT_NE(tiles->GetResID(), 0) << "stored as a record";
  EXPECT_EQ(tiles->GetMargin(retail), 0.25);
  EXPECT_EQ(table->GetSelectedGroup(), tiles);
  EXPECT_EQ(TableNames(table), NewListGroups({"Tiles"}));
  EXPECT_EQ(plat::SaveScreenPNG(fs::path(::testing::TempDir()) / "vq-price-list-groups-page.png",
                                plat::ScreenBounds()),
            plat::noErr);

  // Get Info (Return) and Cancel change nothing.
  user.met_.clear();
  user.answers.push_back(DialogAnswerer::Escape());
  RunWith([] { DialogAnswerer::PostKey('\r'); });
  ASSERT_EQ(user.met_.size(), 1u) << Said();
  ASSERT_EQ(Named(list, "Tiles"), tiles);
  EXPECT_EQ(tiles->GetMargin(retail), 0.25);

  // Clear is off on the unnamed group's row, on for another.
  ClickRow(table, 0);
  EXPECT_EQ(gGopher, static_cast<CBureaucrat*>(table));
  EXPECT_EQ(table->GetSelectedGroup(), static_cast<CProdGroup*>(list->GetProdGroupList()->NthItem(1)));
  EXPECT_FALSE(Offered(21));
  EXPECT_FALSE(Offered(2002));
  const long tilesRow = table->GetObjectsRow(tiles);
  ClickRow(table, tilesRow);
  EXPECT_EQ(table->GetSelectedGroup(), tiles);
  EXPECT_TRUE(Offered(21));

  // Closed on the groups page and opened again: "Tiles" was stored with
  // its margin, among the groups in their order.
  user.met_.clear();
  RunWith([] { PostCommandKey('W'); });
  EXPECT_EQ(user.met_.size(), 1u) << "the question on another page";
  ASSERT_TRUE(OpenLists().empty()) << Said();
  plat::PushFileDialogAnswer(plat::FileDialogAnswer::Choose(saved));
  RunWith([] { PostCommandKey('O'); });
  std::vector<CPriceList*> lists = OpenLists();
  ASSERT_EQ(lists.size(), 1u) << Said();
  list = lists[0];
  EXPECT_EQ(GroupNames(list), NewListGroups({"Tiles"}));
  tiles = Named(list, "Tiles");
  ASSERT_NE(tiles, nullptr);
  EXPECT_EQ(tiles->GetMargin(FirstTypeID(list)), 0.25);

  // Clear (the Delete key) after the question removes it.
  RunWith([] {});
  list->GetWindow()->Select();
  Pick(3022);
  table = Window(list)->GetGroupsTable();
  ClickRow(table, table->GetObjectsRow(tiles));
  user.met_.clear();
  RunWith([] { DialogAnswerer::PostKey(8); });
  EXPECT_EQ(user.met_.size(), 1u) << Said();
  EXPECT_EQ(TableNames(table), NewListGroups());
}

TEST_F(PriceListWindowTest, HelpFollowsThePageAndTheListBecomesTheDefaultThatTheWindowMenuOpens) {
  SecondRun();
  CPriceList* list = NewList();
  ASSERT_NE(list, nullptr) << Said();
  CWindow* window = list->GetWindow();
  plat::FSSpec saved{};
  list->GetFile()->GetFSSpec(&saved);

  // Help (F1) opens the topic of the page shown.
  RecordingURLOpener opener;
  const struct {
    long command;
    short section;
  } topics[] = {{3024, 106}, {3022, 110}, {3025, 111}, {3028, 5}};
  for (const auto& t : topics) {
    SCOPED_TRACE(t.command);
    Pick(t.command);
    opener.opened.clear();
    GoToHelp(37, t.section, 0);
    const std::vector<std::string> expected = opener.opened;
    ASSERT_EQ(expected.size(), 1u);
    opener.opened.clear();
    RunWith([] {
      plat::PostEvent({.eventClass = plat::kEventClassKeyboard, .kind = plat::kEventRawKeyDown, .keyCode = 0x7A});
    });
    EXPECT_EQ(opener.opened, expected);
  }

  // The price-type item names the list's current type.
  TheMenuBarLayer().UpdateAllMenus();
  std::string text;
  gBartender->GetCmdText(kCmdCurrentPriceType, &text);
  CPriceType* first = OfficePricePrefs()->FindPriceTypeByID(FirstTypeID(list));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(text, "Prices: " + std::string(static_cast<const char*>(first->GetName())));

  // Made the default: the user's default file, checked in the menu, and
  // the Window menu's default catalogue off while its window shows.
  ASSERT_EQ(gPriceList, nullptr);
  EXPECT_TRUE(Offered(kCmdPriceListDefault));
  Pick(kCmdPriceListDefault);
  EXPECT_EQ(gPriceList, list);
  CUserPrefs* prefs = quote->GetUserPrefsRecord();
  ASSERT_NE(prefs->GetDefCatFile(), nullptr);
  plat::FSSpec resolved{};
  bool changed = false;
  ASSERT_EQ(plat::ResolveAlias(prefs->GetDefCatFile(), &resolved, &changed), plat::noErr);
  EXPECT_EQ(plat::PStringView(resolved.name), plat::PStringView(saved.name));
  EXPECT_EQ(prefs->Fields().defCatFlag, 0) << "a price list, not a catalogue";
  TheMenuBarLayer().UpdateAllMenus();
  plat::UInt16 mark = 0;
  plat::GetItemMark(gBartender->FindMacMenu(kPriceListMenu), ItemOf(kCmdPriceListDefault), &mark);
  EXPECT_NE(mark, 0);
  EXPECT_FALSE(Offered(2036));

  // Hidden, the default-catalogue item shows it again. The item sits in
  // the Window menu's submenu of catalogues and price lists now that the
  // office has one: its command goes to the target as the item sends it.
  window->Hide();
  EXPECT_TRUE(Offered(2036));
  RunWith([] { gGopher->DoCommand(2036); });
  EXPECT_TRUE(window->IsVisible());

  // Closed, the same item opens the default file again as the default.
  Pick(3028);
  RunWith([] { PostCommandKey('W'); });
  ASSERT_TRUE(OpenLists().empty()) << Said();
  EXPECT_EQ(gPriceList, nullptr);
  RunWith([] { gGopher->DoCommand(2036); });
  std::vector<CPriceList*> lists = OpenLists();
  ASSERT_EQ(lists.size(), 1u) << Said();
  EXPECT_EQ(gPriceList, lists[0]);
  ASSERT_NE(lists[0]->GetWindow(), nullptr);
  EXPECT_TRUE(lists[0]->GetWindow()->IsVisible());
}

TEST_F(PriceListWindowTest, WithoutADefaultTheDefaultCatalogueCommandAsksForOneAndOpensIt) {
  SecondRun();
  CPriceList* list = NewList();
  ASSERT_NE(list, nullptr) << Said();
  plat::FSSpec saved{};
  list->GetFile()->GetFSSpec(&saved);
  RunWith([] { PostCommandKey('W'); });
  ASSERT_TRUE(OpenLists().empty()) << Said();
  CUserPrefs* prefs = quote->GetUserPrefsRecord();
  ASSERT_EQ(prefs->GetDefCatFile(), nullptr);

  // The question declined: nothing opens and nothing is kept.
  user.met_.clear();
  user.answers.push_back(DialogAnswerer::Escape());
  RunWith([] { gGopher->DoCommand(2036); });
  ASSERT_EQ(user.met_.size(), 1u) << Said();
  EXPECT_EQ(user.met_[0].message, plat::IndString(2002, 65));
  EXPECT_TRUE(OpenLists().empty());
  EXPECT_EQ(prefs->GetDefCatFile(), nullptr);

  // Accepted, the chosen price list becomes the default and opens.
  user.met_.clear();
  plat::PushFileDialogAnswer(plat::FileDialogAnswer::Choose(saved));
  RunWith([] { gGopher->DoCommand(2036); });
  std::vector<CPriceList*> lists = OpenLists();
  ASSERT_EQ(lists.size(), 1u) << Said();
  EXPECT_EQ(gPriceList, lists[0]);
  ASSERT_NE(prefs->GetDefCatFile(), nullptr);
  EXPECT_EQ(prefs->Fields().defCatFlag, 0);
  ASSERT_NE(lists[0]->GetWindow(), nullptr);
  EXPECT_TRUE(lists[0]->GetWindow()->IsVisible());

  // Closed, it is in the Recent menu, whose item opens it again.
  RunWith([] { PostCommandKey('W'); });
  ASSERT_TRUE(OpenLists().empty()) << Said();
  plat::MenuRef recent = gBartender->FindMacMenu(kRecentMenuID);
  ASSERT_NE(recent, nullptr);
  short item = 0;
  for (short i = 1; i <= plat::CountMenuItems(recent) && item == 0; ++i)
    if (plat::GetMenuItemText(recent, i).find("Prices") != std::string::npos) item = i;
  ASSERT_NE(item, 0) << "the Recent menu lists the price list";
  RunWith([item] { gGopher->DoCommand(-(long(kRecentMenuID) * 65536 + item)); });
  EXPECT_EQ(OpenLists().size(), 1u) << Said();
}

// The window's part of a paste or drop: the object's page shows, and only
// the groups table takes what comes (icons and products wait for their
// panes).
TEST_F(PriceListWindowTest, APastedObjectShowsItsPageAndOnlyAGroupIsTaken) {
  SecondRun();
  CPriceList* list = NewList();
  ASSERT_NE(list, nullptr) << Said();
  CPriceListWind* wind = Window(list);
  const struct {
    unsigned short tag;
    short page;
    bool taken;
  } cases[] = {{66, kPriceListPageIcons, false}, {72, kPriceListPageGroups, true}, {48, kPriceListPageProducts, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tag);
    CDBStream stream(kStreamVersion);
    if (c.tag == 72) {
      CProdGroup group(CString("Pasted"));
      group.GetClipData(&stream);
    } else if (c.tag == 48) {
      CPriceObject product;
      product.SetProdCode(CString("PASTED-1"));
      CPriceObjectClip(product, nullptr, nullptr, Point{0, 0}).GetClipData(&stream);
    } else {
      stream.StoreUnsignedShort(c.tag);
      stream.StoreUnsignedShort(0);
    }
    EXPECT_EQ(wind->Install1Clone(&stream, Point{0, 0}, false), c.taken);
    EXPECT_EQ(wind->GetShownPage(), c.page);
    EXPECT_TRUE(wind->GetPanel(c.page)->IsVisible());
  }
  ASSERT_NE(Named(list, "Pasted"), nullptr);
  EXPECT_NE(Named(list, "Pasted")->GetResID(), 0);
  EXPECT_NE(list->FindByCode(CString("PASTED-1")), nullptr);

  // The document's own paste, as the Edit menu and a drop reach it, ends
  // at the same page.
  wind->ShowPage(kPriceListPageProducts);
  CDBStream clip(kStreamVersion);
  CProdGroup(CString("Dropped")).GetClipData(&clip);
  list->InstallClones(&clip, Point{0, 0}, true);
  EXPECT_NE(Named(list, "Dropped"), nullptr);
  EXPECT_EQ(wind->GetShownPage(), kPriceListPageGroups);
}

// A list naming a price type the office lacks, opened from File › Open:
// the user is asked, and adding the type to the office opens the list; a
// user who may not change the price settings is told so and the list does
// not open.
TEST_F(PriceListWindowTest, AListNamingATypeTheOfficeLacksAsksAndAddingItNeedsThePriceSettingsRight) {
  SecondRun();
  CPriceList* list = NewList();
  ASSERT_NE(list, nullptr) << Said();
  const long first = FirstTypeID(list);
  // The list's own setting of a type the office does not have, saved; a
  // copy of the file names another one.
  CPriceType export_("Export", 4343);
  auto* setting = new CPrListTypeSetting(export_);
  list->GetPriceTypeSettings()->Append(setting);
  list->SetDefsChanged(true);
  list->SetChanged(true);
  ASSERT_TRUE(list->DoSave());
  fs::path saved;
  for (const auto& entry : fs::directory_iterator(home))
    if (entry.path().filename().string().rfind("Prices", 0) == 0 && entry.path().extension() != ".rsrc")
      saved = entry.path();
  ASSERT_FALSE(saved.empty());
  const fs::path second = home / ("Second" + saved.extension().string());
  fs::copy_file(saved, second);
  setting->SetName("Wholesale");
  setting->SetElementID(4242);
  list->SetDefsChanged(true);
  list->SetChanged(true);
  ASSERT_TRUE(list->DoSave());
  RunWith([] { PostCommandKey('W'); });
  ASSERT_TRUE(OpenLists().empty()) << Said();

  // The question names the type; its second button adds it to the office.
  constexpr short kAddTypeButton = 1;
  const fs::path png = fs::path(::testing::TempDir()) / "vq-price-type-missing.png";
  user.met_.clear();
  user.answers.push_back([png](CWindow* dialog) {
    EXPECT_EQ(plat::SaveScreenPNG(png, plat::ScreenBounds()), plat::noErr);
    ClickOnly(kAddTypeButton)(dialog);
  });
  plat::PushFileDialogAnswer(plat::FileDialogAnswer::Choose(saved));
  RunWith([] { PostCommandKey('O'); });
  ASSERT_EQ(user.met_.size(), 1u) << Said();
  EXPECT_NE(user.met_[0].message.find("Wholesale"), std::string::npos) << Said();
  std::vector<CPriceList*> lists = OpenLists();
  ASSERT_EQ(lists.size(), 1u) << Said();
  ASSERT_NE(lists[0]->GetWindow(), nullptr);
  EXPECT_TRUE(lists[0]->GetWindow()->IsVisible());
  std::vector<long> ids;
  for (long i = 1; i <= lists[0]->GetPriceTypeSettings()->GetNumItems(); ++i)
    ids.push_back(static_cast<CPrListTypeSetting*>(lists[0]->GetPriceTypeSettings()->NthItem(i))->GetDBElementID());
  EXPECT_EQ(ids, (std::vector<long>{first, 4242}));
  {
    propstest::PropsFile afresh;
    plat::FSSpec spec{};
    plat::PathToFSSpec(PropsFile(), &spec);
    afresh.OpenFSFile(&spec);
    auto* prices = dynamic_cast<CPricePrefs*>(afresh.GetPricePrefs());
    ASSERT_NE(prices, nullptr);
    ASSERT_NE(prices->FindPriceTypeByID(4242), nullptr) << "the office's file holds the new type";
    EXPECT_STREQ(prices->FindPriceTypeByID(4242)->GetName(), "Wholesale");
  }

  // A user refused the price settings is asked too, and told so when
  // adding the type; the list does not open.
  CPropsPrivileges* privs = quote->GetPropsDoc()->Privileges();
  privs->SetAdministrator(true);
  ASSERT_TRUE(privs->SetUserPrivs(kPriceSettingsFunction, kRightSee, privs->GetUsers()->GetLocalUser()));
  privs->SetAdministrator(false);
  user.met_.clear();
  user.answers.push_back(ClickOnly(kAddTypeButton));
  plat::PushFileDialogAnswer(plat::FileDialogAnswer::Choose(second));
  RunWith([] { PostCommandKey('O'); });
  ASSERT_EQ(user.met_.size(), 2u) << Said();
  EXPECT_NE(user.met_[0].message.find("Export"), std::string::npos) << Said();
  EXPECT_EQ(user.met_[1].message.find("Export"), std::string::npos) << "the refusal: " << Said();
  EXPECT_EQ(OpenLists().size(), 1u) << "no window for the second list";
  EXPECT_EQ(dynamic_cast<CPricePrefs*>(quote->GetPropsDoc()->GetPricePrefs())->FindPriceTypeByID(4343), nullptr);
}

}  // namespace price_list_window_test
}  // namespace programtest
