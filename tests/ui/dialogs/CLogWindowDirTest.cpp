// The error log window as the log's entries reach it: from worker threads
// through the idle turn and from the main thread, made once, brought to the
// front, and made again, empty, after the user closed it.

#include "ui/dialogs/CLogWindowDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "framework/windows/CDesktop.h"
#include "framework/windows/CWindow.h"
#include "framework/windows/WindowGlobals.h"
#include "tests/ui/dialogs/DialogFixture.h"
#include "ui/dialogs/CDLOGExtra.h"
#include "ui/dialogs/CDialogTextFix.h"

namespace uitest {
namespace c_log_window_dir_test {

class CLogWindowDirTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    state = std::filesystem::path(::testing::TempDir()) / ("vq-logwin-" + std::to_string(::getpid()));
    std::filesystem::remove_all(state);
    setenv("XDG_STATE_HOME", state.c_str(), 1);
    app->makeLogWindow = MakeLogWindow;
  }
  void TearDown() override {
    app->makeLogWindow = nullptr;
    delete gLogWindowDir;
    std::filesystem::remove_all(state);
    unsetenv("XDG_STATE_HOME");
    DialogTest::TearDown();
  }
  static std::string WindowText() {
    if (!gLogWindowDir) return "(no window)";
    return static_cast<const char*>(gLogWindowDir->GetTextPane()->GetTextCString());
  }
  // The entries of a log text, each checked to be followed by a whole
  // trailer; a trailer out of place ends the list with "(bad trailer)".
  static std::vector<std::string> Entries(const std::string& text, char newline) {
    std::vector<std::string> entries;
    const std::string line = std::string(1, newline) + std::string(39, '_') + newline;
    std::size_t at = 0;
    while (at < text.size()) {
      const std::size_t end = text.find(line, at);
      if (end == std::string::npos) return entries.push_back("(bad trailer)"), entries;
      entries.push_back(text.substr(at, end - at));
      const std::size_t time = end + line.size();
      const std::size_t next = text.find(newline, time);
      if (next == std::string::npos || next - time != 8 || text[time + 2] != ':' || text[time + 5] != ':')
        return entries.push_back("(bad trailer)"), entries;
      at = next + 1;
    }
    return entries;
  }
  std::string FileText() const {
    std::ifstream in(ErrorLogFile());
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  static CDLOGExtra* LogWindow() { return gLogWindowDir ? gLogWindowDir->GetDLOGWindow() : nullptr; }

  std::filesystem::path state;
};

using Strings = std::vector<std::string>;

TEST_F(CLogWindowDirTest, WorkerAndMainThreadEntriesAppearInOrderAtTheIdleTurn) {
  std::thread([] {
    LogWindowError(std::string_view("The price list could not be read."));
    LogWindowError(std::string_view("The mail server did not answer."));
  }).join();
  // Nothing touches a window off the main thread.
  EXPECT_EQ(gLogWindowDir, nullptr);
  EXPECT_EQ(app->GetIdleChores()->GetNumItems(), 2);

  app->Idle(nullptr);
  ASSERT_NE(gLogWindowDir, nullptr);
  LogWindowError(std::string_view("Saving the quote failed."));
  // Each chore appended once and is gone.
  app->Idle(nullptr);
  EXPECT_EQ(app->GetIdleChores()->GetNumItems(), 0);

  EXPECT_EQ(Entries(WindowText(), '\r'), (Strings{"The price list could not be read.",
                                                  "The mail server did not answer.", "Saving the quote failed."}));
  // With a window the entries are not also written to the file.
  EXPECT_FALSE(std::filesystem::exists(ErrorLogFile()));
}

TEST_F(CLogWindowDirTest, TheWindowIsMadeOnceAndComesForwardAtEachEntry) {
  LogWindowError(std::string_view("First."));
  CLogWindowDir* dir = gLogWindowDir;
  ASSERT_NE(dir, nullptr);
  CDLOGExtra* window = LogWindow();
  EXPECT_TRUE(window->IsVisible());
  EXPECT_EQ(gDesktop->GetTopWindow(), window);
  const CView* pane = window->FindViewByID(kLogTextPaneID);
  EXPECT_EQ(pane, dir->GetTextPane());

  // The user moves it and works in another window.
  window->Move(200, 150);
  Rect moved;
  window->GetBounds(&moved);
  auto* otherDir = new CDirector(app.get());
  const Rect bounds{60, 60, 200, 300};
  auto* other = new CWindow(&bounds, false, kProcZoomDocument, false, true, otherDir);
  otherDir->SetWindow(other);
  other->Select();
  ASSERT_EQ(gDesktop->GetTopWindow(), other);

  LogWindowError(std::string_view("Second."));
  EXPECT_EQ(gLogWindowDir, dir);
  EXPECT_EQ(gDesktop->GetTopWindow(), window);
  Rect now;
  window->GetBounds(&now);
  EXPECT_EQ(now.top, moved.top);
  EXPECT_EQ(now.left, moved.left);
  EXPECT_EQ(Entries(WindowText(), '\r'), (Strings{"First.", "Second."}));
}

TEST_F(CLogWindowDirTest, AClosedWindowLeavesTheLogAndTheNextEntryMakesANewEmptyOne) {
  LogWindowError(std::string_view("Before closing."));
  ASSERT_NE(LogWindow(), nullptr);
  LogWindow()->Close();
  EXPECT_EQ(gLogWindowDir, nullptr);

  // Without a window to make, the closed one is not written to: the file is.
  app->makeLogWindow = nullptr;
  LogWindowError(std::string_view("While none can be made."));
  EXPECT_EQ(Entries(FileText(), '\n'), Strings{"While none can be made."});

  app->makeLogWindow = MakeLogWindow;
  LogWindowError(std::string_view("After closing."));
  ASSERT_NE(gLogWindowDir, nullptr);
  EXPECT_EQ(Entries(WindowText(), '\r'), Strings{"After closing."});
}

TEST_F(CLogWindowDirTest, AWindowThatCannotBeMadeCostsNoEntry) {
  plat::RemoveResource(FourCC("DLOG"), kLogWindowDialog);
  LogWindowError(std::string_view("Nowhere to show this."));
  EXPECT_EQ(gLogWindowDir, nullptr);
  EXPECT_EQ(Entries(FileText(), '\n'), Strings{"Nowhere to show this."});
}

TEST_F(CLogWindowDirTest, TheTextFollowsTheWindowAndTakesNoTyping) {
  LogWindowError(std::string_view("Entry."));
  CDLOGExtra* window = LogWindow();
  CDialogTextFix* pane = gLogWindowDir->GetTextPane();
  LongRect before, after;
  pane->GetFrame(&before);
  Rect bounds;
  window->GetBounds(&bounds);
  window->ChangeSize(short(bounds.right - bounds.left + 60), short(bounds.bottom - bounds.top + 40));
  pane->GetFrame(&after);
  EXPECT_EQ(after.right - after.left, before.right - before.left + 60);
  EXPECT_EQ(after.bottom - after.top, before.bottom - before.top + 40);

  pane->BecomeGopher(true);
  PostText("typed");
  while (plat::PendingEventCount() > 0) app->Process1Event();
  EXPECT_EQ(Entries(WindowText(), '\r'), Strings{"Entry."});
}

}  // namespace c_log_window_dir_test
}  // namespace uitest
