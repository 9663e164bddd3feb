#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/app/CApplication.h"
#include "framework/core/Failures.h"
#include "platform/resources/Resource.h"
#include "platform/resources/Resources.h"
#include "util/threads/CDisposeThread.h"
#include "util/threads/CThread.h"
#include "util/threads/ThreadStop.h"

namespace c_thread_test {

constexpr short kTestFailure = 12;
constexpr char kTestFailureText[] = "The record is from a different kind of list.";

// What became of one thread object.
struct Fate {
  std::promise<ThreadId> deletedOn;
  short firstCheck = 0;  // the code a stop check raised, 0 when none
  short secondCheck = 0;
};

class ScriptedThread : public CThread {
 public:
  ScriptedThread(Fate* fate, std::function<void(Fate*)> body) : fate(fate), body(std::move(body)) {}
  ~ScriptedThread() override { fate->deletedOn.set_value(GetCurrentThreadId()); }

 protected:
  void Run() override { body(fate); }

 private:
  Fate* fate;
  std::function<void(Fate*)> body;
};

// The code a stop check raised, 0 when it returned.
short Check() {
  try {
    ThreadCheckCancel();
    return 0;
  } catch (const CException& e) {
    return e.Code();
  }
}

// The application's side, played here: alerts are collected, and the
// urgent chores are performed on the test's own (main) thread.
class ThreadTest : public ::testing::Test {
 protected:
  class CollectingApp : public CApplication {
   public:
    explicit CollectingApp(ThreadTest* test) : test(test) {}
    void ThreadFailed(std::string_view text) override {
      std::lock_guard guard(test->lock);
      test->alerts.emplace_back(text);
    }
    void AssignUrgentChore(CChore* chore) override {
      std::lock_guard guard(test->lock);
      test->chores.emplace_back(chore);
      test->changed.notify_all();
    }
    ThreadTest* test;
  };

  void SetUp() override {
    plat::ClearResources();
    nlohmann::json list = nlohmann::json::array();
    for (int i = 1; i <= kTestFailure; ++i) list.push_back(i == kTestFailure ? kTestFailureText : "");
    plat::AddResource({FourCC("STR#"), 2001, "", list});
    app = std::make_unique<CollectingApp>(this);
  }
  void TearDown() override {
    app.reset();
    plat::ClearResources();
  }

  // Waits for a finished thread to hand itself over, then performs its
  // chore as the main loop would.
  void RunNextChore() {
    std::unique_ptr<CChore> chore;
    {
      std::unique_lock guard(lock);
      ASSERT_TRUE(changed.wait_for(guard, std::chrono::seconds(20), [&] { return !chores.empty(); }))
          << "the thread never ended";
      chore = std::move(chores.front());
      chores.erase(chores.begin());
    }
    long sleep = 0;
    chore->Perform(&sleep);
  }

  std::vector<std::string> Alerts() {
    std::lock_guard guard(lock);
    return alerts;
  }

