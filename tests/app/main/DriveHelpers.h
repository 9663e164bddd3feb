#pragma once
// What the tests that drive the running program as a user does keep doing:
// a click posted through the event queue, a page tab of a customer's window
// clicked, a PNG of a window, the text of a printed PDF.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/main/CQuoteApp.h"
#include "contacts/records/CCustInfo.h"
#include "contacts/window/CCustWindow.h"
#include "framework/views/CPane.h"
#include "framework/app/CApplication.h"
#include "framework/app/CDirector.h"
#include "framework/documents/CFile.h"
#include "framework/windows/CWindow.h"
#include "platform/dialogs/StandardFile.h"
#include "platform/files/Files.h"
#include "platform/draw/Screen.h"
#include "platform/events/Events.h"
#include "platform/windows/Windows.h"
#include "prefs/CUserPrefs.h"
#include "products/records/CPriceList.h"
#include "products/records/CPriceObject.h"
#include "products/window/CPriceInfoDoc.h"
#include "products/window/CPriceListPane.h"
#include "products/window/CPriceListWind.h"
#include "tests/app/main/QuoteStartFixture.h"
#include "tests/ui/dialogs/ScreenPoints.h"
#include "ui/tables/CTable.h"
#include "ui/text/CTabbedPanel.h"
#include "ui/text/CToggleSwitcher.h"
#include "ui/text/CToggleWind.h"
#include "ui/text/PagedClassIds.h"

namespace programtest {

// The user's switches that put the history and the profile beside the
// address fields, turned off: every page of a customer's window a page of
// its own.
inline void CustomerPagesApart() {
  gUserPrefs->SetPrefAttr(2, 0x40, false);
  gUserPrefs->SetPrefAttr(2, 0x20, false);
}

// A click at `at` as the mouse makes it: the press and release scripted for
// whoever tracks the mouse, and both posted. Nothing runs yet.
inline void PostClick(Point at, unsigned short clicks = 0) {
  plat::ScriptMouse({{at, true}, {at, false}});
  plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseDown, .where = at,
                   .clickCount = clicks});
  plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseUp, .where = at});
}

// The window of the one customer document open; null when none or more
// than one is open.
inline CCustWindow* OnlyCustomerWindow() {
  CCustWindow* found = nullptr;
  CPtrArray<CDirector>* all = gApplication->GetDirectors();
  for (long i = 1; all && i <= all->GetNumItems(); ++i)
    if (auto* doc = static_cast<CCustInfo*>(all->NthItem(i)->GetBasedOn(kClassCCustInfo))) {
      if (found) return nullptr;
      found = dynamic_cast<CCustWindow*>(doc->GetWindow());
    }
  return found;
}

// A PNG of the window, frame and all, in the test's temporary folder.
inline void Snap(CWindow* window, const char* name) {
  window->Update();
  Rect frame{};
  plat::GetWindowBounds(window->GetMacWindow(), plat::kWindowStructureRgn, &frame);
  EXPECT_EQ(plat::SaveScreenPNG(std::filesystem::path(::testing::TempDir()) / name, frame), plat::noErr);
}

// What a shell command of ours writes (the command holds only paths we made).
inline std::string ShellOutput(const std::string& command) {
  std::string text;
  FILE* out = popen(command.c_str(), "r");
  if (!out) return text;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, out)) text += buffer;
  pclose(out);
  return text;
}

// The text of a PDF of ours (the path is a temporary one we made).
inline std::string PdfText(const std::filesystem::path& pdf) {
  return ShellOutput("pdftotext -layout '" + pdf.string() + "' - 2>/dev/null");
}

