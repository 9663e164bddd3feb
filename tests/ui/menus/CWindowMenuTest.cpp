/*
 * Checks the window menu: the items listed for open windows, their kinds, icons and marks, and the
 * commands that show, hide and close windows. Windows are added through Listed or AddWindow, and
 * item positions are counted from GetFirstWindowItem, with a separator just before it that is
 * present only while a window is listed. Choosing an item is done with a negative command number,
 * made of the menu ID times 65536 plus the item. Results are read back from the menu, the desktop
 * and the windows themselves.
 */
#include "ui/menus/CWindowMenu.h"

#include <gtest/gtest.h>

#include "framework/core/CException.h"
#include "framework/core/PStrings.h"
#include "framework/windows/CDesktop.h"
#include "framework/windows/WindowGlobals.h"
#include "platform/resources/Resources.h"
#include "tests/ui/menus/MenusFixture.h"

namespace c_window_menu_test {

using menustest::MenusTest;

std::string Kind(short k) {
  std::string name;
  plat::GetIndString(name, kWindowKindNames, k);
  return name;
}

// A director whose close the test decides; a close that goes through
// deletes it with its window, as a document's does.
class ClosingDirector : public wintest::LogDirector {
 public:
  using LogDirector::LogDirector;
  bool Close(bool) override {
    if (refuse) return false;
    // The object is gone after this, so only the constant result may follow.
    delete this;
    return true;
  }
  bool refuse = false;
};

TEST_F(MenusTest, WindowsAreListedByTitleWithTheirKindsAndIcons) {
  const short first = windowMenu->GetFirstWindowItem();
  // With no window listed the separator is missing too: after n fixed items it would be n + 1 and
  // the first window n + 2.
  EXPECT_EQ(first, plat::CountMenuItems(Menu(kWindowMenuID)) + 2);
  struct Case {
    const char* title;
    long kind;
    std::string item;
    short icon;
  };
  // Name and icon are independent: kind 15 has a name but no icon, kind 4 an icon but no name.
  // Icon 0 means none.
  const Case cases[] = {
      {"b", 0, "b", 0},
      {"A", 0, "A", 0},
      {"c", 0, "c", 0},
      {"Prices", 3, "Prices " + Kind(3), 259},
      // The contact list's kind has no name: its title says it.
      {"Contact List", 4, "Contact List", 262},
      {"Odd", 15, "Odd " + Kind(15), 0},
      {"Zed", 18, "Zed " + Kind(18), 275},
  };
  for (const Case& c : cases) Listed(c.title, c.kind);
  // Sorted without regard to case, after a separator.
  const std::vector<std::string> expected{"-", "A", "b", "c", "Contact List", "Odd " + Kind(15), "Prices " + Kind(3),
                                          "Zed " + Kind(18)};
  EXPECT_EQ(Items(kWindowMenuID, short(first - 1)), expected);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    short item = first;
    // Stops one past the last item if the text is not found, which the assertion after the loop
    // catches.
    while (item <= plat::CountMenuItems(Menu(kWindowMenuID)) && plat::GetMenuItemText(Menu(kWindowMenuID), item) != c.item)
      ++item;
    ASSERT_LE(item, plat::CountMenuItems(Menu(kWindowMenuID)));
    plat::SInt16 icon = -1;
    plat::GetItemIcon(Menu(kWindowMenuID), item, &icon);
    EXPECT_EQ(icon, c.icon);
    // Choosing the item brings that window forward.
    windowMenu->ShowWindowByCmd(-(long(kWindowMenuID) * 65536 + item));
    Str255 title{};
    gDesktop->GetTopWindow()->GetTitle(title);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(title + 1), title[0]), c.title);
  }
  // A position without a window does nothing.
  windowMenu->ShowWindowByCmd(-(long(kWindowMenuID) * 65536 + 60));
}

TEST_F(MenusTest, KindIcons) {
  struct Case {
    long kind;
    short icon;
  };
  // Icon numbers are not a fixed offset from the kind: 1 gives 257 and 3 gives 259, but 4 gives
  // 262, and 16 takes the number right after 14's because 15 has none. Kinds without an icon, 19
  // and -2 among them, give 0.
  const Case cases[] = {{0, 0}, {1, 257}, {3, 259}, {4, 262}, {14, 272}, {15, 0}, {16, 273}, {18, 275}, {19, 0}, {-2, 0}};
  for (const Case& c : cases) EXPECT_EQ(WindType2IconID(c.kind), c.icon) << c.kind;
}

