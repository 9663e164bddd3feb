// A price list as a user meets it: made from the New dialog and saved
// where the user says, its window shows the products page, the price
// list's menu turns the pages, closing on another page asks whether to
// close or only hide, and the file opens again from File › Open.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/main/CQuoteApp.h"
#include "framework/app/CDirector.h"
#include "framework/core/CBureaucrat.h"
#include "framework/documents/CFile.h"
#include "platform/text/Utf8.h"
#include "framework/menus/BartenderLayer.h"
#include "framework/views/CPane.h"
#include "framework/windows/CWindow.h"
#include "platform/dialogs/StandardFile.h"
#include "platform/events/Events.h"
#include "platform/menus/Menus.h"
#include "products/records/CPriceList.h"
#include "products/records/CProdGroup.h"
#include "products/records/PriceDocs.h"
#include "products/window/CPriceListWind.h"
#include "store/objects/CIdleListDispose.h"
#include "tests/app/main/QuoteStartFixture.h"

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
  static std::vector<std::string> NewListGroups() {
    std::vector<std::string> names;
    for (short item = 1; item <= 11; ++item) {
      const std::string name = plat::IndString(3002, item);
      if (item > 1 && name.empty()) break;
      names.push_back(name);
    }
    return names;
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
  // File › New, the price-list entry, and where to save it.
  user.answers.push_back(DialogAnswerer::ClickThenReturn(16));
  plat::PushFileDialogAnswer(plat::FileDialogAnswer::Choose(SavedFile()));
  RunWith([] { PostCommandKey('N'); });
  std::vector<CPriceList*> lists = OpenLists();
  ASSERT_EQ(lists.size(), 1u) << Said();
  CPriceList* list = lists[0];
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
  // The start's own windows (the contact list) may have come up meanwhile.
  RunWith([] {});
  window->Select();
  RunWith([] {});
  {
    Str255 t{};
    if (TheWindowLayer().TopWindow()) TheWindowLayer().TopWindow()->GetTitle(t);
    Str255 m{};
    window->GetTitle(m);
    ASSERT_EQ(TheWindowLayer().TopWindow(), window) << plat::PStringView(t) << " / " << plat::PStringView(m) << " " << window->IsVisible();
  }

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
    EXPECT_EQ(gGopher, static_cast<CBureaucrat*>(wind->GetPagePane(p.page)))
        << "doc " << (gGopher == list) << " app " << (gGopher == quote) << " active " << list->IsActive()
        << " front " << (TheWindowLayer().TopWindow() == window) << typeid(*gGopher).name();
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
  lists = OpenLists();
  ASSERT_EQ(lists.size(), 1u) << Said();
  EXPECT_EQ(GroupNames(lists[0]), NewListGroups());
  ASSERT_NE(lists[0]->GetWindow(), nullptr);
  EXPECT_TRUE(lists[0]->GetWindow()->IsVisible());
  EXPECT_EQ(Window(lists[0])->GetShownPage(), kPriceListPageProducts);
}

}  // namespace price_list_window_test
}  // namespace programtest
