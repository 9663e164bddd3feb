/*
 * Checks when the chore restarts a recording network: only after more than kRestartTicks, and only
 * with at most one user. Time moves by ticks the tests set, and Perform is called by hand except
 * in the last test, which goes through the application's idle pass.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CTCPPurgeChore.h"
#include "platform/clock/Ticks.h"
#include "tests/framework/app/AppFixture.h"

namespace c_tcp_purge_chore_test {

// Writes down what the chore did to it.
class Network : public NetworkingLayer {
 public:
  long UseCount() const override { return users; }
  void Stop() override { calls.push_back("stop"); }
  void Start() override { calls.push_back("start"); }
  long users = 1;
  std::vector<std::string> calls;
};

const std::vector<std::string> kRestart{"stop", "start"};

using TCPPurgeChore = AppTest;

TEST_F(TCPPurgeChore, TheNetworkRestartsOnlyAfterAnHourAndOnlyWhileTheApplicationAloneHoldsIt) {
  struct Case {
    const char* what;
    unsigned long ticks;  // since the chore was made
    long users;
    bool restarts;
  };
  const Case cases[] = {
      {"an hour exactly", CTCPPurgeChore::kRestartTicks, 1, false},
      {"just over an hour", CTCPPurgeChore::kRestartTicks + 1, 1, true},
      {"nobody holds it", CTCPPurgeChore::kRestartTicks + 1, 0, true},
      {"someone else holds it too", CTCPPurgeChore::kRestartTicks + 500, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The ticks are set before the chore is made, since its hour counts from that moment.
    plat::SetTicks(5000);
    Network network;
    network.users = c.users;
    CTCPPurgeChore chore(&network);
    plat::AdvanceTicks(c.ticks);
    long sleep = CApplication::cMaxSleepTime;
    chore.Perform(&sleep);
    // The next check is asked for after the same time whether or not the network was restarted.
    EXPECT_EQ(sleep, CTCPPurgeChore::kCheckTicks);
    EXPECT_EQ(network.calls, c.restarts ? kRestart : std::vector<std::string>{});
  }
}

TEST_F(TCPPurgeChore, AfterARestartTheNextWaitsAnotherHour) {
  Network network;
  CTCPPurgeChore chore(&network);
  long sleep = 0;
  plat::AdvanceTicks(CTCPPurgeChore::kRestartTicks + 10);
  chore.Perform(&sleep);
  ASSERT_EQ(network.calls, kRestart);
  // This lands exactly one interval after the restart, which is still too early, though counted
  // from the chore's making two intervals and 10 ticks have gone by.
  plat::AdvanceTicks(CTCPPurgeChore::kRestartTicks);
  chore.Perform(&sleep);
  EXPECT_EQ(network.calls, kRestart) << "counted from the restart, not from the first start";
  plat::AdvanceTicks(1);
  chore.Perform(&sleep);
  // The second restart adds another stop and start to the first two calls.
  EXPECT_EQ(network.calls.size(), 4u);
}

TEST_F(TCPPurgeChore, TheChoreLeavesTheIdleChoresWhenItGoes) {
  Start();
  Network network;
  auto* chore = new CTCPPurgeChore(&network);
  app->AssignIdleChore(chore);
  plat::AdvanceTicks(CTCPPurgeChore::kRestartTicks + 1);
  app->Idle(nullptr);
  EXPECT_EQ(network.calls, kRestart) << "it runs from the idle pass";
  delete chore;
  EXPECT_FALSE(app->GetIdleChores()->Includes(chore));
  app->Idle(nullptr);  // would touch the deleted chore were it still listed
}

}  // namespace c_tcp_purge_chore_test
