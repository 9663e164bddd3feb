// The tool bar as a user meets it: its buttons in each mode, a click that
// acts on the window that was in front, the close box against a quit, and
// where a user's tool bar opens.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/toolbar/CQuoteDecorator.h"
#include "app/toolbar/CToolBar.h"
#include "app/toolbar/ToolBar.h"
#include "framework/app/CApplication.h"
#include "framework/app/CDirector.h"
#include "framework/core/CBureaucrat.h"
#include "framework/core/CException.h"
#include "framework/core/GUIScale.h"
#include "framework/windows/CDesktop.h"
#include "framework/windows/CWindow.h"
#include "framework/windows/WindowGlobals.h"
#include "platform/draw/Icons.h"
#include "platform/draw/Region.h"
#include "platform/draw/Screen.h"
#include "platform/resources/Resources.h"
#include "platform/windows/Windows.h"
#include "prefs/CUserPrefs.h"
#include "framework/menus/CBartender.h"
#include "tests/framework/app/ProgramFixture.h"
#include "ui/controls/C7IconButton.h"
#include "ui/controls/CButton.h"

namespace programtest {
namespace c_tool_bar_test {

// The framework's application with the program's window placer, noting
// the commands that reach it.
class BarApp : public CApplication {
 public:
  void MakeDecorator() override {
    if (!gDecorator && gDesktop) gDecorator = new CQuoteDecorator;
    CApplication::MakeDecorator();
  }
  void DoCommand(long command) override { commands.push_back(command); }
  // Save, for the bar's button to offer.
  void UpdateMenus() override {
    CApplication::UpdateMenus();
    if (gBartender) gBartender->EnableCmd(5);
  }
  std::vector<long> commands;
};

// A document window in front, whose director notes the commands it gets.
class DocDirector : public CDirector {
 public:
  DocDirector() : CDirector(gApplication) {
    const Rect bounds{200, 100, 400, 500};
    SetWindow(new CWindow(&bounds, false, kProcZoomDocument, false, true, this));
    window->Select();
  }
  void DoCommand(long command) override { commands.push_back(command); }
  // Print, and what the application offers.
  void UpdateMenus() override {
    CDirector::UpdateMenus();
    if (gBartender) gBartender->EnableCmd(9);
  }
  std::vector<long> commands;
};

// One button of the bar as the user sees it.
struct Shown {
  long command = 0;
  Rect frame{};  // in the window
  std::string text;
  CPane* pane = nullptr;
};

std::vector<Shown> ButtonsOf(CWindow* window) {
  std::vector<Shown> out;
  CList<CView>* views = window ? window->GetSubviews() : nullptr;
  for (long i = 1; views && i <= views->GetNumItems(); ++i) {
    Shown b;
    if (auto* icon = dynamic_cast<C7IconButton*>(views->NthItem(i))) {
      b.command = icon->GetClickCmd();
      b.pane = icon;
    } else if (auto* button = dynamic_cast<CButton*>(views->NthItem(i))) {
      b.command = button->GetClickCmd();
      Str255 title;
      button->GetTitle(title);
      b.text.assign(reinterpret_cast<const char*>(title + 1), title[0]);
      b.pane = button;
    } else {
      continue;
    }
    LongRect frame;
    b.pane->GetFrame(&frame);
    b.pane->FrameToWindR(&frame, &b.frame);
    out.push_back(b);
  }
  return out;
}

Rect BoundsOf(CWindow* window) {
  Rect r{};
  if (window) window->GetBounds(&r);
  return r;
}

class ToolBarTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    // Wide enough for the large icons' 935 pixels.
    plat::InitScreen(1280, 1024);
    gUserPrefs = &prefs;
    bar = Make<BarApp>();
  }
  void TearDown() override {
    app.reset();
    SetGUIScalePercent(100);
    gUserPrefs = nullptr;
    ProgramTest::TearDown();
  }
  CWindow* BarWindow() { return gToolBar ? gToolBar->GetWindow() : nullptr; }
  // A press and release at the middle of the button, as a user clicks it.
  void Click(const Shown& button) {
    plat::AdvanceTicks(60);
    const Rect w = BoundsOf(BarWindow());
    const Point at{short(w.top + (button.frame.top + button.frame.bottom) / 2),
                   short(w.left + (button.frame.left + button.frame.right) / 2)};
    ClickAt(at);
  }
  void ClickAt(Point at) {
    RunWith([at] {
      plat::ScriptMouse({{at, true}, {at, false}});
      plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseDown, .where = at});
      plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseUp, .where = at});
    });
  }
  Shown ButtonOf(long command) {
    for (const Shown& b : ButtonsOf(BarWindow()))
      if (b.command == command) return b;
    ADD_FAILURE() << "no button sends " << command;
    return {};
  }

  CUserPrefs prefs;
  BarApp* bar = nullptr;
};