  static void ExpectDeletedOnMainThread(Fate& fate) {
    auto deleted = fate.deletedOn.get_future();
    ASSERT_EQ(deleted.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    EXPECT_EQ(deleted.get(), GetCurrentThreadId());
  }

  std::mutex lock;
  std::condition_variable changed;
  std::vector<std::string> alerts;
  std::vector<std::unique_ptr<CChore>> chores;
  std::unique_ptr<CollectingApp> app;
};

// The request is kept with the object, so a stop asked for before the new
// thread has recorded its id is not lost.
TEST_F(ThreadTest, StoppedBeforeItHasAnId) {
  Fate fate;
  auto* thread = new ScriptedThread(&fate, [](Fate* f) {
    f->firstCheck = Check();
    f->secondCheck = Check();
  });
  EXPECT_EQ(thread->GetThreadId(), ThreadId{});
  thread->Stop();
  thread->Start();
  RunNextChore();
  EXPECT_EQ(fate.firstCheck, kFailThreadStopped);
  EXPECT_EQ(fate.secondCheck, 0) << "the first check consumes the request";
  EXPECT_TRUE(Alerts().empty());
  ExpectDeletedOnMainThread(fate);
}

TEST_F(ThreadTest, StoppedAfterItHasAnId) {
  struct Case {
    const char* how;
    std::function<void(CThread*)> stop;
  };
  const Case cases[] = {
      {"through the object", [](CThread* t) { t->Stop(); }},
      {"by id, asked twice", [](CThread* t) {
         StopThread(t->GetThreadId());
         StopThread(t->GetThreadId());
       }},
  };
  for (const Case& c : cases) {
    Fate fate;
    std::promise<void> started, go;
    auto goSignal = go.get_future().share();
    auto* thread = new ScriptedThread(&fate, [&](Fate* f) {
      started.set_value();
      goSignal.wait();
      f->firstCheck = Check();
      f->secondCheck = Check();
    });
    thread->Start();
    started.get_future().wait();
    ASSERT_NE(thread->GetThreadId(), ThreadId{}) << c.how;
    c.stop(thread);
    go.set_value();
    RunNextChore();
    EXPECT_EQ(fate.firstCheck, kFailThreadStopped) << c.how;
    EXPECT_EQ(fate.secondCheck, 0) << c.how << ": one request, one stop";
    ExpectDeletedOnMainThread(fate);
  }
  EXPECT_TRUE(Alerts().empty());
}

TEST_F(ThreadTest, ASleepWithACheckStopsBeforeSleeping) {
  Fate fate;
  auto* thread = new ScriptedThread(&fate, [](Fate* f) {
    StopThread(GetCurrentThreadId());
    try {
      ThreadSleep(60 * 60 * 1000, true);  // an hour: the test would time out if it slept
    } catch (const CException& e) {
      f->firstCheck = e.Code();
    }
  });
  thread->Start();
  RunNextChore();
  EXPECT_EQ(fate.firstCheck, kFailThreadStopped);
}

// Only a failure other than a cancel or a stop is shown, once, with its own
// text.
TEST_F(ThreadTest, FailuresEndingAThread) {
  struct Case {
    short code;
    std::vector<std::string> alerts;
  };
  const Case cases[] = {
      {kFailThreadStopped, {}},
      {kFailCancelled, {}},
      {kTestFailure, {kTestFailureText}},
  };
  for (const Case& c : cases) {
    alerts.clear();
    Fate fate;
    auto* thread = new ScriptedThread(&fate, [code = c.code](Fate*) { Failure(code, SpecifyMsg(2001, code)); });
    thread->Start();
    RunNextChore();
    EXPECT_EQ(Alerts(), c.alerts) << c.code;
    ExpectDeletedOnMainThread(fate);
  }
}

// A cancel raised and caught while the failure unwinds must not change what
// is reported: the thread reports the failure it caught.
TEST_F(ThreadTest, TheThreadReportsItsOwnFailure) {
  struct CancelsWhileUnwinding {
    ~CancelsWhileUnwinding() {
      try {
        Failure(kFailCancelled, 0);
      } catch (const CException&) {
      }
    }
  };
  Fate fate;
  auto* thread = new ScriptedThread(&fate, [](Fate*) {
    CancelsWhileUnwinding cleanup;
    Failure(kTestFailure, SpecifyMsg(2001, kTestFailure));
  });
  thread->Start();
  RunNextChore();
  EXPECT_EQ(Alerts(), std::vector<std::string>{kTestFailureText});
}

TEST_F(ThreadTest, OtherExceptionsEndTheThreadQuietly) {
  Fate fate;
  auto* thread = new ScriptedThread(&fate, [](Fate*) { throw std::runtime_error("not a failure"); });
  thread->Start();
  RunNextChore();
  EXPECT_TRUE(Alerts().empty());
  ExpectDeletedOnMainThread(fate);
}

// Before the application exists, a finished thread object is deleted where
// it ended.
TEST_F(ThreadTest, WithoutAnApplicationTheThreadDeletesItself) {
  app.reset();
  Fate fate;
  auto deleted = fate.deletedOn.get_future();
  auto* thread = new ScriptedThread(&fate, [](Fate*) { Failure(kTestFailure, 0); });
  thread->Start();
  ASSERT_EQ(deleted.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  EXPECT_NE(deleted.get(), GetCurrentThreadId());
}

}  // namespace c_thread_test
