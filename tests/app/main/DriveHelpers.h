#pragma once
// What the tests that drive the running program as a user does keep doing:
// a click posted through the event queue, a page tab of a customer's window
// clicked, a PNG of a window, the text of a printed PDF.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "contacts/window/CCustWindow.h"
#include "framework/views/CPane.h"
#include "framework/windows/CWindow.h"
#include "platform/draw/Screen.h"
#include "platform/events/Events.h"
#include "platform/windows/Windows.h"
#include "tests/app/main/QuoteStartFixture.h"
#include "tests/ui/dialogs/ScreenPoints.h"
#include "ui/text/CTabbedPanel.h"
#include "ui/text/CToggleSwitcher.h"
#include "ui/text/PagedClassIds.h"

namespace programtest {

// A click at `at` as the mouse makes it: the press and release scripted for
// whoever tracks the mouse, and both posted. Nothing runs yet.
inline void PostClick(Point at, unsigned short clicks = 0) {
  plat::ScriptMouse({{at, true}, {at, false}});
  plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseDown, .where = at,
                   .clickCount = clicks});
  plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseUp, .where = at});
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
    CToggleSwitcher* switcher = window->GetSwitcher();
    ASSERT_NE(switcher, nullptr);
    const short position = window->PaneToOffset(page);
    auto* tabs = static_cast<CTabbedPanel*>(switcher->GetBasedOn(kClassCTabbedPanel));
    if (!tabs) {
      Click(uitest::Centre(uitest::CellOnScreen(switcher, Point{position, 0})));
      return;
    }
    // A tab row's tabs lie side by side from the row's left edge.
    for (std::size_t row = 0; row < tabs->GetRows().size(); ++row) {
      short offset = 0;
      for (const TabInfo& tab : tabs->GetRows()[row]) {
        if (tab.position == position) {
          const Rect cell = uitest::CellOnScreen(tabs, Point{short(row), 0});
          Click(Point{short((cell.top + cell.bottom) / 2), short(cell.left + offset + tab.width / 2)});
          return;
        }
        offset = short(offset + tab.width);
      }
    }
    ADD_FAILURE() << "no tab for page " << page;
  }
};

}  // namespace programtest
