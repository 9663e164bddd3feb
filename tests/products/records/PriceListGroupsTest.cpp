// The price list's groups as its menu and its records show them: looking a
// group up by id, position and name, making one by name, the group menu
// rebuilt with the list, and what a group or icon that another program
// removes leaves behind.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/records/CProductIcon.h"
#include "framework/core/CCollaborator.h"
#include "framework/menus/CBartenderQ.h"
#include "platform/draw/Draw.h"
#include "platform/menus/Menus.h"
#include "platform/resources/Resource.h"
#include "platform/resources/Resources.h"
#include "store/objects/CIdleListDispose.h"
#include "tests/catalogue/records/IconDrawingFixture.h"
#include "tests/products/records/PriceListFixture.h"
#include "tests/products/records/PriceListTestWindow.h"
#include "ui/dialogs/CWaitStatus.h"

namespace recordstest {
namespace price_list_groups_test {

constexpr short kTestBar = 2999;
constexpr short kTestFileMenu = 2998;

// Counts the list's notices by reason.
class NoticeCounter : public CCollaborator {
 public:
  // operator[] starts a missing reason at 0, so a test can read the count of a notice that did not
  // come.
  void ProviderChanged(CCollaborator*, long reason, void*) override { ++counts[reason]; }
  std::map<long, int> counts;
};

class PriceListGroupsTest : public PriceListTest {
 protected:
  // The resources are added before the bar is made, because CBartenderQ is given only the bar's
  // id. The window maker is installed here, but a TestPriceList builds a window only after
  // SetBuildsWindow(true).
  void SetUp() override {
    PriceListTest::SetUp();
    using plat::AddResource;
    AddResource({FourCC("MBAR"), kTestBar, "", {{"menus", {kTestFileMenu, kGroupMenuID}}}});
    AddResource({FourCC("MENU"), kTestFileMenu, "", {{"title", "File"}, {"items", {{{"text", "Page Setup#8"}}, {{"text", "Print#9"}}}}}});
    // The group menu starts without items, so whatever MenuItems() reads was put there by the list
    // under test.
    AddResource({FourCC("MENU"), kGroupMenuID, "", {{"title", "Groups"}, {"items", nlohmann::json::array()}}});
    CBartenderQ::cUserPrefsReady = true;
    bar = std::make_unique<CBartenderQ>(kTestBar);
    // The global only borrows the bar, which the fixture owns; TearDown therefore clears the
    // global before it resets the bar.
    gBartender = bar.get();
    SetPriceListWindowMaker(MakeTestWindow);
  }
  void TearDown() override {
    SetPriceListWindowMaker(nullptr);
    LastTestWindow() = nullptr;
    // Deleting a null pointer does nothing, so this line also serves a test in which no chore was
    // made.
    delete gDisposePriceListChore;
    gBartender = nullptr;
    bar.reset();
    PriceListTest::TearDown();
  }
  // Menu items count from 1. Without the menu the loop ends at once and the answer is an empty
  // list.
  static std::vector<std::string> MenuItems() {
    std::vector<std::string> items;
    plat::MenuRef menu = plat::GetMenuHandle(kGroupMenuID);
    for (short i = 1; menu && i <= plat::CountMenuItems(menu); ++i) items.push_back(plat::GetMenuItemText(menu, i));
    return items;
  }
  // Item 1 of the names list is the text shown for the group whose stored name is empty, so
  // GroupNames gives "" where MenuItems gives this.
  static std::string DefaultName() { return static_cast<const char*>(GetIndCString(kProdGroupNamesList, 1)); }
  // A list in a file with a window, holding groups of these names.
  TestPriceList* OpenWithGroups(const std::vector<std::string>& names) {
    // Deleting from the last position down keeps the positions still to be visited valid. The loop
    // stops at 2, so the unnamed group at position 1 stays.
    auto made = NewList("Prices");
    for (long i = made->GetProdGroupList()->GetNumItems(); i >= 2; --i)
      EXPECT_TRUE(made->DeleteGroup(static_cast<CProdGroup*>(made->GetProdGroupList()->NthItem(i))));
    // The 1 asks for a missing group to be made. There is no save call after this, so the groups
    // have to reach the file as they are made.
    for (const std::string& name : names) made->GetProdGroupID(name.c_str(), 1);
    // The first list is gone before the file is opened again, so what the returned list holds was
    // read from the file.
    made.reset();
    // The caller owns the returned list; the tests here put it in a unique_ptr.
    auto* list = new TestPriceList;
    // The constructor of TestPriceList turns window building off, so it has to be turned on before
    // the file is opened.
    list->SetBuildsWindow(true);
    plat::FSSpec spec = ListSpec("Prices");
    list->OpenFSFile(&spec);
    return list;
  }

