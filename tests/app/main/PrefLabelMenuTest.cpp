// The office's labels edited on the preferences window's layout page of
// the running program: after OK the label menu shows the new label by its
// name and in its colour.

#include <gtest/gtest.h>

#include <string>

#include "framework/menus/CBartender.h"
#include "platform/dialogs/ColourPicker.h"
#include "platform/menus/Menus.h"
#include "prefs/window/CPrefsDoc.h"
#include "prefs/window/PrefGeneralPages.h"
#include "tests/app/main/QuoteStartFixture.h"
#include "ui/controls/C7IconButton.h"
#include "ui/controls/CButton.h"
#include "ui/menus/LabelMenus.h"

namespace programtest {
namespace pref_label_menu_test {

using PrefLabelMenu = QuoteStartTest;

constexpr long kCmdPreferences = 2031;
constexpr short kLabelNameItem = 6;
constexpr short kLabelColourItem = 7;

// Null when no window is up or the front one is not a preferences window; GetBasedOn is asked for
// that class before the cast.
CPrefWindow* PrefWindow() {
  CWindow* front = TheWindowLayer().TopWindow();
  return front ? static_cast<CPrefWindow*>(front->GetBasedOn(kClassCPrefWindow)) : nullptr;
}

// Null as well when the preferences window shows another page, so a result proves both window and
// page.
CPrefLayoutPane* LayoutPage() {
  CPrefWindow* w = PrefWindow();
  return w ? dynamic_cast<CPrefLayoutPane*>(w->GetCurrentPane()) : nullptr;
}

// The scripted mouse states answer code that polls the button, and the posted events start the
// click. A view that is no pane ends only this function, not the test calling it.
void Click(CView* view) {
  auto* pane = dynamic_cast<CPane*>(view);
  ASSERT_NE(pane, nullptr);
  const Point at = uitest::PaneCentreOnScreen(pane);
  plat::ScriptMouse({{at, true}, {at, false}});
  plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseDown, .where = at});
  plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseUp, .where = at});
}

TEST_F(PrefLabelMenu, ALabelAddedOnTheLayoutPageShowsNamedAndColouredInTheLabelMenu) {
  FirstRun();
  ASSERT_EQ(Start(), 0) << Said();
  ASSERT_NE(gBartender, nullptr);
  plat::MenuRef menu = gBartender->FindMacMenu(kLabelMenu);
  ASSERT_NE(menu, nullptr) << "the program has its label menu";
  // Menu items count from 1, so with 7 items before, the new label is expected as item 8.
  const short before = plat::CountMenuItems(menu);

  // The program's own preferences window, not the start's stand-in.
  PrefsWindowDialogs window;
  gPrefsDialogs = &window;
  const RGBColor coral{65535, 32000, 20000};
  plat::ClearColourPickerScript();
  plat::PushColourPickerAnswer(coral);
  bool onLayoutPage = false;
  // The answers run during DoCommand below, one per step, so the locals captured by reference are
  // still alive.
  user.answers.push_back([&](CWindow*) {
    CPrefLayoutPane* page = LayoutPage();
    onLayoutPage = page != nullptr;
    if (page) Click(page->GetLabelTable()->GetNewButton());
  });
  // No click on the name field comes first: the keys rely on the new label's name having the
  // focus.
  user.answers.push_back([](CWindow*) {
    for (char c : std::string("Urgent")) DialogAnswerer::PostKey(c);
  });
  user.answers.push_back([](CWindow*) { Click(LayoutPage()->FindMyViewByID(kLabelColourItem)); });
  user.answers.push_back([](CWindow*) { Click(PrefWindow()->FindButton(cmdOK)); });
  // Set before the command, which opens the window at this page.
  gPrefContext = kPrefLayoutPage;
  quote->DoCommand(kCmdPreferences);
  // Put back before the ASSERTs, which can leave the test early while the pointer still names the
  // local window.
  gPrefsDialogs = &dialogs;
  plat::ClearColourPickerScript();

  EXPECT_TRUE(onLayoutPage) << Said();
  ASSERT_EQ(plat::CountMenuItems(menu), before + 1);
  EXPECT_EQ(plat::GetMenuItemText(menu, short(before + 1)), "Urgent");
  RGBColor swatch{};
  ASSERT_TRUE(plat::GetItemColourSwatch(menu, short(before + 1), &swatch));
  EXPECT_EQ(swatch, coral);
  RunAndExit();
}

}  // namespace pref_label_menu_test
}  // namespace programtest