TEST_F(MenusTest, ADestroyedOrRemovedWindowLeavesTheMenuAndTheSeparatorGoesWithTheLast) {
  const short fixed = short(windowMenu->GetFirstWindowItem() - 2);
  EXPECT_EQ(plat::CountMenuItems(Menu(kWindowMenuID)), fixed);
  CWindow* a = Listed("a");
  CWindow* b = Listed("b");
  // Two windows and the separator make three.
  EXPECT_EQ(plat::CountMenuItems(Menu(kWindowMenuID)), fixed + 3);
  delete a->GetDirector();  // the window goes with its director
  EXPECT_EQ(windowMenu->GetWindowCount(), 1);
  EXPECT_EQ(Items(kWindowMenuID, short(fixed + 1)), (std::vector<std::string>{"-", "b"}));
  windowMenu->RemoveWindow(b);
  EXPECT_EQ(plat::CountMenuItems(Menu(kWindowMenuID)), fixed);
  // A changed title sorts again when rebuilt.
  CWindow* x = Listed("x");
  Listed("y");
  // A Pascal string of length 1; the escape ends before z, which is not a hex digit. Under its new
  // title the window sorts after y.
  x->SetTitle(reinterpret_cast<const unsigned char*>("\x01z"));
  windowMenu->RebuildMenu();
  EXPECT_EQ(Items(kWindowMenuID, short(fixed + 2)), (std::vector<std::string>{"y", "z"}));
}

TEST_F(MenusTest, UpdateEnablesTheArrangementByWhatShows) {
  const short first = windowMenu->GetFirstWindowItem();
  Update();
  EXPECT_FALSE(Enabled(cmdCloseAllWindows));
  EXPECT_FALSE(Enabled(cmdHideWindow));


  CWindow* a = Listed("Alpha");
  Update();
  EXPECT_TRUE(Enabled(cmdCloseAllWindows));
  EXPECT_TRUE(Enabled(cmdHideWindow));
  EXPECT_FALSE(Enabled(cmdHideOtherWindows));  // only one shows
  std::string hide;
  plat::GetIndString(hide, CBartenderQ::kMenuTexts, kTextHideNamedWindow);
  std::string text;
  // The item names the front window, by putting its title into the text's parameter.
  gBartender->GetCmdText(cmdHideWindow, &text);
  EXPECT_EQ(text, ReplaceParam(hide, "Alpha", 0));

  CWindow* b = Listed("Beta");
  Update();
  EXPECT_TRUE(Enabled(cmdHideOtherWindows));
  plat::UInt16 mark = 0;
  // Items stay in title order whichever window is in front, so Beta is the second.
  plat::GetItemMark(Menu(kWindowMenuID), short(first + 1), &mark);  // Beta, in front
  EXPECT_EQ(mark, plat::checkMark);
  plat::GetItemMark(Menu(kWindowMenuID), first, &mark);
  EXPECT_EQ(mark, plat::noMark);

  windowMenu->HideOthers();
  EXPECT_FALSE(a->IsVisible());
  Update();
  EXPECT_FALSE(Enabled(cmdHideOtherWindows));
  EXPECT_TRUE(Enabled(cmdShowAllWindows));
  // A hidden window keeps its item and can still be chosen; the diamond tells it from the shown
  // ones.
  EXPECT_TRUE(Enabled(-(long(kWindowMenuID) * 65536 + first)));
  plat::GetItemMark(Menu(kWindowMenuID), first, &mark);
  EXPECT_EQ(mark, kDiamondMark);

  windowMenu->ShowAll();
  EXPECT_TRUE(a->IsVisible());
  // Each call hides the window then in front, so two calls hide both.
  windowMenu->HideWindow();
  windowMenu->HideWindow();
  EXPECT_FALSE(b->IsVisible());
  EXPECT_EQ(gDesktop->GetTopWindow(), nullptr);
  EXPECT_EQ(gGopher, app.get());  // no window in front: the application is the target
  Update();
  EXPECT_FALSE(Enabled(cmdHideWindow));
  std::string plain;
  plat::GetIndString(plain, CBartenderQ::kMenuTexts, kTextHideWindow);
  gBartender->GetCmdText(cmdHideWindow, &text);
  EXPECT_EQ(text, plain);
}

TEST_F(MenusTest, CloseAllStopsAtARefusalAndLeavesTheRestOpen) {
  auto make = [this](const char* title) {
    auto* d = new ClosingDirector(&live, &log, title);
    Rect r{100, 100, 300, 400};
    auto* w = new CWindow(&r, false, kProcZoomDocument, false, true, d);
    d->SetWindow(w);
    // Length byte 1 and the first letter of the title, as a Pascal string.
    Str255 t{1, static_cast<unsigned char>(title[0])};
    w->SetTitle(t);
    w->Select();
    windowMenu->AddWindow(w);
    return d;
  };
  make("a");
  ClosingDirector* b = make("b");
  make("c");
  b->refuse = true;
  // c was selected last and is in front, yet a closes first, so closing does not go from front to
  // back.
  EXPECT_FALSE(windowMenu->CloseAll());
  // "a" closed, "b" refused, "c" was never asked.
  EXPECT_EQ(windowMenu->GetWindowCount(), 2);
  EXPECT_EQ(Items(kWindowMenuID, windowMenu->GetFirstWindowItem()), (std::vector<std::string>{"b", "c"}));
  b->refuse = false;
  EXPECT_TRUE(windowMenu->CloseAll());
  EXPECT_EQ(windowMenu->GetWindowCount(), 0);
}

}  // namespace c_window_menu_test
