/*
 * Exercises the event queue and the input state kept beside it. Posted events pass through one
 * process-wide queue, from which they are received in order, by filter, or looked at in place;
 * posting also updates the live mouse button, position and modifiers. A scripted mouse timeline,
 * when present, supplies that state instead, one sample for each poll of the button. Most tests
 * run on a manual clock, so time-outs pass without real waiting, while a few use the real clock
 * and a second thread to check that a post ends a wait.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/clock/Ticks.h"
#include "platform/events/Events.h"

namespace events_test {

using namespace plat;

class EventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseManualClock(true);
    // Events posted from here on carry this tick as their time, and the time-out and tracking
    // tests count up from it.
    SetTicks(1000);
    FlushEvents();
  }
  void TearDown() override {
    FlushEvents();
    UseManualClock(false);
  }
};

TEST_F(EventsTest, EventsComeBackInOrderWithTheirFields) {
  PostEvent({.eventClass = kEventClassMouse, .kind = kEventMouseDown, .where = {40, 30}, .modifiers = shiftKey,
             .button = kSecondaryButton, .clickCount = 2});
  PostEvent({.eventClass = kEventClassKeyboard, .kind = kEventRawKeyDown, .modifiers = cmdKey, .character = 'q',
             .keyCode = 0x0C});
  Event e;
  ASSERT_TRUE(ReceiveNextEvent(e, 0));
  EXPECT_EQ(e.eventClass, kEventClassMouse);
  EXPECT_EQ(e.kind, kEventMouseDown);
  EXPECT_EQ(e.where, (Point{40, 30}));
  EXPECT_EQ(e.modifiers, shiftKey);
  EXPECT_EQ(e.button, kSecondaryButton);
  EXPECT_EQ(e.clickCount, 2);
  // No time was given when posting, so the event took the manual clock's 1000.
  EXPECT_EQ(e.when, 1000u);
  ASSERT_TRUE(ReceiveNextEvent(e, 0));
  EXPECT_EQ(e.eventClass, kEventClassKeyboard);
  EXPECT_EQ(e.character, UInt32('q'));
  EXPECT_EQ(e.keyCode, 0x0Cu);
  EXPECT_EQ(e.modifiers, cmdKey);
}

TEST_F(EventsTest, ACancelRequestIsTakenOutAndEverythingElseKeepsItsOrder) {
  struct Case {
    const char* name;
    UInt32 character, keyCode, modifiers;
    bool cancels;
  };
  // The period counts as a cancel only together with Command, and Command only together with the
  // period; Escape needs no modifier.
  const Case cases[] = {
      {"command-period", '.', 0x2F, cmdKey, true},
      {"escape", 27, kEscapeKeyCode, 0, true},
      {"plain period", '.', 0x2F, 0, false},
      {"command-q", 'q', 0x0C, cmdKey, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FlushEvents();
    PostEvent({.eventClass = kEventClassKeyboard, .kind = kEventRawKeyDown, .character = 'a', .keyCode = 0});
    // The candidate is posted between two other events, so taking it out must close the gap
    // without disturbing the key before it or the click behind it.
    PostEvent({.eventClass = kEventClassKeyboard, .kind = kEventRawKeyDown, .modifiers = c.modifiers,
               .character = c.character, .keyCode = c.keyCode});
    PostEvent({.eventClass = kEventClassMouse, .kind = kEventMouseDown, .where = {5, 6}});
    EXPECT_EQ(TakeCancelRequest(), c.cancels);
    EXPECT_FALSE(TakeCancelRequest());  // taken once only
    // Three were posted. A cancel request leaves 3 - 1 = 2, anything else leaves the queue
    // untouched.
    EXPECT_EQ(PendingEventCount(), c.cancels ? 2u : 3u);
    Event e;
    ASSERT_TRUE(ReceiveNextEvent(e, 0));
    EXPECT_EQ(e.character, UInt32('a'));
    // An event that was not a cancel request is still in the middle and has to be received before
    // the click is reached.
    if (!c.cancels) {
      ASSERT_TRUE(ReceiveNextEvent(e, 0));
    }
    ASSERT_TRUE(ReceiveNextEvent(e, 0));
    EXPECT_EQ(e.eventClass, kEventClassMouse);
  }
}

TEST_F(EventsTest, EventAvailSeesInputEventsWithoutTakingThem) {
  struct Case {
    const char* name;
    Event event;
    bool input;  // answered for the input mask
  };
  // Repeats, moves, wheel turns and updates are real events but not in the input mask, so a queue
  // holding only those must answer false.
  const Case cases[] = {
      {"mouse down", {.eventClass = kEventClassMouse, .kind = kEventMouseDown}, true},
      {"mouse up", {.eventClass = kEventClassMouse, .kind = kEventMouseUp}, true},
      {"key down", {.eventClass = kEventClassKeyboard, .kind = kEventRawKeyDown, .character = 'a'}, true},
      {"key up", {.eventClass = kEventClassKeyboard, .kind = kEventRawKeyUp, .character = 'a'}, true},
      {"key repeat", {.eventClass = kEventClassKeyboard, .kind = kEventRawKeyRepeat, .character = 'a'}, false},
      {"mouse moved", {.eventClass = kEventClassMouse, .kind = kEventMouseMoved}, false},
      {"wheel", {.eventClass = kEventClassMouse, .kind = kEventMouseWheelMoved}, false},
      {"update", {.eventClass = kEventClassWindow, .kind = kEventWindowUpdate}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FlushEvents();
    EXPECT_FALSE(EventAvail(kInputEventMask));
    // Behind an event of no interest, so the whole queue is looked through.
    PostEvent({.eventClass = kEventClassWindow, .kind = kEventWindowUpdate});
    PostEvent(c.event);
    EXPECT_EQ(EventAvail(kInputEventMask), c.input);
    // The mask is 2 + 4 + 8 + 16: one bit each for mouse down, mouse up, key down and key up.
    EXPECT_EQ(kInputEventMask, 30);
    EXPECT_EQ(PendingEventCount(), 2u);
    Event e;
    ASSERT_TRUE(ReceiveNextEvent(e, 0));
    EXPECT_EQ(e.eventClass, kEventClassWindow);
    ASSERT_TRUE(ReceiveNextEvent(e, 0));
    EXPECT_EQ(e.kind, c.event.kind);
  }
  // One kind asked for alone.
  FlushEvents();
  // The key-up waits in the queue throughout, so the first answer is false because of the mask and
  // not because the queue is empty.
  PostEvent({.eventClass = kEventClassKeyboard, .kind = kEventRawKeyUp});
  EXPECT_FALSE(EventAvail(mDownMask | keyDownMask));
  EXPECT_TRUE(EventAvail(keyUpMask));
}

TEST_F(EventsTest, EmptyQueueTimesOutOnTheTestClock) {
  Event e;
  // 600 ticks at 60 a second. The wait moves the manual clock itself, from 1000 to 1600, and
  // returns false without sleeping that long.
  EXPECT_FALSE(ReceiveNextEvent(e, 600));  // ten seconds, were the clock real
  EXPECT_EQ(TickCount(), 1600u);
}

TEST_F(EventsTest, FilteredWaitLeavesOtherEventsQueued) {
  PostEvent({.eventClass = kEventClassMouse, .kind = kEventMouseDown});
  PostEvent({.eventClass = kEventClassControl, .kind = FourCC("text")});
  Event e;
  // The control event is taken although the mouse event was posted first. The pair {0, 0} does not
  // match the mouse event: asked for alone below, it times out and leaves that event queued.
  ASSERT_TRUE(ReceiveNextEventOf(e, {{kEventClassControl, FourCC("text")}, {0, 0}}, 5));
  EXPECT_EQ(e.eventClass, kEventClassControl);
  EXPECT_FALSE(ReceiveNextEventOf(e, {{0, 0}}, 5));
  EXPECT_EQ(PendingEventCount(), 1u);
}

TEST_F(EventsTest, RealClockWaitIsAtLeastAMillisecondAndWakesForAPost) {
  UseManualClock(false);
  Event e;
  EXPECT_FALSE(ReceiveNextEvent(e, 0));
  // It does not matter whether the post lands before or during the wait below, since the event is
  // queued either way.
  std::thread poster([] { PostEvent({.eventClass = kEventClassApplication, .kind = kEventAppQuit}); });
  // A minute's time-out, ended early by the event.
  EXPECT_TRUE(ReceiveNextEvent(e, 3600));
  poster.join();
  EXPECT_EQ(e.kind, kEventAppQuit);
}

// A host's pump as the real one behaves: it blocks for the wait it is given
// unless woken, and notes each wait it was asked for.
class BlockingPump {
 public:
  BlockingPump() {
    // Both callbacks hold this, so the pump has to be unregistered before the object goes away;
    // the destructor does that.
    SetEventPump([this](int ms) { Pump(ms); }, [this] { Wake(); });
  }
  ~BlockingPump() { SetEventPump(nullptr); }
  std::vector<int> Waits() {
    std::lock_guard lock(mutex);
    return waits;
  }

 private:
  void Pump(int ms) {
    std::unique_lock lock(mutex);
    waits.push_back(ms);
    // The predicate covers a wake that arrives before the wait begins: awake is then already true
    // and the wait returns at once. It also keeps a spurious wake-up from ending the wait early.
    woken.wait_for(lock, std::chrono::milliseconds(ms), [this] { return awake; });
    // Uses up the wake, so that the next wait blocks again.
    awake = false;
  }
  void Wake() {
    {
      // The flag is set under the lock and the lock is released before notifying, so the woken
      // thread does not run straight into a held mutex.
      std::lock_guard lock(mutex);
      awake = true;
    }
    woken.notify_all();
  }
  // Guards awake and waits, which the waiting and the posting thread both touch.
  std::mutex mutex;
  std::condition_variable woken;
  bool awake = false;
  std::vector<int> waits;
};

TEST_F(EventsTest, AnIdleWaitBlocksInThePumpOnceAndAPostFromAnotherThreadEndsIt) {
  UseManualClock(false);
  BlockingPump pump;
  // Half a second with nothing happening: one long wait in the pump, not
  // a slice every few milliseconds.
  Event e;
  // 30 ticks are 500 ms. The first wait must be at least 400 ms, and a second one is allowed for a
  // remainder; slices of a few milliseconds would give far more entries.
  EXPECT_FALSE(ReceiveNextEvent(e, 30));
  const std::vector<int> idle = pump.Waits();
  ASSERT_FALSE(idle.empty());
  EXPECT_LE(idle.size(), 2u) << "the wait was sliced";
  EXPECT_GE(idle.front(), 400);

  // A minute's wait, ended by an event another thread posts.
  std::thread poster([] {
    // Gives the main thread time to be blocked in the pump, so that the post really has to wake
    // it.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    PostEvent({.eventClass = kEventClassApplication, .kind = kEventAppQuit});
  });
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(ReceiveNextEvent(e, 3600));
  poster.join();
  EXPECT_EQ(e.kind, kEventAppQuit);
  // The time-out is 60 seconds. An event merely found when that ran out would also be returned, so
  // the elapsed time is what shows that the post ended the wait.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30)) << "the post woke the pump";
}

class MouseStateTest : public EventsTest {
 protected:
  void SetUp() override {
    // The base sets the clock and empties the queue first; the steps after it rely on both.
    EventsTest::SetUp();
    ScriptMouse({});
    // The button state outlives the queue: flushing removes the event but not the release it
    // recorded.
    PostEvent({.eventClass = kEventClassMouse, .kind = kEventMouseUp});  // leaves the live button up
    FlushEvents();
  }
};
using MouseStateDeathTest = MouseStateTest;

TEST_F(MouseStateTest, TimelineDrivesATrackingLoopOneSampleATick) {
  // Four samples make four StillDown calls: three answer true and fill the path, the fourth is the
  // release. Each call advances the clock by one tick, hence 1004. GetGlobalMouse reads the
  // current sample without using one up.
  ScriptMouse({{{10, 10}, true}, {{12, 15}, true}, {{20, 30}, true}, {{20, 31}, false, shiftKey}});
  std::vector<Point> path;
  while (StillDown()) {
    Point p;
    GetGlobalMouse(&p);
    path.push_back(p);
  }
  EXPECT_EQ(path, (std::vector<Point>{{10, 10}, {12, 15}, {20, 30}}));
  EXPECT_EQ(TickCount(), 1004u);
  Point end;
  GetGlobalMouse(&end);
  EXPECT_EQ(end, (Point{20, 31}));
  EXPECT_EQ(GetCurrentKeyModifiers(), UInt32(shiftKey));
  EXPECT_EQ(ScriptedMouseSamplesLeft(), 0u);
  EXPECT_FALSE(Button());  // the release stays in force after the timeline
}

TEST_F(MouseStateTest, WithoutTimelineTheStateFollowsPostedEvents) {
  PostEvent({.eventClass = kEventClassMouse, .kind = kEventMouseDown, .where = {5, 6}, .modifiers = cmdKey});
  EXPECT_TRUE(Button());
  Point p;
  GetGlobalMouse(&p);
  EXPECT_EQ(p, (Point{5, 6}));
  EXPECT_EQ(GetCurrentKeyModifiers(), UInt32(cmdKey));
  // A key event's modifiers replace the earlier ones and are not added to them: Command is gone
  // once Option is reported.
  PostEvent({.eventClass = kEventClassKeyboard, .kind = kEventRawKeyDown, .modifiers = optionKey, .character = 'a'});
  EXPECT_EQ(GetCurrentKeyModifiers(), UInt32(optionKey));
  // A click whose release is already posted ends a tracking loop at once.
  PostEvent({.eventClass = kEventClassMouse, .kind = kEventMouseUp, .where = {7, 8}});
  EXPECT_FALSE(StillDown());
  EXPECT_EQ(GetDblTime(), 30u);
}

TEST_F(MouseStateDeathTest, HeadlessLoopsWithNothingScriptedFailInsteadOfHanging) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The statement runs in a child process, so neither its limit of 50 nor its pressed button
  // reaches the rest of the test. No release is ever posted, so without the limit the loop would
  // not end.
  EXPECT_DEATH(
      {
        SetIdlePollLimit(50);
        PostEvent({.eventClass = kEventClassMouse, .kind = kEventMouseDown});
        while (StillDown()) {
        }
      },
      "polled the mouse button");
  EXPECT_DEATH(
      {
        SetIdlePollLimit(50);
        Event e;
        while (!ReceiveNextEvent(e, 1)) {
        }
      },
      "waited on an empty event queue");
  // Scripted samples are not idle polls, however many there are.
  SetIdlePollLimit(5);
  // Twenty samples with the last one released give 19 true answers, well over the limit of 5 set
  // above.
  std::vector<MouseSample> drag(20, MouseSample{{1, 1}, true});
  drag.back().down = false;
  ScriptMouse(drag);
  int polls = 0;
  while (StillDown()) ++polls;
  EXPECT_EQ(polls, 19);
  // The fixture does not reset the limit, so it is put back here for the tests that follow.
  SetIdlePollLimit(kDefaultIdlePollLimit);
}

TEST_F(MouseStateTest, SamplesInsertedRunBeforeWhatIsLeftOfTheTimeline) {
  ScriptMouse({{{1, 1}, true}, {{9, 9}, false}});
  EXPECT_TRUE(StillDown());
  // A popup opened by the first press moves the mouse through itself first.
  InsertMouseSamples({{{4, 4}, true}, {{5, 5}, false}});
  EXPECT_TRUE(StillDown());
  EXPECT_FALSE(StillDown());
  Point p;
  GetGlobalMouse(&p);
  EXPECT_EQ(p, (Point{5, 5}));
  EXPECT_FALSE(StillDown());
  GetGlobalMouse(&p);
  EXPECT_EQ(p, (Point{9, 9}));
  EXPECT_EQ(ScriptedMouseSamplesLeft(), 0u);
}

// The three modifier samples at start-up: before any event the key map
// answers what the host's keyboard holds, or headless what was set.
TEST_F(EventsTest, TheKeyMapTakesTheHostsModifiersOrThoseHeldAtStart) {
  struct Case {
    const char* what;
    bool host;
    UInt32 hostModifiers;
    UInt32 held;
    bool shift;
    bool option;
  };
  // The last case sets both sources to different keys: the host's Option must win, and the held
  // Shift must not show through.
  const Case cases[] = {
      {"headless, nothing held", false, 0, 0, false, false},
      {"headless, Shift held at start", false, 0, shiftKey, true, false},
      {"the host holds Option", true, optionKey, shiftKey, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PostEvent({.eventClass = kEventClassKeyboard, .kind = kEventRawKeyUp});  // nothing from earlier cases
    FlushEvents();
    SetHeldModifiers(c.held);
    // The source refers to c, so it is removed again before the loop moves on to the next case.
    if (c.host) SetModifierSource([&c] { return c.hostModifiers; });
    EXPECT_EQ(IsKeyDown(kShiftKeyCode), c.shift);
    EXPECT_EQ(IsKeyDown(kOptionKeyCode), c.option);
    SetModifierSource(nullptr);
  }
  SetHeldModifiers(0);
}

// A key message holds the key code above the character: code 0x0C and 'q' (0x71) give 0x0C71.
// Window events carry the window's address as the message, and activeFlag tells activation from
// deactivation. btnState is set while the button is up, so it appears on the mouse-up and not on
// the mouse-down.
TEST_F(EventsTest, EventsConvertToClassicRecords) {
  int window = 0;
  struct Case {
    Event event;
    bool ok;
    UInt16 what;
    std::uintptr_t message;
    UInt16 modifiers;
  };
  const Case cases[] = {
      {{.eventClass = kEventClassMouse, .kind = kEventMouseDown, .where = {3, 4}, .modifiers = shiftKey}, true,
       mouseDown, 0, shiftKey},
      {{.eventClass = kEventClassMouse, .kind = kEventMouseUp}, true, mouseUp, 0, btnState},
      {{.eventClass = kEventClassKeyboard, .kind = kEventRawKeyRepeat, .character = 'a', .keyCode = 0x00}, true,
       autoKey, 'a', 0},
      {{.eventClass = kEventClassKeyboard, .kind = kEventRawKeyDown, .character = 'q', .keyCode = 0x0C}, true, keyDown,
       0x0C71, 0},
      {{.eventClass = kEventClassWindow, .kind = kEventWindowActivated, .window = &window}, true, activateEvt,
       reinterpret_cast<std::uintptr_t>(&window), activeFlag},
      {{.eventClass = kEventClassWindow, .kind = kEventWindowDeactivated, .window = &window}, true, activateEvt,
       reinterpret_cast<std::uintptr_t>(&window), 0},
      {{.eventClass = kEventClassAppleEvent, .kind = 1, .message = 9}, true, kHighLevelEvent, 9, 0},
      {{.eventClass = kEventClassMouse, .kind = kEventMouseWheelMoved}, false, nullEvent, 0, 0},
  };
  // A failed conversion still fills the record: the wheel event must give nullEvent with message
  // and modifiers zero.
  for (const auto& c : cases) {
    EventRecord r;
    EXPECT_EQ(ConvertEventRefToEventRecord(&c.event, &r), c.ok) << FourCCString(c.event.eventClass) << c.event.kind;
    EXPECT_EQ(r.what, c.what);
    EXPECT_EQ(r.message, c.message);
    EXPECT_EQ(r.modifiers, c.modifiers);
    if (c.ok) {
      EXPECT_EQ(r.where, c.event.where);
    }
  }
}

}  // namespace events_test
