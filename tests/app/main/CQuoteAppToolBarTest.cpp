// The tool bar in the running program: shown at start in the user's mode,
// kept with its place across a quit, turned off by its close box, left
// open by Close All, out of sight in the background, and the windows the
// program staggers beside it.

#include <gtest/gtest.h>

#include <vector>

#include "app/toolbar/CQuoteDecorator.h"
#include "app/toolbar/CToolBar.h"
#include "app/toolbar/ToolBar.h"
#include "documents/base/CBaseDoc.h"
#include "documents/base/CTextEditor.h"
#include "framework/windows/CWindow.h"
#include "platform/draw/Screen.h"
#include "platform/windows/Windows.h"
#include "prefs/CUserPrefs.h"
#include "tests/app/main/QuoteStartFixture.h"
#include "ui/menus/CWindowMenu.h"

namespace programtest {
namespace c_quote_app_tool_bar_test {

using QuoteToolBar = QuoteStartTest;

Point TopLeftOf(CWindow* window) {
  Rect r{};
  if (window) window->GetBounds(&r);
  return Point{r.top, r.left};
}

TEST_F(QuoteToolBar, StartShowsTheBarInTheUsersModeAndAQuitKeepsItWhereTheUserLeftIt) {
  // A new user's record asks for text buttons; the first bar opens just
  // below the menu bar.
  FirstRun([this] {
    ASSERT_NE(gToolBar, nullptr);
    EXPECT_EQ(gToolBar->GetMode(), kToolModeText);
    EXPECT_EQ(quote->GetToolBarWindow(), gToolBar->GetWindow());
    EXPECT_EQ(TopLeftOf(quote->GetToolBarWindow()), (Point{short(plat::GetMBarHeight() + 1), 17}));
  });
  ASSERT_EQ(Start(), 0) << Said();
  ASSERT_NE(gToolBar, nullptr);
  quote->GetToolBarWindow()->Move(40, 300);
  Rect rect{};
  EXPECT_TRUE(DocumentServices()->GetToolBarRect(&rect));
  EXPECT_EQ(rect.left, 40);
  RunAndExit();

  // The quit closed it after the record was stored; the place still came along.
  ASSERT_EQ(Start(), 0) << Said();
  ASSERT_NE(gToolBar, nullptr);
  EXPECT_EQ(TopLeftOf(quote->GetToolBarWindow()), (Point{300, 40}));
  EXPECT_EQ(gToolBar->GetMode(), kToolModeText);
  // Its close box turns it off for the next start.
  quote->GetToolBarWindow()->Close();
  EXPECT_EQ(gToolBar, nullptr);
  EXPECT_EQ(quote->GetToolBarWindow(), nullptr);
  EXPECT_FALSE(DocumentServices()->GetToolBarRect(&rect));
  RunAndExit();
  ASSERT_EQ(Start(), 0) << Said();
  EXPECT_EQ(gToolBar, nullptr);
  EXPECT_EQ(quote->GetUserPrefsRecord()->GetPrefToolMode(), kToolModeNone);
  RunAndExit();
}

TEST_F(QuoteToolBar, CloseAllLeavesTheBarOpenAndTheBackgroundHidesIt) {
  FirstRun();
  ASSERT_EQ(Start(), 0) << Said();
  ASSERT_NE(gToolBar, nullptr);
  // The start-up windows (the contact list) open at the first idle; Close
  // All closes them too.
  RunWith([] {});
  new CTextEditor("one");
  new CTextEditor("two");
  ASSERT_GE(TheWindowLayer().Windows().size(), 3u);
  RunWith([this] { quote->DoCommand(cmdCloseAllWindows); });
  // Only the clipboard's hidden window is left.
  ASSERT_EQ(TheWindowLayer().Windows().size(), 1u) << Said();
  EXPECT_FALSE(TheWindowLayer().Windows().front()->IsVisible());

  ASSERT_NE(gToolBar, nullptr);
  CWindow* bar = quote->GetToolBarWindow();
  EXPECT_TRUE(bar->IsVisible());
  EXPECT_TRUE(plat::IsWindowVisible(bar->GetMacWindow()));

  const Point place = TopLeftOf(bar);
  quote->Suspend();
  EXPECT_FALSE(bar->IsVisible());
  quote->Resume();
  EXPECT_TRUE(bar->IsVisible());
  EXPECT_EQ(TopLeftOf(bar), place);
  RunAndExit();
}

TEST_F(QuoteToolBar, NewWindowsAreStaggeredBelowTheBarAndRightOfABarAtTheLeft) {
  FirstRun();
  ASSERT_EQ(Start(), 0) << Said();
  ASSERT_NE(gToolBar, nullptr);
  Rect bar;
  quote->GetToolBarWindow()->GetBounds(&bar);
  const short menuBar = short(plat::GetMBarHeight());
  const short top = short(bar.bottom + menuBar + 2);
  // Six documents in a row: five steps of 8 right and 16 down, then the
  // first place again.
  std::vector<CTextEditor*> docs;
  for (int i = 0; i < 6; ++i) docs.push_back(new CTextEditor("staggered"));
  for (int i = 0; i < 6; ++i) {
    const int step = i % 5;
    EXPECT_EQ(TopLeftOf(docs[std::size_t(i)]->GetWindow()), (Point{short(top + 16 * step), short(4 + 8 * step)}))
        << "window " << i + 1;
  }
  for (CTextEditor* doc : docs) delete doc;

  // The bar stood on end at the left edge: a new run starts right of it,
  // below the menu bar.
  quote->GetToolBarWindow()->ChangeSize(39, 400);
  quote->GetToolBarWindow()->Move(8, 60);
  quote->GetToolBarWindow()->GetBounds(&bar);
  auto* first = new CTextEditor("beside the bar");
  auto* second = new CTextEditor("and the next");
  EXPECT_EQ(TopLeftOf(first->GetWindow()), (Point{short(menuBar + 22), short(bar.right + 2)}));
  EXPECT_EQ(TopLeftOf(second->GetWindow()), (Point{short(menuBar + 22 + 16), short(bar.right + 2 + 8)}));
  delete first;
  delete second;
  RunAndExit();
}

}  // namespace c_quote_app_tool_bar_test
}  // namespace programtest
