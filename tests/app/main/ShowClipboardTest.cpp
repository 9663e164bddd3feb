// The clipboard window as a user meets it: text another program copied
// shows in it, it follows the clipboard while it is open, the Window menu
// lists it and its menu item says what choosing it does.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/main/CQuoteApp.h"
#include "tests/app/main/QuietStart.h"
#include "framework/app/CDirector.h"
#include "framework/app/WindowLayer.h"
#include "framework/windows/CWindow.h"
#include "framework/menus/BartenderLayer.h"
#include "framework/menus/CBartenderQ.h"
#include "framework/windows/WindowGlobals.h"
#include "platform/clipboard/Scrap.h"
#include "platform/memory/Memory.h"
#include "tests/framework/app/ProgramFixture.h"
#include "framework/views/CScrollBar.h"
#include "ui/menus/CWindowMenu.h"
#include "ui/text/CEditText.h"
#include "ui/text/CTextClipboard.h"
#include "ui/text/TextClassIds.h"

namespace programtest {
namespace show_clipboard_test {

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

// The first view of class `classId` in the view tree under `view`, or null.
CView* FindView(CView* view, short classId) {
  if (!view) return nullptr;
  if (view->GetBasedOn(classId)) return view;
  if (CList<CView>* subviews = view->GetSubviews())
    for (long i = 1; i <= subviews->GetNumItems(); ++i)
      if (CView* found = FindView(subviews->NthItem(i), classId)) return found;
  return nullptr;
}

CEditText* TextPaneIn(CView* view) {
  CView* found = FindView(view, kClassCEditText);
  return found ? static_cast<CEditText*>(found->GetBasedOn(kClassCEditText)) : nullptr;
}

// How many pixels of the view's frame on the screen are dark.
int DarkPixelsOf(CView* view) {
  if (!view) return 0;
  LongRect frame;
  view->GetFrame(&frame);
  Rect global;
  view->FrameToGlobalR(&frame, &global);
  int n = 0;
  for (int v = global.top; v < global.bottom; ++v)
    for (int h = global.left; h < global.right; ++h)
      if ((plat::ScreenPixel(h, v).value_or(0xFFFFFF) & 0xFF) < 0x60) ++n;
  return n;
}

std::string TextOf(CEditText* pane) {
  Handle h = pane ? pane->GetTextHandle() : nullptr;
  return h ? std::string(*h, std::size_t(plat::GetHandleSize(h))) : std::string();
}

class ShowClipboard : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    // Another program's clipboard, as the host would reach it.
    plat::SetScrapHostClipboard({.get = [this](std::string* text) {
                                   *text = otherProgram;
                                   return true;
                                 },
                                 .set = [this](std::string_view text) { otherProgram = text; }});
    SetMenuBarLayer(&bar);
    auto made = std::make_unique<CQuoteApp>();
    quote = made.get();
    app = std::move(made);
    quote->SetHomeFolder(quietstart::Home());
    quote->IQuoteApp();
    quote->StartUpAction(0);
  }
  void TearDown() override {
    app.reset();
    SetMenuBarLayer(nullptr);
    plat::SetScrapHostClipboard({});
    ProgramTest::TearDown();
  }
  // The clipboard's item of the Window menu, below its other fixed items.
  static short ClipboardItem() {
    short menu = 0, item = 0;
    plat::MenuRef found = nullptr;
    gBartender->FindMenuItem(cmdToggleClip, &menu, &found, &item);
    EXPECT_EQ(menu, kWindowMenuID);
    return item;
  }
  std::string ItemText() {
    TheMenuBarLayer().UpdateAllMenus();
    return plat::GetMenuItemText(gBartender->FindMacMenu(kWindowMenuID), ClipboardItem());
  }
  bool ListedInWindowMenu() {
    plat::MenuRef menu = gBartender->FindMacMenu(kWindowMenuID);
    for (short i = 1; i <= plat::CountMenuItems(menu); ++i)
      if (plat::GetMenuItemText(menu, i) == "Clipboard") return true;
    return false;
  }