const std::vector<long> kIconCommands = {2810, 3077, 3,    5,    9,    2055, 1998, 2003, 3073, 2035, 2036, 2039,
                                         2242, 2020, 2025, 2022, 2024, 2023, 2812, 2811, 2813, 2814, 2815};
const std::vector<long> kTextCommands = {2, 2003, 2035, 2039, 2025, 2036, 9, 2055, 3073, 1998};

TEST_F(ToolBarTest, EachModeShowsItsButtonsInAWindowSizedAroundThem) {
  struct Case {
    short mode;
    long buttonSize;
    short width;  // 0: the text buttons' own
    short height;
    const char* picture;
  };
  const Case cases[] = {
      {kToolModeText, 24, 0, 23, "tool-bar-text.png"},
      {kToolModeLargeIcons, 40, 935, 39, "tool-bar-large-icons.png"},
      {kToolModeSmallIcons, 22, 521, 21, "tool-bar-small-icons.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    prefs.SetPrefToolMode(c.mode);
    RunWith([] { ShowToolBar(); });
    ASSERT_NE(gToolBar, nullptr);
    EXPECT_EQ(TOOL_BUTTON_SIZE, c.buttonSize);
    EXPECT_TRUE(BarWindow()->IsVisible());
    const std::vector<Shown> buttons = ButtonsOf(BarWindow());
    std::vector<long> commands;
    for (const Shown& b : buttons) commands.push_back(b.command);
    const Rect bounds = BoundsOf(BarWindow());
    EXPECT_EQ(bounds.Height(), c.height);
    if (c.mode == kToolModeText) {
      EXPECT_EQ(commands, kTextCommands);
      std::vector<std::string> texts;
      for (const Shown& b : buttons) texts.push_back(b.text);
      EXPECT_EQ(texts, (std::vector<std::string>{"New", "Find", "Contacts", "Mail", "To-Dos", "Catalogue", "Print",
                                                  "Merge Files", "Dial", "Help"}));
      // Each as wide as its text and a margin, four apart from x = 1.
      EXPECT_EQ(buttons.front().frame.left, 1);
      for (std::size_t i = 0; i < buttons.size(); ++i) {
        EXPECT_EQ(buttons[i].frame.Height(), 20) << i;
        EXPECT_GT(buttons[i].frame.Width(), 20) << i;
        if (i > 0) {
          EXPECT_EQ(buttons[i].frame.left, buttons[i - 1].frame.right + 4) << i;
        }
      }
      EXPECT_EQ(bounds.Width(), buttons.back().frame.right + 4);
    } else {
      EXPECT_EQ(commands, kIconCommands);
      EXPECT_EQ(bounds.Width(), c.width);
      // Square-cornered, side by side, with a gap between the four groups.
      for (std::size_t i = 0; i < buttons.size(); ++i) {
        EXPECT_EQ(buttons[i].frame.Width(), c.buttonSize) << i;
        EXPECT_EQ(buttons[i].frame.Height(), c.buttonSize - 1) << i;
        if (i == 0) continue;
        const bool groupStart = i == 7 || i == 12 || i == 18;
        EXPECT_EQ(buttons[i].frame.left - buttons[i - 1].frame.right, groupStart ? 5 : 0) << i;
      }
      for (const Shown& b : buttons) {
        const long icon = static_cast<C7IconButton*>(b.pane)->GetIconID();
        EXPECT_TRUE(plat::GetIconFamily(short(icon), nullptr)) << "icon " << icon;
      }
    }
    const Rect shot{short(bounds.top - 4), 0, short(bounds.bottom + 4), short(bounds.right + 4)};
    EXPECT_EQ(plat::SaveScreenPNG(std::filesystem::path(::testing::TempDir()) / c.picture, shot), plat::noErr);
    RunWith([] { HideToolBar(); });
    EXPECT_EQ(gToolBar, nullptr);
  }
}

// The customer card on the bar and the quote in a customer's history, its
// pane and its links are two pictures: they shared one icon number, so
// the quote was drawn as the card. A quote's stored links keep naming the
// quote's number.
TEST_F(ToolBarTest, TheCustomerCardButtonAndTheQuoteHaveIconsOfTheirOwn) {
  constexpr short kQuoteIcon = 1031;
  prefs.SetPrefToolMode(kToolModeLargeIcons);
  RunWith([] { ShowToolBar(); });
  ASSERT_NE(gToolBar, nullptr);
  for (const Shown& b : ButtonsOf(BarWindow()))
    EXPECT_NE(static_cast<C7IconButton*>(b.pane)->GetIconID(), kQuoteIcon) << "the button for " << b.command;
  const Shown card = ButtonOf(2242);
  ASSERT_NE(card.pane, nullptr);
  plat::IconFamily cardIcon, quoteIcon;
  ASSERT_TRUE(plat::GetIconFamily(short(static_cast<C7IconButton*>(card.pane)->GetIconID()), &cardIcon));
  ASSERT_TRUE(plat::GetIconFamily(kQuoteIcon, &quoteIcon));
  EXPECT_TRUE(cardIcon.large1 != quoteIcon.large1) << "the 32-pixel pictures differ";
  EXPECT_TRUE(cardIcon.small1 != quoteIcon.small1) << "the 16-pixel pictures differ";
  EXPECT_FALSE(quoteIcon.large8.empty());
  EXPECT_FALSE(quoteIcon.small8.empty());
}

TEST_F(ToolBarTest, AtALargerInterfaceScaleTheBarGrowsWithItsButtons) {
  SetGUIScalePercent(150);
  prefs.SetPrefToolMode(kToolModeSmallIcons);
  RunWith([] { ShowToolBar(); });
  ASSERT_NE(gToolBar, nullptr);
  const Rect bounds = BoundsOf(BarWindow());
  const std::vector<Shown> buttons = ButtonsOf(BarWindow());
  SetGUIScalePercent(100);
  EXPECT_EQ(bounds.Width(), 781);
  EXPECT_EQ(bounds.Height(), 31);
  ASSERT_EQ(buttons.size(), kIconCommands.size());
  EXPECT_EQ(buttons.front().frame.Width(), 33);
  EXPECT_EQ(buttons.back().frame.right, bounds.Width());
}

TEST_F(ToolBarTest, AButtonActsOnTheWindowThatWasInFront) {
  prefs.SetPrefToolMode(kToolModeSmallIcons);
  RunWith([] { ShowToolBar(); });
  auto* doc = new DocDirector;
  RunWith([] {});
  ASSERT_EQ(gGopher, doc);
  // The bar offers what the window in front answers, as the program's
  // idle turns ask it to.
  gToolBar->UpdateButtons();
  Click(ButtonOf(9));
  EXPECT_EQ(doc->commands, std::vector<long>{9});
  EXPECT_TRUE(bar->commands.empty());
  // The bar's window took the click but not the target.
  EXPECT_EQ(gGopher, doc);
  // With no window in front, the application answers.
  RunWith([doc] { doc->Close(true); });
  gToolBar->UpdateButtons();
  EXPECT_FALSE(ButtonOf(9).pane->GetWantsClicks()) << "nothing answers Print now";
  Click(ButtonOf(5));
  EXPECT_EQ(bar->commands, std::vector<long>{5});
}

TEST_F(ToolBarTest, TheCloseBoxTurnsTheBarOffWhileAQuitKeepsIt) {
  prefs.SetPrefToolMode(kToolModeText);
  RunWith([] { ShowToolBar(); });
  ASSERT_NE(BarWindow(), nullptr);
  const Rect place = BoundsOf(BarWindow());
  plat::Region box;
  plat::GetWindowRegion(BarWindow()->GetMacWindow(), plat::kWindowCloseBoxRgn, &box);
  Rect r;
  plat::GetRegionBounds(&box, &r);
  ASSERT_FALSE(r.Empty());
  ClickAt({short((r.top + r.bottom) / 2), short((r.left + r.right) / 2)});
  EXPECT_EQ(gToolBar, nullptr);
  EXPECT_EQ(prefs.GetPrefToolMode(), kToolModeNone);
  EXPECT_EQ(prefs.Fields().toolBarRect, place) << "the place is kept for the next tool bar";

  prefs.SetPrefToolMode(kToolModeLargeIcons);
  RunWith([] { ShowToolBar(); });
  ASSERT_NE(gToolBar, nullptr);
  RunWith([] { gToolBar->Close(true); });
  EXPECT_EQ(gToolBar, nullptr);
  EXPECT_EQ(prefs.GetPrefToolMode(), kToolModeLargeIcons);
}

TEST_F(ToolBarTest, AFirstBarOpensBelowTheMenuBarAndALaterOneWhereTheUserLeftIt) {
  prefs.SetPrefToolMode(kToolModeSmallIcons);
  RunWith([] { ShowToolBar(); });
  Rect bounds = BoundsOf(BarWindow());
  EXPECT_EQ(bounds.left, 17);
  EXPECT_EQ(bounds.top, plat::GetMBarHeight() + 1);
  // Shown twice, it is still one bar.
  CToolBar* first = gToolBar;
  RunWith([] { ShowToolBar(); });
  EXPECT_EQ(gToolBar, first);

  // The user drags it by its side title bar.
  plat::Region title;
  plat::GetWindowRegion(BarWindow()->GetMacWindow(), plat::kWindowTitleBarRgn, &title);
  Rect grip;
  plat::GetRegionBounds(&title, &grip);
  ASSERT_FALSE(grip.Empty());
  const Point from{short((grip.top + grip.bottom) / 2), short((grip.left + grip.right) / 2)};
  const Point to{short(from.v + 200), short(from.h + 150)};
  RunWith([from, to] {
    plat::ScriptMouse({{from, true}, {to, true}, {to, false}});
    plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseDown, .where = from});
  });
  const Rect dragged = BoundsOf(BarWindow());
  EXPECT_EQ(dragged.top, bounds.top + 200);
  EXPECT_EQ(dragged.left, bounds.left + 150);
  // Hidden (the mode goes to 0) and shown again in another mode.
  RunWith([] { HideToolBar(); });
  EXPECT_EQ(prefs.GetPrefToolMode(), kToolModeNone);
  prefs.SetPrefToolMode(kToolModeText);
  RunWith([] { ShowToolBar(); });
  bounds = BoundsOf(BarWindow());
  EXPECT_EQ(bounds.top, dragged.top);
  EXPECT_EQ(bounds.left, dragged.left);
  EXPECT_EQ(bounds.Height(), 23);
}