  std::unique_ptr<CBartenderQ> bar;
};

// The look-ups on groups "" (11), Alpha (12) and beta (13).
TEST_F(PriceListGroupsTest, GroupsAreFoundByIdPositionAndShownName) {
  TestPriceList list;
  const char* names[] = {"", "Alpha", "beta"};
  for (long i = 0; i < 3; ++i) {
    auto* group = new CProdGroup(CString(names[i]));
    group->SetElementID(11 + i);
    list.GetProdGroupList()->Append(group);
  }
  // Id 0 and the unknown id 99 both answer position 1, the unnamed group; 13 is the third group.
  EXPECT_EQ((std::vector<long>{list.GetProdGroupPos(0), list.GetProdGroupPos(99), list.GetProdGroupPos(13)}),
            (std::vector<long>{1, 1, 3}));
  // The way back is not symmetric: position 1 gives 0 and not the group's own id 11, and so does
  // position 9, which lies past the end.
  EXPECT_EQ((std::vector<long>{list.GetProdGroupPosID(1), list.GetProdGroupPosID(2), list.GetProdGroupPosID(9)}),
            (std::vector<long>{0, 12, 0}));
  EXPECT_EQ(std::string(list.GetProdGroupName(0)), DefaultName());
  EXPECT_EQ(std::string(list.GetProdGroupName(99)), DefaultName());
  struct Case {
    const char* name;
    long answer;
  };
  // Kept in a named string because the case below stores only its c_str() pointer.
  const std::string shownDefault = DefaultName();
  // The match is on the shown name and is exact: "" finds nothing although a group is stored under
  // it, the default name finds 11, and a different case or a trailing space finds nothing.
  const Case cases[] = {{"", 0}, {shownDefault.c_str(), 11}, {"Alpha", 12}, {"alpha", 0}, {"beta ", 0}, {"Gamma", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(list.GetProdGroupID(c.name, 0), c.answer);
  }
  EXPECT_EQ(list.GetProdGroupID("", 1), 0) << "an empty name makes nothing";
  EXPECT_EQ(list.GetProdGroupList()->GetNumItems(), 3);
}

// A group asked for by a name the list lacks is added as a record; the list
// is sorted again and the menu follows it.
TEST_F(PriceListGroupsTest, AGroupMadeByNameIsStoredSortedAndInTheMenu) {
  // The names are given out of order, so the order in the menu below comes from the sort and not
  // from the order of making.
  std::unique_ptr<TestPriceList> list(OpenWithGroups({"beta", "Alpha"}));
  EXPECT_EQ(MenuItems(), (std::vector<std::string>{DefaultName(), "Alpha", "beta"}));
  NoticeCounter notices;
  notices.DependUpon(list.get());

  const long id = list->GetProdGroupID("Gamma", 1);
  ASSERT_NE(id, 0);
  EXPECT_EQ(GroupNames(*list), (std::vector<std::string>{"", "Alpha", "beta", "Gamma"}));
  EXPECT_EQ(MenuItems(), (std::vector<std::string>{DefaultName(), "Alpha", "beta", "Gamma"}));
  EXPECT_EQ(notices.counts[kChangeProdGroups], 1);
  EXPECT_EQ(notices.counts[kChangeGroupMenu], 1);
  EXPECT_EQ(list->GetProdGroupID("Gamma", 1), id) << "asked again, the same group";
  EXPECT_EQ(list->GetProdGroupID("gamma", 0), 0);
  EXPECT_EQ(std::string(list->GetProdGroupName(id)), "Gamma");

  // RecordIDs opens the file by itself, so the id counted here stands in the file's index and not
  // just in this list's memory.
  std::vector<long> ids = RecordIDs("Prices", kRecProdGroup);
  EXPECT_EQ(std::count(ids.begin(), ids.end(), id), 1) << "stored once, under its own id";
  EXPECT_EQ(GroupNames(*OpenList("Prices")), (std::vector<std::string>{"", "Alpha", "beta", "Gamma"}));
  notices.CancelDependency(list.get());
}

// The unnamed group is made when a file lacks it; the waiter's stage
// display is held for the sort and given back.
TEST_F(PriceListGroupsTest, SortingMakesTheUnnamedGroupAndGivesTheWaiterBackItsStage) {
  struct Case {
    std::vector<std::string> names;
    // Both starting values are tried, so a sort that left the display in one fixed state would
    // fail one of the cases.
    bool waiterSuspended;
  };
  const Case cases[] = {{{"beta", "Alpha", ""}, false}, {{"beta", "Alpha"}, true}};
  for (const Case& c : cases) {
    TestPriceList list;
    for (const std::string& name : c.names) list.GetProdGroupList()->Append(new CProdGroup(CString(name.c_str())));
    CWaitStatus waiter("Sorting", 0, false, 0);
    gWaiter = &waiter;
    waiter.SetSuspendStage(c.waiterSuspended);
    list.SortGroups();
    // The global points at a local object and is cleared before that object goes out of scope.
    gWaiter = nullptr;
    EXPECT_EQ(GroupNames(list), (std::vector<std::string>{"", "Alpha", "beta"}));
    EXPECT_EQ(MenuItems(), (std::vector<std::string>{DefaultName(), "Alpha", "beta"}));
    EXPECT_EQ(waiter.GetSuspendStage(), c.waiterSuspended);
  }
}

// Another program removes a group and an icon: the list's window redraws
// what shows them, the menu loses the group, and products fall back to
// the unnamed group and, at their next look, drop the icon.
TEST_F(PriceListGroupsTest, WhatARemovedGroupOrIconLeavesBehind) {
  std::unique_ptr<TestPriceList> list(OpenWithGroups({"Alpha", "beta"}));
  PriceListTestWindow* window = LastTestWindow();
  CProductIcon picture;
  plat::IconFamily family;
  // The pattern does not matter, only that both icons get the same family: that is what makes the
  // second one equal to the first.
  family.large1.assign(plat::kLarge1Size, 0x5A);
  picture.SetSuite(family);
  const long iconID = list->AddNewIconCopy(&picture);
  ASSERT_NE(iconID, 0);
  CProductIcon same;
  same.SetSuite(family);
  EXPECT_EQ(list->AddNewIconCopy(&same), iconID);
  EXPECT_EQ(RecordIDs("Prices", kResTypeProductIcon).size(), 1u) << "an equal icon adds no record";

  const long beta = list->GetProdGroupID("beta", 0);
  auto* betaGroup = list->GetProdGroup(beta);
  betaGroup->SetIconID(iconID);
  // The icon id is saved and not just set, so it is in the file when the second list opens it.
  ASSERT_EQ(list->EditSaveObject(betaGroup, betaGroup, false), kSaveOK);
  CPriceObject* product = NewProduct("P1", "Pump");
  product->SetGroupID(beta);
  ASSERT_EQ(list->AddSaveObject(product), kSaveOK);
  EXPECT_EQ(list->GetObjIconID(product), iconID) << "no own icon: the group's";
  EXPECT_NE(list->GetObjIcon(product), nullptr);

  NoticeCounter notices;
  notices.DependUpon(list.get());
  // The groups page has to be showing before the change comes in, because the redraw counted below
  // is that of a visible table.
  window->page = kPriceListPageGroups;
  {
    // With its own descriptor the second list acts as another program. The block ends its life
    // before the first list looks for changes.
    auto other = OpenList("Prices", true);
    other->DeleteObject(other->GetIconsList()->FindObjByID(iconID), true);
  }
  list->LoadChangedObjects();
  EXPECT_EQ(notices.counts[kChangePriceIcons], 1);
  EXPECT_EQ(window->groupRedraws, 1) << "the visible groups table shows the icon";
  EXPECT_EQ(list->GetObjIconID(product), iconID) << "the group keeps the old id";
  EXPECT_EQ(list->GetObjIcon(product), nullptr);

  // Looking up an icon is not a pure read: when the product's own id matches no icon, the call
  // sets it to 0. The stale id of a group, just above, is kept.
  product->SetIconID(iconID);
  EXPECT_EQ(list->GetObjIcon(product), nullptr);
  EXPECT_EQ(product->GetIconID(), 0) << "a product's own stale id is forgotten";

  // The earlier steps may have redrawn the table already, so only the growth from here on counts.
  const int redrawsBefore = window->tableRedraws;
  {
    auto other = OpenList("Prices", true);
    other->DeleteObject(other->GetProdGroup(beta), true);
  }
  list->LoadChangedObjects();
  EXPECT_EQ(MenuItems(), (std::vector<std::string>{DefaultName(), "Alpha"}));
  EXPECT_EQ(notices.counts[kChangeProdGroups], 1);
  EXPECT_GT(window->tableRedraws, redrawsBefore);
  // The look-ups answer the default name and position 1 for id 0 as well as for an unknown id, so
  // these checks hold whether or not the product still keeps beta's id.
  EXPECT_EQ(std::string(list->GetProdGroupName(product->GetGroupID())), DefaultName());
  EXPECT_EQ(list->GetProdGroupPos(product->GetGroupID()), 1);
  notices.CancelDependency(list.get());
}

// A new group through the editor: its id, or 0 when the editor is
// cancelled; refused without the change right.
TEST_F(PriceListGroupsTest, AUserAddsAGroupThroughTheEditor) {
  std::unique_ptr<TestPriceList> list(OpenWithGroups({"Alpha"}));
  PriceListTestWindow* window = LastTestWindow();
  window->editorName = "Delta";
  const long id = list->UserAddGroup();
  ASSERT_NE(id, 0);
  EXPECT_EQ(std::string(list->GetProdGroupName(id)), "Delta");
  EXPECT_EQ(MenuItems(), (std::vector<std::string>{DefaultName(), "Alpha", "Delta"}));
  window->editorName.clear();
  EXPECT_EQ(list->UserAddGroup(), 0);
  EXPECT_EQ(GroupNames(*list), (std::vector<std::string>{"", "Alpha", "Delta"}));
}

// What the product table draws for a product's icon.
using PriceListIconDrawingTest = IconDrawingTest<PriceListTest>;

TEST_F(PriceListIconDrawingTest, AProductDrawsItsOwnIconItsGroupsOrTheDefaultFamily) {
  TestPriceList list;
  for (long id : {4L, 5L}) {
    auto* icon = new CProductIcon;
    plat::IconFamily family;
    // The two icons get different patterns so that their drawings can be told apart.
    family.large1.assign(plat::kLarge1Size, id == 4 ? 0xFF : 0xF0);
    icon->SetSuite(family);
    icon->SetElementID(id);
    list.GetIconsList()->Append(icon);
  }
  auto* group = new CProdGroup(CString("Alpha"));
  group->SetElementID(12);
  group->SetIconID(4);
  // An unnamed group without an icon goes first, because group id 0 falls back to the first group.
  list.GetProdGroupList()->Append(new CProdGroup);
  list.GetProdGroupList()->Append(group);
  CPriceObject product;
  product.SetGroupID(12);

  const auto groups = Drawn([&](const Rect* r) { list.GetIconsList()->FindObjByID(4)->PlotIconObj(r, false); });
  const auto own = Drawn([&](const Rect* r) { list.GetIconsList()->FindObjByID(5)->PlotIconObj(r, false); });
  const auto family = Drawn([&](const Rect* r) { plat::PlotIconID(r, plat::kAlignNone, 0, 1000); });
  // These two checks guard the rest: if the reference drawings were equal, or the default family
  // drew nothing, the comparisons below would prove nothing.
  ASSERT_NE(groups, own);
  ASSERT_NE(family, Drawn([](const Rect*) {})) << "the default family draws";
  EXPECT_EQ(Drawn([&](const Rect* r) { list.PlotObjIcon(&product, r, 0); }), groups) << "icon 0: the group's";
  product.SetIconID(5);
  EXPECT_EQ(Drawn([&](const Rect* r) { list.PlotObjIcon(&product, r, 0); }), own);
  // The stale id draws the default family even though group 12 has icon 4. The same call sets the
  // product's id to 0, so a further draw would give the group's icon, as the first one did.
  product.SetIconID(77);  // an icon deleted meanwhile
  EXPECT_EQ(Drawn([&](const Rect* r) { list.PlotObjIcon(&product, r, 0); }), family);
  EXPECT_EQ(product.GetIconID(), 0);
  product.SetGroupID(0);
  EXPECT_EQ(Drawn([&](const Rect* r) { list.PlotObjIcon(&product, r, 0); }), family) << "the unnamed group has none";
}

}  // namespace price_list_groups_test
}  // namespace recordstest