  QuoteBar bar;
  quietstart::QuietDialogs dialogs;
  CQuoteApp* quote = nullptr;
  std::string otherProgram = "Quote 1042\nfor M\u00FCller & S\u00F6hne";
};

TEST_F(ShowClipboard, TextAnotherProgramCopiedShowsAndIsFollowed) {
  ASSERT_NE(gClipboard, nullptr);
  EXPECT_EQ(ItemText(), "Show Clipboard");
  EXPECT_FALSE(ListedInWindowMenu());

  RunWith([] { PickMenuItem(kWindowMenuID, ClipboardItem()); });
  CWindow* window = gClipboard->GetWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->IsVisible());
  EXPECT_EQ(plat::FrontNonFloatingWindow(), window->GetMacWindow());
  CEditText* pane = TextPaneIn(window);
  ASSERT_NE(pane, nullptr) << "the text shows in a text pane";
  EXPECT_EQ(TextOf(pane), otherProgram);
  bool editable = true, selectable = false, stylable = true;
  pane->GetSpecification(&editable, &selectable, &stylable);
  EXPECT_FALSE(editable) << "the clipboard changes only by copying";
  EXPECT_TRUE(selectable);
  EXPECT_EQ(ItemText(), "Hide Clipboard");
  EXPECT_TRUE(ListedInWindowMenu());
  // Typing into the window changes nothing.
  RunWith([] {
    plat::PostEvent({.eventClass = plat::kEventClassKeyboard, .kind = plat::kEventRawKeyDown, .character = 'x'});
  });
  EXPECT_EQ(TextOf(TextPaneIn(window)), otherProgram);

  // The other program copies again while the window is open: it follows.
  otherProgram = "Invoice 77, due on 30 June";
  plat::AdvanceTicks(CClipboard::kFollowTicks);
  RunWith([] {});
  EXPECT_EQ(TextOf(TextPaneIn(window)), otherProgram);
  Rect frame;
  plat::GetWindowBounds(window->GetMacWindow(), plat::kWindowStructureRgn, &frame);
  EXPECT_EQ(plat::SaveScreenPNG(std::filesystem::path(::testing::TempDir()) / "clipboard-window-text.png", frame),
            plat::noErr);
  // The scroll bars show beside the text, which covers none of them.
  EXPECT_GT(DarkPixelsOf(FindView(window, kClassCScrollBar)), 40) << "a bar is drawn";
  // The pane that follows the clipboard is a new one; `pane` is gone.
  EXPECT_GT(DarkPixelsOf(TextPaneIn(window)), 20) << "the text is drawn";

  // Behind another window it keeps its outline and its bars' empty boxes.
  const Rect otherBounds{0, 0, 320, 480};
  auto* other = new CDirector(quote);
  CWindow* untitled = new CWindow(&otherBounds, false, kProcZoomDocument, false, true, other);
  other->SetWindow(untitled);
  untitled->Move(300, 200);
  RunWith([untitled] { untitled->Select(); });
  EXPECT_FALSE(window->IsActive());
  EXPECT_EQ(plat::SaveScreenPNG(std::filesystem::path(::testing::TempDir()) / "inactive-window.png",
                                plat::ScreenBounds()),
            plat::noErr);
  const plat::UInt32 outline = plat::ScreenPixel(frame.left, frame.top + 100).value_or(0xFFFFFF);
  EXPECT_LT((outline & 0xFF), 0x60u) << "the inactive outline is dark: " << std::hex << outline;
  RunWith([window] { window->Select(); });

  // "Hide Clipboard" puts it away and the menus say so.
  RunWith([] { PickMenuItem(kWindowMenuID, ClipboardItem()); });
  EXPECT_FALSE(window->IsVisible());
  EXPECT_FALSE(gClipboard->IsShown());
  EXPECT_EQ(ItemText(), "Show Clipboard");
  EXPECT_FALSE(ListedInWindowMenu());
}

}  // namespace show_clipboard_test
}  // namespace programtest
