/*
 * Follows a failing worker thread from its Run to the alert on the main thread. The worker logs
 * two entries and fails; its finished object is handed to the application, where the test waits
 * for it. Until the main loop runs, neither log nor alert may show anything; afterwards the
 * entries must appear in order and the object must be gone.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "framework/core/Failures.h"
#include "framework/core/LogWindow.h"
#include "tests/framework/app/ProgramFixture.h"
#include "util/threads/CThread.h"

namespace programtest {
namespace worker_failure_test {

// The log window, as a list of what it was given.
class LogRecorder : public LogWindowSink {
 public:
  std::vector<std::string> entries;
  std::vector<std::string> trailers;
  void Open() override {}
  void Append(std::string_view entry, std::string_view trailer) override {
    entries.emplace_back(entry);
    trailers.emplace_back(trailer);
  }
};

// The program's application, which notes when a finished thread has been
// handed to it.
class WatchedApp : public CApplication {
 public:
  // The chore is passed on before the count goes up, so a waiter that wakes finds it already with
  // the application.
  void AssignUrgentChore(CChore* chore) override {
    CApplication::AssignUrgentChore(chore);
    std::lock_guard guard(lock);
    ++handedOver;
    changed.notify_all();
  }
  // The count is tested under the lock, so a hand-over that came before the wait is not missed.
  void WaitForHandOver(int count) {
    std::unique_lock guard(lock);
    ASSERT_TRUE(changed.wait_for(guard, std::chrono::seconds(20), [&] { return handedOver >= count; }))
        << "the thread never ended";
  }
  std::mutex lock;
  std::condition_variable changed;
  int handedOver = 0;
};

class Worker : public CThread {
 public:
  explicit Worker(ThreadId* deletedOn) : deletedOn(deletedOn) {}
  // Records which thread ran the destructor; the variable pointed to must outlive the worker.
  ~Worker() override { *deletedOn = GetCurrentThreadId(); }

 protected:
  void Run() override {
    LogWindowError(std::string_view("first"));
    LogWindowError(std::string_view("second"));
    // The failure leaves Run as an exception, and its text becomes the third log entry and the
    // alert.
    Failure(-43, 0);
  }

 private:
  ThreadId* deletedOn;
};

class WorkerFailureTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    SetLogWindowSink(&log);
  }
  void TearDown() override {
    // The sink is a member of this fixture, so it is unregistered before the fixture goes.
    SetLogWindowSink(nullptr);
    ProgramTest::TearDown();
  }
  LogRecorder log;
};

TEST_F(WorkerFailureTest, AFailingWorkersEntriesReachTheLogInOrderAndItsAlertShows) {
  auto* watched = Make<WatchedApp>();
  ThreadId deletedOn{};
  (new Worker(&deletedOn))->Start();
  watched->WaitForHandOver(1);
  // Nothing is shown from the worker's own thread.
  EXPECT_TRUE(log.entries.empty());
  EXPECT_TRUE(plat::AlertsShown().empty());

  // Running the main loop lets it take up what the worker left behind.
  RunWith([] {});
  EXPECT_EQ(log.entries, (std::vector<std::string>{"first", "second", "The file could not be found."}));
  ASSERT_EQ(log.trailers.size(), 3u);
  for (const std::string& t : log.trailers) {
    // 41 characters are a carriage return, 39 underscores and another carriage return.
    EXPECT_EQ(t.substr(0, 41), "\r" + std::string(39, '_') + "\r") << t;
    EXPECT_EQ(t.back(), '\r');
  }
  ASSERT_EQ(plat::AlertsShown().size(), 1u);
  EXPECT_EQ(plat::AlertsShown()[0].params[0], "The file could not be found.");
  EXPECT_EQ(deletedOn, GetCurrentThreadId()) << "the thread object goes on the main thread";
}

}  // namespace worker_failure_test
}  // namespace programtest
