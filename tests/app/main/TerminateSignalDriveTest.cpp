// The program asked to end by SIGTERM (a shutdown, `kill`): a real process
// started as the program starts, a customer changed in its window and a new
// contact left untitled, then the signal. It ends by itself, having asked
// nobody anything; the customer's change is in its file at the next start,
// the error log says the untitled contact was not saved, and a second signal
// during the save changes nothing.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "app/main/CQuoteApp.h"
#include "contacts/window/CCustAddress.h"
#include "contacts/window/CCustWindow.h"
#include "contacts/window/CustAddressItems.h"
#include "framework/app/AppGlobals.h"
#include "framework/core/LogWindow.h"
#include "platform/clock/Ticks.h"
#include "platform/dialogs/Alerts.h"
#include "platform/dialogs/StandardFile.h"
#include "platform/events/Termination.h"
#include "tests/app/main/DriveHelpers.h"
#include "tests/app/main/OwnCustomerFiles.h"
#include "tests/app/main/QuoteStartFixture.h"

namespace programtest {
namespace terminate_signal_drive_test {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The child's exit statuses before the loop ran.
constexpr int kNoWatch = 10;
constexpr int kNoStart = 11;
constexpr int kNoChange = 12;
constexpr int kThrew = 13;

// The error log's entries, each written to a file at once: the program
// that makes them ends without tidying up.
class LogToFile : public LogWindowSink {
 public:
  explicit LogToFile(fs::path file) : file(std::move(file)) { SetLogWindowSink(this); }
  ~LogToFile() override { SetLogWindowSink(nullptr); }
  void Open() override {}
  void Append(std::string_view entry, std::string_view) override {
    std::ofstream(file, std::ios::app) << entry << '\n';
  }
  fs::path file;
};

class TerminateSignalDrive : public CustomerDriveTest {
 protected:
  void SetUp() override {
    CustomerDriveTest::SetUp();
    FreshOffice();
  }
  // An office after its first run, with one customer's file.
  void FreshOffice() {
    ResetFolders();
    FirstRun();
    customerFile = SaveFilledCustomer(home, "Harbour Tiles", [](CCustomer*) {});
    ASSERT_FALSE(customerFile.empty());
  }
  void TearDown() override {
    plat::ClearFileDialogScript();
    CustomerDriveTest::TearDown();
  }

  // Started as the program starts, with the customer's name changed in its
  // window and a new contact typed but never saved; then it runs its loop
  // until it ends, and tells what it met on the way out.
  [[noreturn]] void RunChild() {
    try {
      plat::TerminationWatch watch;
      if (!watch.Watching()) _exit(kNoWatch);
      if (Start() != 0) _exit(kNoStart);
      gStartupActionsDone = true;
      ChangeCustomerAndTypeAContact();
      if (::testing::Test::HasFailure()) _exit(kNoChange);
      LogToFile log(folder / "log");
      plat::ClearAlertsShown();
      user.met_.clear();
      // From here time passes as it does for the program: nothing moves it.
      plat::UseManualClock(false);
      std::ofstream(folder / "ready") << "ready";
      quote->Run();
      quote->CancelIdleChore(&user);
      quote->Exit();
      std::ofstream(folder / "met") << plat::AlertsShown().size() + user.met_.size() << ' '
                                    << plat::TerminationRequests();
      _exit(0);
    } catch (...) {
      _exit(kThrew);
    }
  }
  void ChangeCustomerAndTypeAContact() {
    plat::PushFileDialogAnswer(plat::FileDialogAnswer::Choose(customerFile));
    RunWith([] { PostCommandKey('O'); });
    CCustWindow* window = OnlyCustomerWindow();
    ASSERT_NE(window, nullptr) << Said();
    window->Select();
    RunWith([] {});
    CCustAddress* page = window->GetLink()->GetAddressPage();
    ASSERT_NE(page, nullptr);
    ClickView(page->FindMyViewByID(cust_address::kPageCompany));
    RunWith([] { PostCommandKey('A'); });
    Type("Harbour Tiles West");
    auto* doc = dynamic_cast<CDocument*>(window->GetDirector());
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(doc->GetChanged());
    // File › New, a contact, typed and left without a file.
    user.answers.push_back(DialogAnswerer::ClickThenReturn(10));
    RunWith([] { PostCommandKey('N'); });
    user.met_.clear();
    CCustWindow* fresh = nullptr;
    for (CWindow* w : TheWindowLayer().Windows())
      if (auto* c = dynamic_cast<CCustWindow*>(w); c && c != window) fresh = c;
    ASSERT_NE(fresh, nullptr) << Said();
    fresh->Select();
    RunWith([] {});
    ClickView(fresh->GetLink()->GetAddressPage()->FindMyViewByID(cust_address::kPageCompany));
    Type("Westward Tiles");
  }