// Where a user clicks for the tab of `page` in the window's switcher: the
// page's cell, or on a tab row the tab itself. False, and a failure, where
// the window has no such tab.
inline bool PageTabPoint(CToggleWind* window, short page, Point* at) {
  CToggleSwitcher* switcher = window->GetSwitcher();
  if (!switcher) {
    ADD_FAILURE() << "the window has no page switcher";
    return false;
  }
  const short position = window->PaneToOffset(page);
  auto* tabs = static_cast<CTabbedPanel*>(switcher->GetBasedOn(kClassCTabbedPanel));
  if (!tabs) {
    *at = uitest::Centre(uitest::CellOnScreen(switcher, Point{position, 0}));
    return true;
  }
  // A tab row's tabs lie side by side from the row's left edge.
  for (std::size_t row = 0; row < tabs->GetRows().size(); ++row) {
    short offset = 0;
    for (const TabInfo& tab : tabs->GetRows()[row]) {
      if (tab.position == position) {
        const Rect cell = uitest::CellOnScreen(tabs, Point{short(row), 0});
        *at = Point{short((cell.top + cell.bottom) / 2), short(cell.left + offset + tab.width / 2)};
        return true;
      }
      offset = short(offset + tab.width);
    }
  }
  ADD_FAILURE() << "no tab for page " << page;
  return false;
}

// The program started past its first run, ready to be driven, and shut
// down after each case.
class RunningProgramTest : public QuoteStartTest {
 protected:
  void SetUp() override {
    QuoteStartTest::SetUp();
    FirstRun();
    ASSERT_EQ(Start(), 0) << Said();
    gStartupActionsDone = true;
  }
  void TearDown() override {
    plat::ClearFileDialogScript();
    quote = nullptr;
    app.reset();
    CQuoteApp::DisposePendingLists();
    QuoteStartTest::TearDown();
  }
  // Every event posted is handled, and the idle chores had their turns.
  void Drain() {
    for (int turn = 0; turn < 10000 && plat::PendingEventCount() > 0; ++turn) quote->Process1Event();
    for (int turn = 0; turn < 5; ++turn) quote->Idle(nullptr);
  }
};

// The running program driven through its price lists: each click is posted
// and handled before the next.
class PriceListDriveTest : public RunningProgramTest {
 protected:
  std::vector<CPriceList*> OpenLists() {
    std::vector<CPriceList*> found;
    CPtrArray<CDirector>* all = quote->GetDirectors();
    for (long i = 1; all && i <= all->GetNumItems(); ++i)
      if (auto* list = static_cast<CPriceList*>(all->NthItem(i)->GetBasedOn(kClassCPriceList))) found.push_back(list);
    return found;
  }
  void Click(Point at, unsigned short clicks = 1) {
    PostClick(at, clicks);
    Drain();
  }
  void ClickView(CView* view, unsigned short clicks = 1) {
    auto* pane = dynamic_cast<CPane*>(view);
    ASSERT_NE(pane, nullptr);
    Click(uitest::PaneCentreOnScreen(pane), clicks);
  }
  // A row pressed, held, and dragged to `to`, where the button comes up.
  void Drag(CTable* table, short row, short column, Point to) {
    const Point at = uitest::Centre(uitest::CellOnScreen(table, Point{row, column}));
    std::vector<plat::MouseSample> timeline(30, plat::MouseSample{at, true});
    for (int i = 0; i < 6; ++i) timeline.push_back({to, true});
    timeline.push_back({to, false});
    plat::ScriptMouse(timeline);
    plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseDown, .where = at});
    plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseUp, .where = to});
    Drain();
  }
  // File › New's list, saved as "Prices" in the home folder; null unless
  // it is the one list open and has its file.
  CPriceList* NewList() {
    user.answers.push_back(DialogAnswerer::ClickThenReturn(16));
    plat::PushFileDialogAnswer(plat::FileDialogAnswer::Choose(home / "Prices"));
    RunWith([] { PostCommandKey('N'); });
    std::vector<CPriceList*> lists = OpenLists();
    return lists.size() == 1 && lists[0]->GetFile() ? lists[0] : nullptr;
  }
  // The list's window closed (its changes saved); the file's path, or an
  // empty one if the list stayed open.
  std::filesystem::path CloseList(CPriceList* list) {
    plat::FSSpec saved{};
    list->GetFile()->GetFSSpec(&saved);
    std::filesystem::path path;
    plat::FSSpecToPath(saved, &path);
    list->GetWindow()->Select();
    RunWith([] { PostCommandKey('W'); });
    return OpenLists().empty() ? path : std::filesystem::path();
  }
};