TEST_F(ToolBarTest, ABarThatCannotBeMadeFailsAndLeavesNothingBehind) {
  prefs.SetPrefToolMode(kToolModeSmallIcons);
  const Rect place{120, 60, 141, 581};
  prefs.Fields().toolBarRect = place;
  plat::RemoveResource(plat::FourCC("WIND"), CToolBar::kWindowID);
  EXPECT_THROW(ShowToolBar(), CException);
  EXPECT_EQ(gToolBar, nullptr);
  EXPECT_EQ(gDesktop->GetFloats()->GetNumItems(), 0);
  EXPECT_EQ(prefs.Fields().toolBarRect, place);
  EXPECT_EQ(prefs.GetPrefToolMode(), kToolModeSmallIcons);
}

TEST_F(ToolBarTest, NewWindowsGoBelowABarAcrossTheTopAndRightOfOneAtTheLeft) {
  prefs.SetPrefToolMode(kToolModeLargeIcons);
  RunWith([] { ShowToolBar(); });
  const short menuBar = short(plat::GetMBarHeight());
  const Rect across = BoundsOf(BarWindow());
  EXPECT_EQ(TopOfDesktop(), across.bottom + menuBar + 2);
  EXPECT_EQ(LeftOfDesktop(), 4);
  auto* decorator = dynamic_cast<CQuoteDecorator*>(gDecorator);
  ASSERT_NE(decorator, nullptr);
  EXPECT_EQ(decorator->GetNextTop(), across.bottom + menuBar + 2) << "set when the bar showed";
  // Stood on end at the left edge.
  BarWindow()->ChangeSize(39, 400);
  BarWindow()->Move(10, 100);
  EXPECT_EQ(LeftOfDesktop(), 10 + 39 + 2);
  EXPECT_EQ(TopOfDesktop(), menuBar + 22);
  // Further right it is in no window's way.
  BarWindow()->Move(60, 100);
  EXPECT_EQ(LeftOfDesktop(), 4);
  RunWith([] { HideToolBar(); });
  EXPECT_EQ(TopOfDesktop(), menuBar + 22);
}

}  // namespace c_tool_bar_test
}  // namespace programtest