  // Forks the program, waits until it is ready, sends `signals` SIGTERMs
  // (the later ones while it saves) and answers its exit status, or -1.
  int RunAndTerminate(int signals) {
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) RunChild();
    const auto deadline = Clock::now() + std::chrono::seconds(180);
    int status = 0;
    bool exited = false;
    auto reaped = [&] {
      if (!exited && waitpid(child, &status, WNOHANG) == child) exited = true;
      return exited;
    };
    while (!fs::exists(folder / "ready") && !reaped() && Clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (!exited && fs::exists(folder / "ready")) {
      kill(child, SIGTERM);
      // The later signals land while the first one's quit saves.
      for (int sent = 1; sent < signals && !reaped(); ++sent) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        kill(child, SIGTERM);
      }
    }
    while (!reaped() && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (!exited) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -2 - (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  }
  std::string Met() const {
    std::ifstream in(folder / "met");
    std::string all;
    std::getline(in, all);
    return all;
  }
  std::string ErrorLog() const {
    std::ifstream in(folder / "log");
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }

  fs::path customerFile;
};

TEST_F(TerminateSignalDrive, ASignalEndsTheProgramWithTheFiledChangesSavedAndNothingAsked) {
  struct Case {
    const char* name;
    int signals;
  };
  for (const Case& c : {Case{"one signal", 1}, Case{"more signals during the save", 5}}) {
    SCOPED_TRACE(c.name);
    fs::remove(folder / "ready");
    fs::remove(folder / "met");
    fs::remove(folder / "log");
    ASSERT_EQ(RunAndTerminate(c.signals), 0) << "the program ended by itself, having run its quit";
    // Nobody was asked anything: no alert, no dialog.
    std::istringstream met(Met());
    std::size_t questions = 99;
    unsigned requests = 0;
    met >> questions >> requests;
    EXPECT_EQ(questions, 0u) << Met();
    EXPECT_GE(requests, 1u);
    // The untitled contact could not be saved without a question: the
    // error log names it.
    const std::string log = ErrorLog();
    EXPECT_NE(log.find("\u201CUntitled\u201D was not saved"), std::string::npos) << log;

    // The customer's file, named after the customer as every save names
    // it, holds the change, whole.
    const fs::path renamed = home / "Harbour Tiles West.cus";
    EXPECT_FALSE(fs::exists(customerFile));
    ASSERT_TRUE(fs::exists(renamed)) << log;
    StoredCustomer stored = ReadBackCustomer(renamed);
    ASSERT_NE(stored.customer, nullptr);
    EXPECT_EQ(std::string(static_cast<const char*>(stored.customer->GetName())), "Harbour Tiles West");
    stored.doc.reset();
    // Nothing was left half-saved: the next start asks nothing, nor does
    // its quit.
    ASSERT_EQ(Start(), 0) << Said();
    gStartupActionsDone = true;
    RunAndExit();
    EXPECT_TRUE(user.met_.empty()) << Said();
    user.met_.clear();
    // The next case starts from an office of its own.
    FreshOffice();
  }
}

}  // namespace terminate_signal_drive_test
}  // namespace programtest
