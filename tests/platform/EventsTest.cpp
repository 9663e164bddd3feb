#include <gtest/gtest.h>

#include <thread>

#include "platform/clock/Ticks.h"
#include "platform/events/Events.h"

using namespace plat;

namespace {

class EventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseManualClock(true);
    SetTicks(1000);
    FlushEvents();
  }
  void TearDown() override {
    FlushEvents();
    UseManualClock(false);
  }
};

}  // namespace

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
  EXPECT_EQ(e.when, 1000u);
  ASSERT_TRUE(ReceiveNextEvent(e, 0));
  EXPECT_EQ(e.eventClass, kEventClassKeyboard);
  EXPECT_EQ(e.character, UInt32('q'));
  EXPECT_EQ(e.keyCode, 0x0Cu);
  EXPECT_EQ(e.modifiers, cmdKey);
}

TEST_F(EventsTest, EmptyQueueTimesOutOnTheTestClock) {
  Event e;
  EXPECT_FALSE(ReceiveNextEvent(e, 600));  // ten seconds, were the clock real
  EXPECT_EQ(TickCount(), 1600u);
}

TEST_F(EventsTest, FilteredWaitLeavesOtherEventsQueued) {
  PostEvent({.eventClass = kEventClassMouse, .kind = kEventMouseDown});
  PostEvent({.eventClass = kEventClassControl, .kind = FourCC("text")});
  Event e;
  ASSERT_TRUE(ReceiveNextEventOf(e, {{kEventClassControl, FourCC("text")}, {0, 0}}, 5));
  EXPECT_EQ(e.eventClass, kEventClassControl);
  EXPECT_FALSE(ReceiveNextEventOf(e, {{0, 0}}, 5));
  EXPECT_EQ(PendingEventCount(), 1u);
}

TEST_F(EventsTest, RealClockWaitIsAtLeastAMillisecondAndWakesForAPost) {
  UseManualClock(false);
  Event e;
  EXPECT_FALSE(ReceiveNextEvent(e, 0));
  std::thread poster([] { PostEvent({.eventClass = kEventClassApplication, .kind = kEventAppQuit}); });
  // A minute's time-out, ended early by the event.
  EXPECT_TRUE(ReceiveNextEvent(e, 3600));
  poster.join();
  EXPECT_EQ(e.kind, kEventAppQuit);
}