// The program started for a customer's window to be driven: each click is
// posted and run until the program waits for the user again.
class CustomerDriveTest : public QuoteStartTest {
 protected:
  void Click(Point at) {
    RunWith([at] { PostClick(at); });
  }
  void ClickView(CView* view) {
    auto* pane = dynamic_cast<CPane*>(view);
    ASSERT_NE(pane, nullptr);
    Click(uitest::PaneCentreOnScreen(pane));
  }
  void Type(const std::string& text) {
    RunWith([text] {
      for (char c : text) DialogAnswerer::PostKey(c);
    });
  }
  // The tab of `page` in the window's switcher clicked.
  void ClickPage(CCustWindow* window, short page) {
    Point at{};
    if (PageTabPoint(window, page, &at)) Click(at);
  }
};

// A rectangle as a failure message shows it, and whether one lies wholly
// inside another, for the drives that measure windows against the screen.
inline std::string Show(const Rect& r) {
  return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
         std::to_string(r.bottom) + ")";
}

inline bool Within(const Rect& inner, const Rect& outer) {
  return inner.top >= outer.top && inner.left >= outer.left && inner.bottom <= outer.bottom &&
         inner.right <= outer.right;
}

// The program started on a screen of a chosen size, after a first run, for
// windows to be measured against it; the usual screen comes back after.
class ScreenDriveTest : public CustomerDriveTest {
 protected:
  void SetUp() override {
    CustomerDriveTest::SetUp();
    FirstRun();
  }
  void TearDown() override {
    plat::ClearFileDialogScript();
    quote = nullptr;
    app.reset();
    CQuoteApp::DisposePendingLists();
    plat::ResizeScreen(plat::kDefaultScreenWidth, plat::kDefaultScreenHeight);
    CustomerDriveTest::TearDown();
  }
  // With `pagesApart`, a customer's pages open apart rather than beside
  // the history, as a first run sets them.
  void StartOn(int width, int height, bool pagesApart) {
    plat::ResizeScreen(width, height);
    plat::ScreenResized();
    ASSERT_EQ(Start(), 0) << Said();
    gStartupActionsDone = true;
    if (pagesApart) CustomerPagesApart();
    RunWith([] {});
  }
  // File › New's contact, its window in front.
  CCustWindow* NewContact() {
    user.answers.push_back(DialogAnswerer::ClickThenReturn(10));
    RunWith([] { PostCommandKey('N'); });
    CCustWindow* window = OnlyCustomerWindow();
    if (window) {
      window->Select();
      RunWith([] {});
    }
    return window;
  }
  // A new price list from File › New holding one product, whose window is
  // opened from its row as a user does; null when it did not open.
  CToggleWind* NewProductWindow() {
    user.answers.push_back(DialogAnswerer::ClickThenReturn(16));
    plat::PushFileDialogAnswer(plat::FileDialogAnswer::Choose(home / "Prices"));
    RunWith([] { PostCommandKey('N'); });
    CPriceList* list = nullptr;
    CPtrArray<CDirector>* all = quote->GetDirectors();
    for (long i = 1; all && i <= all->GetNumItems(); ++i)
      if (auto* found = static_cast<CPriceList*>(all->NthItem(i)->GetBasedOn(kClassCPriceList))) list = found;
    if (!list) return nullptr;
    auto* product = new CPriceObject;
    product->SetProdCode("B2");
    product->SetName("Bolt");
    product->SetCost(4);
    if (list->AddSaveObject(product) != kSaveOK) return nullptr;
    RunWith([] {});
    auto* wind = dynamic_cast<CPriceListWind*>(list->GetListWindow());
    if (!wind) return nullptr;
    CPriceListPane* table = wind->GetProductTable();
    const Point cell = uitest::Centre(
        uitest::CellOnScreen(table, Point{short(table->GetDisplayList()->Offset(list->FindByCode("B2"))), 1}));
    Click(cell);
    RunWith([cell] { PostClick(cell, 2); });
    CPriceObject* shown = list->FindByCode("B2");
    if (!shown || !shown->GetInfoDoc()) return nullptr;
    auto* doc = static_cast<CPriceInfoDoc*>(shown->GetInfoDoc()->GetBasedOn(kClassCPriceInfoDoc));
    return doc ? doc->GetToggleWindow() : nullptr;
  }
};

}  // namespace programtest
