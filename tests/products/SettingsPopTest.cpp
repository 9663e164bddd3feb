// The popup of price types a settings editor shows: filled afresh each
// time, shown only when there is a choice, and the settings command left
// disabled.

#include <string>
#include <vector>

#include "platform/menus/Menus.h"
#include "framework/views/CPane.h"
#include "products/SettingsPop.h"
#include "products/records/CPriceType.h"
#include "store/objects/CObjectList.h"
#include "tests/ui/controls/PopupFixture.h"
#include "ui/controls/CBroadcastPop.h"

namespace uitest {
namespace settings_pop_test {

constexpr short kSettingsMenu = 304;  // Settings #2175

std::vector<std::string> Items(CBroadcastPop* pop) {
  std::vector<std::string> items;
  plat::MenuRef menu = pop->GetMenu()->GetMacMenu();
  for (short i = 1; i <= plat::CountMenuItems(menu); ++i) items.push_back(plat::GetMenuItemText(menu, i));
  return items;
}

using SettingsPopTest = PopupTest;

TEST_F(SettingsPopTest, ListsThePriceTypes) {
  plat::AddResource({plat::FourCC("MENU"), kSettingsMenu, "",
                     {{"title", "Prices"}, {"items", {MenuItemJson("Settings#2175")}}}});
  bartender->AddMenu(kSettingsMenu, false, 0);
  auto* pop = new CBroadcastPop(kColours, w, &host, 140, 20, 20, 20, true, false);
  // The popup's label beside it.
  auto* label = new CPane(w, &host, 80, 20, 20, 48, sizFIXEDSTICKY, sizFIXEDSTICKY);
  CObjectList types(true, false, false, false);
  types.Append(new CPriceType("Trade", 7));
  types.Append(new CPriceType("Retail", 8));
  types.Append(new CPriceType("Export", 9));

  struct Case {
    long keep;  // how many of the types are listed
    long select;
    std::vector<std::string> items;
    bool shown;
    short chosen;
  };
  const Case cases[] = {
      {3, 2, {"Trade", "Retail", "Export"}, true, 2},
      {2, 0, {"Trade", "Retail"}, true, 0},  // nothing chosen
      {1, 1, {"Trade"}, false, 1},           // no choice to make
      {0, 0, {}, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.keep) + " types");
    while (types.GetNumItems() > c.keep) types.DisposeItem(types.GetNumItems());
    pop->Show();
    label->Show();
    bartender->EnableCmd(kCmdPriceTypeSettings);
    FillSettingsPop(pop, c.select, &types, label);
    EXPECT_EQ(Items(pop), c.items) << "the menu is emptied before it is filled";
    EXPECT_EQ(pop->IsVisible(), c.shown);
    EXPECT_EQ(label->IsVisible(), c.shown) << "the label goes with its popup";
    if (c.chosen) {
      EXPECT_EQ(pop->GetMenu()->GetHighlightSelection(), c.chosen);
    }
    EXPECT_FALSE(plat::IsMenuItemEnabled(bartender->FindMacMenu(kSettingsMenu), 1));
  }
}

}  // namespace settings_pop_test
}  // namespace uitest
