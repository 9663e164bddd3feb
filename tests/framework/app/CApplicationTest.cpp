/*
 * Drives the application through start-up, the event loop, idle time, quitting, menus and the
 * memory reserve, then checks what the fake layers, alerts and logs recorded. Tests of the running
 * loop call Start, point gGopher at a KeyTarget whose onKey hook misbehaves or queues work, and
 * let RunWith post keys followed by a quit event. Other tests take single steps with Idle,
 * Process1Event, Quit or GrowMemory. gGopher is a global and the targets are locals, so each test
 * that redirects it points it back at the application before the target dies.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

#include "AppFixture.h"
#include "framework/app/CChore.h"
#include "framework/app/CSwitchboard.h"
#include "framework/core/Allocation.h"
#include "framework/core/CTask.h"

namespace c_application_test {

// Writes its name to a shared log when it runs and "~" plus the name when it is destroyed, so one
// list shows both the order of work and the moment of deletion. The log must outlive the chore,
// because the destructor still writes to it.
class RecordingChore : public CChore {
 public:
  RecordingChore(std::string name, std::vector<std::string>* log, long sleep = -1, bool fails = false)
      : name(std::move(name)), log(log), sleep(sleep), fails(fails) {}
  ~RecordingChore() override { log->push_back("~" + name); }
  void Perform(long* s) override {
    log->push_back(name);
    // A sleep of -1 leaves the caller's value alone, which is how a chore asks for nothing.
    if (sleep >= 0) *s = sleep;
    // The failure comes last, so a failing chore has already logged its name.
    if (fails) Failure(-43, 0);
  }
  std::string name;
  std::vector<std::string>* log;
  long sleep;
  bool fails;
};

// Each case takes away one resource from an otherwise complete set, so the failure can only come
// from that one. Start-up has to raise -108 before it makes the switchboard.
TEST_F(AppTest, StartUpNeedsTheErrorResourcesInOrder) {
  struct Case {
    const char* type;
    short id;
  };
  const Case cases[] = {{"STR ", 301}, {"STR#", 131}, {"STR#", 129}, {"ALRT", 128}, {"ALRT", 252}, {"ALRT", 251}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.id));
    // The old application goes before its resources are cleared, and a new one is built for each
    // case so that nothing left by an earlier start-up hides a missing resource.
    app.reset();
    plat::ClearResources();
    AddStartUpResources();
    plat::RemoveResource(plat::FourCCFrom(c.type), c.id);
    app = std::make_unique<TestApp>();
    try {
      Start();
      ADD_FAILURE() << "start-up went on without the resource";
    } catch (const CException& e) {
      EXPECT_EQ(e.Code(), -108);
    }
    // Nothing was made after the missing resource.
    EXPECT_EQ(app->GetSwitchboard(), nullptr);
  }
}

// The key 'x' fails inside the target, yet 'y' still arrives and the quit event still ends the
// loop. The alert's text comes from the Estr resource with the failure's own number, -43.
TEST_F(AppTest, AFailedEventIsReportedAndTheNextEventIsHandled) {
  Start();
  KeyTarget target(app.get());
  gGopher = &target;
  target.onKey = [](char c) {
    if (c == 'x') Failure(-43, 0);
  };
  RunWith([] {
    PostKey('x');
    PostKey('y');
  });
  EXPECT_EQ(target.keys, "xy");
  ASSERT_EQ(plat::AlertsShown().size(), 1u);
  EXPECT_EQ(plat::AlertsShown()[0].alertId, 251);  // the alert of the running loop
  EXPECT_EQ(plat::AlertsShown()[0].params[0], "The file could not be found.");
  EXPECT_EQ(plat::AlertsShown()[0].params[1], "-43");
  EXPECT_EQ(app->GetPhase(), kPhaseAfterLoop);
  // The target is a local and dies before TearDown destroys the application, so the global must
  // stop pointing at it here.
  gGopher = app.get();
}

TEST_F(AppTest, HowAFailureIsReported) {
  struct Case {
    const char* why;
    std::function<void()> fail;
    bool background;
    size_t alerts;
    unsigned beeps;
    const char* text;
  };
  const Case cases[] = {
      {"code 1 shows nothing", [] { Failure(kFailCancelled, 0); }, false, 0, 0, ""},
      {"in the background only a beep", [] { Failure(-43, 0); }, true, 0, 1, ""},
      {"a foreign exception is -50 with message 8", [] { throw std::runtime_error("boom"); }, false, 1, 0,
       "An unexpected error."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Every case gets a new application, since the loop of the previous one has already ended.
    app.reset();
    app = std::make_unique<TestApp>();
    Start();
    plat::ClearAlertsShown();
    plat::ResetBeepCount();
    KeyTarget target(app.get());
    gGopher = &target;
    target.onKey = [&c](char k) {
      if (k == 'x') c.fail();
    };
    app->SetInBackground(c.background);
    RunWith([] {
      PostKey('x');
      PostKey('y');
    });
    // gInBackground is a global that outlives the application, so it would carry over into the
    // next case.
    app->SetInBackground(false);
    EXPECT_EQ(target.keys, "xy");  // the loop went on after the failure
    EXPECT_EQ(plat::AlertsShown().size(), c.alerts);
    EXPECT_EQ(plat::BeepCount(), c.beeps);
    // Only the foreign exception shows an alert, which is why the code -50 can be fixed here
    // instead of being a column of the table.
    if (c.alerts) {
      EXPECT_EQ(plat::AlertsShown()[0].params[0], c.text);
      EXPECT_EQ(plat::AlertsShown()[0].params[1], "-50");
    }
    gGopher = app.get();
  }
}

// Both chores are queued while 'a' is being handled, but neither runs inside the handler: the log
// has "key a" first. Each is deleted right after it runs, before the next one starts, and the
// queue is empty before 'b' is handled.
TEST_F(AppTest, UrgentChoresRunAfterTheEventInOrderAndAreDeleted) {
  Start();
  std::vector<std::string> log;
  KeyTarget target(app.get());
  gGopher = &target;
  target.onKey = [&](char c) {
    log.push_back(std::string("key ") + c);
    if (c == 'a') {
      app->AssignUrgentChore(new RecordingChore("A", &log));
      app->AssignUrgentChore(new RecordingChore("B", &log));
    }
  };
  RunWith([] {
    PostKey('a');
    PostKey('b');
  });
  const std::vector<std::string> expected = {"key a", "A", "~A", "B", "~B", "key b"};
  EXPECT_EQ(log, expected);
  EXPECT_EQ(app->GetUrgentChores()->GetNumItems(), 0);
  gGopher = app.get();
}

// F's failure ends the turn after "key a", leaving C in the queue. C runs after "key b", and "key
// c" finds nothing left, which shows that neither A nor F is run again.
TEST_F(AppTest, AFailingUrgentChoreIsDeletedAndTheRestRunOnceAfterTheNextEvent) {
  Start();
  std::vector<std::string> log;
  KeyTarget target(app.get());
  gGopher = &target;
  target.onKey = [&](char c) {
    log.push_back(std::string("key ") + c);
    if (c == 'a') {
      app->AssignUrgentChore(new RecordingChore("A", &log));
      app->AssignUrgentChore(new RecordingChore("F", &log, -1, true));
      app->AssignUrgentChore(new RecordingChore("C", &log));
    }
  };
  RunWith([] {
    PostKey('a');
    PostKey('b');
    PostKey('c');
  });
  const std::vector<std::string> expected = {"key a", "A", "~A", "F", "~F", "key b", "C", "~C", "key c"};
  EXPECT_EQ(log, expected);
  EXPECT_EQ(plat::AlertsShown().size(), 1u);  // the chore's failure was reported once
  EXPECT_EQ(app->GetUrgentChores()->GetNumItems(), 0);
  gGopher = app.get();
}

// Four threads add 200 chores each while this thread runs the loop, so exactly 800 must be
// performed and 800 deleted. The counters are atomic because the workers and the loop run at the
// same time.
TEST_F(AppTest, UrgentChoresAddedByOtherThreadsEachRunOnce) {
  Start();
  constexpr int kThreads = 4;
  constexpr int kEach = 200;
  std::atomic<int> performed = 0, deleted = 0;
  class Counting : public CChore {
   public:
    Counting(std::atomic<int>* p, std::atomic<int>* d) : p(p), d(d) {}
    ~Counting() override { ++*d; }
    void Perform(long*) override { ++*p; }
    std::atomic<int>*p, *d;
  };
  std::vector<std::thread> workers;
  for (int t = 0; t < kThreads; ++t)
    workers.emplace_back([&] {
      for (int i = 0; i < kEach; ++i) app->AssignUrgentChore(new Counting(&performed, &deleted));
    });
  while (deleted < kThreads * kEach) {
    // The event's class is one the test gives no meaning to; it just gives each turn something to
    // take from the queue.
    plat::PostEvent({.eventClass = FourCC("none"), .kind = 1});
    app->Process1Event();
  }
  // The last chore can be deleted while its worker is still returning from AssignUrgentChore, so
  // the threads are joined before the extra turn. That turn would push a counter past 800 if a
  // chore were left to run twice.
  for (auto& w : workers) w.join();
  app->Process1Event();
  EXPECT_EQ(performed.load(), kThreads * kEach);
  EXPECT_EQ(deleted.load(), kThreads * kEach);
}

// Idle starts from the longest wait, 600, and requests can only lower it: 40 and 20 give 20, while
// 5000 and 9000 leave 600.
TEST_F(AppTest, TheSleepIsTheLeastAnyoneAsksFor) {
  struct Case {
    const char* why;
    long dawdler;  // -1: asks nothing
    long chore;    // -1: no chore
    long sleep;
  };
  const Case cases[] = {
      {"nobody asks: the longest wait", -1, -1, 600},
      {"a dawdler asks for 30", 30, -1, 30},
      {"a chore asks for 12", -1, 12, 12},
      {"the smaller of both", 40, 20, 20},
      {"nothing beyond the longest wait", 5000, 9000, 600},
  };
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    std::vector<std::string> log;
    KeyTarget target(app.get());
    target.dawdleSleep = c.dawdler;
    gGopher = &target;
    RecordingChore chore("idle", &log, c.chore);
    if (c.chore >= 0) app->AssignIdleChore(&chore);
    app->Idle(nullptr);
    EXPECT_EQ(gSleepTime, c.sleep);
    // Idle chores stay the caller's property. This one is on the stack, so it must be taken off
    // the list before the scope ends.
    if (c.chore >= 0) app->CancelIdleChore(&chore);
    gGopher = app.get();
  }
}

TEST_F(AppTest, TheLoopWaitsAsLongAsTheSleepAllows) {
  Start();
  std::vector<std::string> log;
  // Two empty turns: the first waits 0 (the sleep starts at 0), the second
  // the longest wait; then an idle chore ends the next wait at once.
  gSleepTime = 0;
  // The clock is manual, so the difference in ticks is exactly what the loop waited, with no real
  // time mixed in.
  const plat::UInt32 start = plat::TickCount();
  app->Process1Event();
  EXPECT_EQ(gSleepTime, 600);
  app->Process1Event();
  EXPECT_EQ(plat::TickCount() - start, 600u);
  RecordingChore chore("idle", &log);
  app->AssignIdleChore(&chore);
  // Assigning an idle chore resets the sleep to 0 at once; otherwise the next turn would still
  // wait the 600 left by the previous one.
  EXPECT_EQ(gSleepTime, 0);
  const plat::UInt32 before = plat::TickCount();
  app->Process1Event();
  EXPECT_EQ(plat::TickCount() - before, 0u);
  EXPECT_EQ(log, std::vector<std::string>{"idle"});
  app->CancelIdleChore(&chore);
}

// A director with one window that answers Close as told.
class TestDirector : public CDirector {
 public:
  // keepWindow agrees to close but leaves the window in place, so Quit cannot rely on the returned
  // value alone.
  enum class Answer { close, refuse, keepWindow };
  TestDirector(CDirectorOwner* owner, FakeWindowLayer& layer, Answer answer, std::vector<std::string>* log,
               std::string name)
      : CDirector(owner), answer(answer), log(log), name(std::move(name)) {
    // The director becomes the supervisor of its fake window, which links the window to the
    // director that is asked to close.
    SetWindow(AsWindow(layer.Add(this)));
  }
  bool Close(bool quitting) override {
    log->push_back("close " + name);
    if (answer == Answer::refuse) return false;
    if (answer == Answer::keepWindow) return true;  // a modal dialog still in its loop
    return CDirector::Close(quitting);
  }
  Answer answer;
  std::vector<std::string>* log;
  std::string name;
};

// Windows are added front to back, so director 0 is the front one. When the second refuses, window
// 0 is already gone, director 2 is never asked, and two windows remain. With keepWindow, the first
// answers true but its window stays, so the quit stops there with both windows left.
TEST_F(AppTest, QuitAsksTheWindowsFrontToBackAndStopsAtARefusal) {
  struct Case {
    const char* why;
    std::vector<TestDirector::Answer> answers;
    bool quits;
    std::vector<std::string> asked;
    size_t windowsLeft;
  };
  using A = TestDirector::Answer;
  const Case cases[] = {
      {"all close", {A::close, A::close, A::close}, true, {"close 0", "close 1", "close 2"}, 0},
      {"the second refuses", {A::close, A::refuse, A::close}, false, {"close 0", "close 1"}, 2},
      {"a modal dialog keeps its window", {A::keepWindow, A::close}, false, {"close 0"}, 2},
  };
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    std::vector<std::string> log;
    for (size_t i = 0; i < c.answers.size(); ++i)
      new TestDirector(app.get(), windows, c.answers[i], &log, std::to_string(i));
    // Quit is called outside Run, so the flag is raised by hand to make its change visible.
    app->SetRunning(true);
    EXPECT_EQ(app->Quit(), c.quits);
    EXPECT_EQ(app->IsRunning(), !c.quits);
    EXPECT_EQ(log, c.asked);
    EXPECT_EQ(windows.windows.size(), c.windowsLeft);
    // Leave nothing for the next case.
    for (auto* d = app->GetDirectors() ? app->GetDirectors()->FirstItem() : nullptr; d;
         d = app->GetDirectors() ? app->GetDirectors()->FirstItem() : nullptr)
      delete d;
    // The records go after the directors, which hold pointers to them.
    windows.windows.clear();
  }
}

TEST_F(AppTest, ARefusedQuitKeepsTheLoopRunning) {
  Start();
  std::vector<std::string> log;
  auto* director = new TestDirector(app.get(), windows, TestDirector::Answer::refuse, &log, "doc");
  KeyTarget target(app.get());
  gGopher = &target;
  target.onKey = [&](char c) {
    // Changes the answer between the two quit events: the test posts the first, and RunWith adds
    // the second after the key.
    if (c == 'z') director->answer = TestDirector::Answer::close;
  };
  // The first quit is refused, a key is still handled, the second quit ends the loop.
  RunWith([] {
    plat::PostEvent({.eventClass = plat::kEventClassApplication, .kind = plat::kEventAppQuit});
    PostKey('z');
  });
  EXPECT_EQ(target.keys, "z");
  EXPECT_EQ(app->quitCalls, 2);
  EXPECT_FALSE(app->IsRunning());
  EXPECT_EQ(app->GetPhase(), kPhaseAfterLoop);
  gGopher = app.get();
}

// Undo and redo share one command. The task's undone flag decides which is called, so three
// cmdUndo in a row give "URU".
TEST_F(AppTest, CommandsOfTheApplication) {
  Start();
  class Task : public CTask {
   public:
    Task(std::string* log) : CTask(1), log(log) {}
    void Undo() override {
      *log += "U";
      CTask::Undo();
    }
    void Redo() override {
      *log += "R";
      // Redo clears the flag itself, since it does not call the base method; without this the
      // third command would not undo again.
      undone = false;
    }
    std::string* log;
  };
  std::string log;
  app->NotifyClean(new Task(&log));
  app->DoCommand(cmdUndo);
  app->DoCommand(cmdUndo);
  app->DoCommand(cmdUndo);
  EXPECT_EQ(log, "URU");

  app->DoCommand(cmdToggleClip);
  EXPECT_EQ(windows.calls, std::vector<std::string>{"clipboard"});

  app->SetRunning(true);
  app->DoCommand(cmdQuit);
  EXPECT_FALSE(app->IsRunning());
}

TEST_F(AppTest, UpdateMenusFollowsModalWindowsAndTheReserve) {
  Start();
  app->UpdateMenus();
  for (long c : {cmdQuit, cmdNew, cmdOpen, cmdToggleClip}) EXPECT_TRUE(menus.Enabled(c)) << c;

  // The fake only collects enabled commands, so the first update's entries must go before the
  // second is judged.
  menus.enabled.clear();
  FakeWindow* dialog = windows.Add(nullptr);
  dialog->modal = true;
  app->UpdateMenus();
  EXPECT_TRUE(menus.Enabled(cmdQuit));
  for (long c : {cmdNew, cmdOpen, cmdToggleClip}) EXPECT_FALSE(menus.Enabled(c)) << c;
}

// The reserve pays for what free memory cannot. With none free, 3072 leaves exactly 1024 and is
// allowed. 3500 would leave 596: too little for a can-fail request, but enough for a critical one,
// whose floor is 512. A plain request for 4000 may go down to 96, and 5000 exceeds all 4096, so it
// is refused and nothing is taken.
TEST_F(AppTest, ChoresOfTheMemoryReserve) {
  // Reserve 4096, normal minimum 1024, critical minimum 512.
  struct Case {
    const char* why;
    bool critical;
    bool canFail;
    long maxMem;
    long needed;
    long answer;
    long reserveLeft;
  };
  const Case cases[] = {
      {"enough free memory: the reserve is untouched", false, false, 10000, 5000, 1, 4096},
      {"ordinary request down to the normal minimum", false, false, 0, 3072, 1, 1024},
      {"can-fail request refused below the normal minimum", false, true, 0, 3500, 0, 4096},
      {"critical request down to the critical minimum", true, true, 0, 3500, 1, 596},
      {"plain request goes below the minimum rather than fail", false, false, 0, 4000, 1, 96},
      {"more than reserve and memory together: out of memory", false, false, 0, 5000, 0, 4096},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    app.reset();
    app = std::make_unique<TestApp>();
    Start();
    // Set after Start, so start-up itself sees plenty of memory.
    app->maxMem = c.maxMem;
    app->SetCriticalOperation(c.critical);
    app->SetCanFail(c.canFail);
    EXPECT_EQ(app->GrowMemory(c.needed), c.answer);
    EXPECT_EQ(plat::GetHandleSize(app->GetReserve()), c.reserveLeft);
    EXPECT_EQ(app->IsReserveShort(), c.reserveLeft != 4096);
  }
}

TEST_F(AppTest, TheShortageWarningComesOncePerShortage) {
  Start();
  app->maxMem = 0;
  // Leaves 1096 of 4096. That is above the normal minimum, but any reserve that is not whole
  // counts as short.
  app->GrowMemory(3000);
  ASSERT_TRUE(app->IsReserveShort());
  app->Idle(nullptr);
  app->Idle(nullptr);
  ASSERT_EQ(plat::AlertsShown().size(), 1u);
  EXPECT_EQ(plat::AlertsShown()[0].params[0], "Memory is low.");
  app->UpdateMenus();
  EXPECT_FALSE(menus.Enabled(cmdNew));

  app->maxMem = 1 << 20;  // memory came back: the reserve is whole again
  app->Idle(nullptr);
  EXPECT_FALSE(app->IsReserveShort());
  EXPECT_EQ(plat::GetHandleSize(app->GetReserve()), 4096);

  app->maxMem = 0;  // a second shortage warns again
  app->GrowMemory(3000);
  app->Idle(nullptr);
  EXPECT_EQ(plat::AlertsShown().size(), 2u);
}

// SetAllocation returns the setting in force before the call: false at first, then the true just
// set. Once the application is gone, gApplication is null and the answer is true.
TEST_F(AppTest, TheCoreAsksTheApplicationOnlyWhileItExists) {
  Start();
  ASSERT_EQ(gApplication, app.get());
  EXPECT_EQ(gApplication->GetPhase(), kPhaseBeforeLoop);
  EXPECT_FALSE(SetAllocation(true));
  EXPECT_TRUE(SetAllocation(false));
  app.reset();
  EXPECT_EQ(gApplication, nullptr);
  EXPECT_TRUE(SetAllocation(true)) << "without an application allocations may fail";
}

}  // namespace c_application_test
