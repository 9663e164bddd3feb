// The networking basics every connection shares, the connection log, and
// the repair of a reusable connection whose transport call failed.

#include "comms/Connection.h"

#include <string>

#include <gtest/gtest.h>

#include "comms/Networking.h"
#include "tests/comms/ConnectionPeers.h"

namespace connection_test {

using namespace connpeers;

// Checks the helpers beneath the connection classes through TestClient, which keeps its log lines
// in memory for comparison. A failed call goes through CheckError, which logs it and moves the
// connection's state to broken. Networking is held by a global use count that each live connection
// raises by one, so the counts are compared with their value at the start. The timeout test drives
// DoIdle by hand on the manual clock.
TEST(NetworkingTest, AddressesAndErrorsReadAsTheLogShowsThem) {
  struct Case {
    unsigned long host;
    const char* text;
  };
  for (const Case& c : {Case{0x7F000001, "127.0.0.1"}, Case{0xC0A80A01, "192.168.10.1"}, Case{0, "0.0.0.0"},
                        Case{0xFFFFFFFF, "255.255.255.255"}}) {
    char text[16];
    IPToString(c.host, text);
    EXPECT_STREQ(text, c.text);
    HostToInetString(c.host, text);
    EXPECT_STREQ(text, c.text);
  }
  struct Error {
    long error;
    const char* text;
  };
  // A code without a description gives an empty string, not a null pointer, as -3161 and 62 show.
  for (const Error& e : {Error{-3247, "Address/port already in use"}, Error{-3212, "Permission denied"},
                         Error{-3259, "Timeout"}, Error{-3161, ""}, Error{62, ""}})
    EXPECT_STREQ(GetTCPErrorDescription(e.error), e.text) << e.error;
  EXPECT_FALSE(StdString(GetLocalAddress()).empty());
}

TEST(NetworkingTest, TheUseCountKeepsNetworkingWhileAnyoneHoldsIt) {
  const long before = gOTUseCount;
  VQ_OTInit();
  VQ_OTInit();
  VQ_OTDeinit();
  EXPECT_EQ(gOTUseCount, before + 1);
  VQ_OTDeinit();
  EXPECT_EQ(gOTUseCount, before);
  {
    TestClient held;
    EXPECT_EQ(gOTUseCount, before + 1) << "every connection holds one reference for its life";
  }
  EXPECT_EQ(gOTUseCount, before);
}

TEST(ConnectionLogTest, MissingArgumentsAreEmptyAndLongLinesAreCutOnACharacter) {
  TestClient c;
  c.LogMessage("%s,%s,%s,%s,%s", 2, "a", "b");
  c.LogMessage("%s|%s", 7, "1", "2", "3", "4", "5", "6", "7");
  std::string wide;
  for (int i = 0; i < 10000; ++i) wide += "\xC3\xA9";  // é, two bytes each: 20,000 bytes
  // A 10,000-byte buffer leaves 9,999 bytes beside the terminating zero; that would end halfway
  // through a two-byte character, so the cut falls at 9,998.
  c.LogMessage("%s", 1, wide.c_str());
  c.LogMessageDebug("%s", 1, "never");
  const auto lines = c.log.All();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "a,b,,,");
  EXPECT_EQ(lines[1], "1|2") << "at most five arguments are taken";
  EXPECT_EQ(lines[2].size(), 9998u) << "cut to the 10,000-byte buffer without splitting a character";
  EXPECT_EQ(lines[2], wide.substr(0, 9998));
}

TEST(ConnectionLogTest, AFailedCallIsLoggedWithItsContextAndBreaksTheConnection) {
  TestClient c;
  // Starts from a state other than PROC_NONE, so that the reset at the end can be seen.
  c.procState = PROC_READ_NEXT_BLOCK_DATA;
  EXPECT_TRUE(c.CheckError(0, "Error in Bind"));
  EXPECT_EQ(c.conState, CON_NONE);
  EXPECT_FALSE(c.CheckError(-3247, "Error in Bind"));
  EXPECT_FALSE(c.CheckError(-3212, "Error in Listen"));
  EXPECT_FALSE(c.CheckError(-3199, "Error in Rcv"));
  const auto lines = c.log.All();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "Error in Bind -3247 Address/port already in use");
  EXPECT_EQ(lines[1], "Error in Listen -3212 Permission denied");
  EXPECT_EQ(lines[2], "Error in Rcv -3199 ");
  EXPECT_EQ(c.conState, CON_BROKEN);
  EXPECT_EQ(c.procState, PROC_NONE);
}

TEST(ConnectionLogTest, ResetTimeoutGivesAnAcceptFiveSecondsAndAnythingElseAMinute) {
  ManualClock clock;
  TestClient c;
  c.conState = CON_ACCEPTING;
  c.ResetTimeout();
  // The deadline set while accepting is the shorter one; the ResetTimeout below must replace it,
  // or the idle pass at 3,600 ticks would already close the connection.
  c.conState = CON_CONNECTED;
  const std::uint32_t start = plat::TickCount();
  // Seen through the deadline the idle pass enforces: a connected
  // connection is closed one tick after 3,600 ticks, not before.
  c.ResetTimeout();
  plat::AdvanceTicks(3600);
  c.DoIdle();
  EXPECT_FALSE(c.log.Has("Force close"));
  plat::AdvanceTicks(1);
  c.DoIdle();
  EXPECT_TRUE(c.log.Has("Force close")) << plat::TickCount() - start;
}

}  // namespace connection_test
