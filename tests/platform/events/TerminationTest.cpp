// SIGTERM while a termination watch stands: recorded by the handler and
// turned into one application event for the loop, however often it comes;
// the signal's earlier handling back once the watch goes.

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <thread>

#include "platform/clock/Ticks.h"
#include "platform/events/Events.h"
#include "platform/events/Termination.h"

namespace termination_test {

// Waits, with a generous bound, for the next event of any kind.
bool NextEvent(plat::Event* out) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline)
    if (plat::ReceiveNextEvent(*out, 6)) return true;
  return false;
}

TEST(TerminationWatch, SignalsBecomeOneTerminateEventAndTheEarlierHandlingComesBack) {
  plat::UseManualClock(false);
  plat::FlushEvents();
  struct sigaction ignore {}, earlier {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ASSERT_EQ(sigaction(SIGTERM, &ignore, &earlier), 0);
  {
    plat::TerminationWatch watch;
    ASSERT_TRUE(watch.Watching());
    EXPECT_FALSE(plat::TerminationRequested());
    ASSERT_EQ(raise(SIGTERM), 0);
    ASSERT_EQ(raise(SIGTERM), 0);
    plat::Event e;
    ASSERT_TRUE(NextEvent(&e));
    EXPECT_EQ(e.eventClass, plat::kEventClassApplication);
    EXPECT_EQ(e.kind, plat::kEventAppTerminate);
    EXPECT_TRUE(plat::TerminationRequested());
    EXPECT_EQ(plat::TerminationRequests(), 2u);
    // The second request posts nothing more.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(plat::PendingEventCount(), 0u);
  }
  struct sigaction now {};
  ASSERT_EQ(sigaction(SIGTERM, nullptr, &now), 0);
  EXPECT_EQ(now.sa_handler, SIG_IGN) << "the handling before the watch";
  // Ignored again: nothing is recorded, nothing posted.
  ASSERT_EQ(raise(SIGTERM), 0);
  EXPECT_EQ(plat::TerminationRequests(), 2u);
  EXPECT_EQ(plat::PendingEventCount(), 0u);
  // A new watch starts with no request.
  {
    plat::TerminationWatch watch;
    EXPECT_FALSE(plat::TerminationRequested());
  }
  sigaction(SIGTERM, &earlier, nullptr);
}

}  // namespace termination_test
