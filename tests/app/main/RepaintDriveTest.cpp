// What a dialog or window leaves behind when it goes: the window it
// covered (or that lost the front to it) looks as it did before, pixel for
// pixel, and a field saved shows what it holds.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/main/CQuoteApp.h"
#include "contacts/records/CCustInfo.h"
#include "contacts/records/CCustomer.h"
#include "contacts/records/CMemo.h"
#include "contacts/window/CAddressCard.h"
#include "contacts/window/CCustAddress.h"
#include "contacts/window/CCustHistory.h"
#include "contacts/window/CCustWindow.h"
#include "contacts/window/CMemoInfoPane.h"
#include "contacts/window/CustAddressItems.h"
#include "framework/views/CPanorama.h"
#include "framework/app/AppGlobals.h"
#include "platform/draw/Screen.h"
#include "platform/events/Events.h"
#include "platform/windows/Windows.h"
#include "tests/app/main/DriveHelpers.h"
#include "tests/app/main/OwnCustomerFiles.h"
#include "tests/app/main/QuoteStartFixture.h"
#include "tests/ui/dialogs/ScreenPoints.h"
#include "ui/dialogs/CIntegerText.h"
#include "util/dates/DateTime.h"

namespace programtest {
namespace repaint_drive_test {

namespace fs = std::filesystem;

// The pixels of a window, frame and all, as the user sees them.
struct Picture {
  Rect frame{};
  std::vector<std::uint32_t> pixels;
};

Picture Take(CWindow* window) {
  window->Update();
  Picture p;
  plat::GetWindowBounds(window->GetMacWindow(), plat::kWindowStructureRgn, &p.frame);
  for (int v = p.frame.top; v < p.frame.bottom; ++v)
    for (int h = p.frame.left; h < p.frame.right; ++h) p.pixels.push_back(plat::ScreenPixel(h, v).value_or(0));
  return p;
}

// Where two pictures of one window differ, as "N pixels in (left,top)-(right,bottom)",
// empty when they do not; the screen is saved under `name` when they do, so
// the difference can be looked at.
std::string Differences(const Picture& a, const Picture& b, const char* name) {
  if (!(a.frame == b.frame) || a.pixels.size() != b.pixels.size()) return "the window moved or changed size";
  const int width = a.frame.right - a.frame.left;
  long differ = 0;
  int left = width, top = 1 << 30, right = -1, bottom = -1;
  for (std::size_t i = 0; i < a.pixels.size(); ++i) {
    if (a.pixels[i] == b.pixels[i]) continue;
    ++differ;
    const int h = int(i % width), v = int(i / width);
    left = std::min(left, h), right = std::max(right, h), top = std::min(top, v), bottom = std::max(bottom, v);
  }
  if (!differ) return {};
  plat::SaveScreenPNG(fs::path(::testing::TempDir()) / name, a.frame);
  return std::to_string(differ) + " pixels in (" + std::to_string(left) + "," + std::to_string(top) + ")-(" +
         std::to_string(right) + "," + std::to_string(bottom) + ")";
}

class RepaintDriveTest : public CustomerDriveTest {
 protected:
  void SetUp() override {
    CustomerDriveTest::SetUp();
    FirstRun();
    ASSERT_EQ(Start(), 0) << Said();
    gStartupActionsDone = true;
    CustomerPagesApart();
  }
  void TearDown() override {
    plat::ClearFileDialogScript();
    quote = nullptr;
    app.reset();
    CQuoteApp::DisposePendingLists();
    CustomerDriveTest::TearDown();
  }
  // File › New's contact, its window in front and drawn.
  CCustWindow* NewContact() {
    user.answers.push_back(DialogAnswerer::ClickThenReturn(10));
    RunWith([] { PostCommandKey('N'); });
    CCustWindow* window = OnlyCustomerWindow();
    if (!window) return nullptr;
    window->Select();
    RunWith([] {});
    return window;
  }
};

// The New dialog opened over the customer's window and cancelled: the
// window, which lost the front meanwhile, shows its "Add a phone number"
// links and everything else as before.
TEST_F(RepaintDriveTest, ACustomerWindowLooksTheSameAfterADialogOverItIsCancelled) {
  CCustWindow* window = NewContact();
  ASSERT_NE(window, nullptr) << Said();
  const Picture before = Take(window);
  Snap(window, "vq-repaint-customer-before.png");
  user.answers.push_back(DialogAnswerer::Escape());
  RunWith([] { PostCommandKey('N'); });
  ASSERT_EQ(OnlyCustomerWindow(), window);
  RunWith([] {});
  const Picture after = Take(window);
  EXPECT_EQ(Differences(after, before, "vq-repaint-customer-after.png"), "");
}

// A customer of 60 plain memos, done ones, opened on its History page,
// scrolled to its end with the End key and a row there clicked: the memo
// pane shows the memo, and the rows look as a whole redraw of the window
// draws them. The pane's duration fields, hidden with their row for a
// plain memo, drew their "0" over the selected row when the memo's values
// went into them.
TEST_F(RepaintDriveTest, AScrolledHistorysSelectedRowShowsNothingOfTheHiddenMemoFields) {
  const fs::path path = SaveFilledCustomer(home, "Harbour Tiles", [](CCustomer* customer) {
    for (int n = 1; n <= 60; ++n) {
      CMemo* memo = customer->AddNewMemo();
      memo->SetDone(1);
      memo->SetNotes(("Call " + std::to_string(n)).c_str());
      memo->SetDate(LongDateToSeconds(2026, 1, 1) + n * 86'400LL);
    }
  });
  ASSERT_FALSE(path.empty());
  plat::PushFileDialogAnswer(plat::FileDialogAnswer::Choose(path));
  RunWith([] { PostCommandKey('O'); });
  CCustWindow* window = OnlyCustomerWindow();
  ASSERT_NE(window, nullptr) << Said();
  window->Select();
  ClickPage(window, kCustHistoryPage);
  auto* history = dynamic_cast<CCustHistory*>(window->GetLink()->GetHistoryPane());
  ASSERT_NE(history, nullptr);
  CTable* table = history->GetTable();
  ASSERT_EQ(table->GetRowCount(), 60);
  ASSERT_TRUE(table->BecomeGopher(true));
  RunWith([] { DialogAnswerer::PostKey(4, kEndKey); });
  LongPt at{};
  table->GetPosition(&at);
  ASSERT_GT(at.v, 0) << "the list scrolled";
  for (long row : {57L, 55L}) {
    SCOPED_TRACE(row);
    Click(uitest::Centre(uitest::CellOnScreen(table, TableCell{row, 1})));
    auto* pane = dynamic_cast<CMemoInfoPane*>(history->GetCurrentPane());
    ASSERT_NE(pane, nullptr) << "a memo's row shows the memo pane";
    ASSERT_NE(pane->GetMemo(), nullptr);
    for (short id : {kMemoHoursField, kMemoMinutesField}) {
      auto* field = dynamic_cast<CIntegerText*>(pane->FindMyViewByID(id));
      ASSERT_NE(field, nullptr) << id;
      EXPECT_FALSE(field->ReallyVisible()) << "a plain memo's duration is hidden";
    }
    const Picture shown = Take(window);
    // The whole content drawn afresh, as after a window over it went.
    Rect whole{};
    plat::GetWindowBounds(window->GetMacWindow(), plat::kWindowContentRgn, &whole);
    plat::InvalWindowRect(window->GetMacWindow(), &whole);
    const Picture redrawn = Take(window);
    EXPECT_EQ(Differences(shown, redrawn, ("vq-repaint-history-" + std::to_string(row) + ".png").c_str()), "");
  }
  Snap(window, "vq-repaint-history-selected.png");
}

}  // namespace repaint_drive_test
}  // namespace programtest
