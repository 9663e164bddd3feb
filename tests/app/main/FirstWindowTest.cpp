/*
 * Runs the program's start-up under a menu bar built by its own bartender class, then checks that
 * the window menu's last item reads "Untitled".
 */
#include <gtest/gtest.h>

#include <memory>

#include "app/main/CQuoteApp.h"
#include "framework/menus/BartenderLayer.h"
#include "framework/menus/CBartenderQ.h"
#include "platform/menus/Menus.h"
#include "tests/framework/app/ProgramFixture.h"
#include "ui/menus/CWindowMenu.h"

namespace programtest {
namespace first_window_test {

// The program's own bar, as its start makes it.
class QuoteBar : public BartenderLayer {
 protected:
  std::unique_ptr<CBartender> NewBartender(short barId) override {
    CBartenderQ::cUserPrefsReady = true;
    auto bar = std::make_unique<CBartenderQ>(barId);
    bar->ParseStartupMenus();
    return bar;
  }
};

TEST_F(ProgramTest, TheFirstWindowIsListedInTheWindowMenu) {
  QuoteBar bar;
  SetMenuBarLayer(&bar);
  {
    auto made = std::make_unique<CQuoteApp>();
    // Taken before the move empties `made`; `app` owns the program from there, so this pointer
    // dies with the reset below.
    CQuoteApp* quote = made.get();
    app = std::move(made);
    quote->IQuoteApp();
    quote->StartUpAction(1);  // as after a launch that opened a file
    ASSERT_NE(gWindowMenu, nullptr);
    plat::MenuRef windows = gBartender->FindMacMenu(kWindowMenuID);
    ASSERT_NE(windows, nullptr);
    // Items count from 1, so the count is also the last item's number.
    EXPECT_EQ(plat::GetMenuItemText(windows, plat::CountMenuItems(windows)), "Untitled");
    app.reset();
  }
  // The layer set above is a local, so it is withdrawn before `bar` goes out of scope.
  SetMenuBarLayer(nullptr);
}

}  // namespace first_window_test
}  // namespace programtest
