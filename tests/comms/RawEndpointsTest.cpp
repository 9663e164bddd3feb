// The raw endpoint synchronisation drives itself: a start on each side,
// chunked sends with a stall limit, cancels and time-outs on the manual
// clock, and name resolution.

#include "comms/RawEndpoints.h"

#include <fcntl.h>
#include <sys/file.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "comms/Networking.h"
#include "framework/core/ErrorAlert.h"
#include "framework/core/Failures.h"
#include "platform/resources/Resources.h"
#include "util/text/ErrorText.h"
#include "tests/comms/ConnectionPeers.h"

namespace raw_endpoints_test {

using namespace connpeers;

// Runs the blocking raw-endpoint calls against each other and against scripted sockets on
// loopback. The calls under test mostly run on Owner threads, while the test thread follows them
// through gOTInfo.state, gTCPStartingServer and this count of idle calls. A test that must know a
// wait is really under way notes the count and waits until it has grown by more than two. Only
// then does it clear the start flag or move the manual clock, so each limit is measured from a
// wait that has begun.
std::atomic<long> gIdleCalls{0};

// Counts before it sleeps, so a test that sees the count move knows the waiting code has called
// in. The sleep keeps such a wait from using a whole processor. The answer is the same each time,
// so the waits here end through the flag, the clock or the peer and not through this function.
unsigned char PatientIdle() {
  ++gIdleCalls;
  std::this_thread::sleep_for(1ms);
  return true;
}

// Every test that binds a fixed port holds this lock, whichever program or
// clone it runs in: two CI runs on one machine share its ports.
class FixedPortLock {
 public:
  // flock ties the lock to this one opening of the file, so two holders exclude each other even
  // within one process. O_CLOEXEC keeps a started program from inheriting the descriptor and
  // holding the lock on.
  FixedPortLock()
      : fd(open((std::filesystem::temp_directory_path() / "vendiquill-fixed-ports.lock").c_str(),
                O_CREAT | O_RDWR | O_CLOEXEC, 0666)) {
    flock(fd, LOCK_EX);
  }
  ~FixedPortLock() {
    flock(fd, LOCK_UN);
    close(fd);
  }

 private:
  int fd;
};

class RawEndpointsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::SetListenOnLoopback(true);
    // Must be set before any start: clearing it during a start is how a waiting server is
    // cancelled.
    gTCPStartingServer = 1;
    gIdleCalls = 0;
    VQ_OTInit();
  }
  void TearDown() override {
    gTCPStartingServer = 0;
    plat::SetListenOnLoopback(false);
    VQ_OTDeinit();
  }
};

// Receives exactly `count` bytes or gives up after the bound.
std::string ReceiveRaw(plat::EndpointRef ep, std::size_t count) {
  std::string got;
  WaitUntil([&] {
    char buffer[4096];
    plat::UInt32 flags = 0;
    // Only a positive result is a byte count. Anything else adds nothing and the next poll tries
    // again.
    const plat::OSStatus n = plat::Rcv(ep, buffer, sizeof buffer, &flags);
    if (n > 0) got.append(buffer, std::size_t(n));
    // A pending event makes the receive answer kNetLookErr; Look fetches the event so that a later
    // poll can read on.
    if (n == plat::kNetLookErr) plat::Look(ep);
    return got.size() >= count;
  });
  return got;
}

// Byte i is i * 31 + seed, cut to eight bits: seed 1 gives 1, 32, 63 and seed 7 gives 7, 38, 69.
// As 31 is odd, 256 bytes pass before the values repeat, so lost or shifted bytes show up in a
// comparison.
std::string Pattern(std::size_t size, int seed) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = char((i * 31 + seed) & 0xFF);
  return bytes;
}

// A server start and a client start on threads of their own exchange
// `size` bytes each way. Only one endpoint at a time may wait on the raw
// endpoint's record, so the server waits through its idle function and the
// client starts without one, each step completing before it returns.
void Exchange(unsigned short serverPort, unsigned short clientPort, std::size_t size) {
  const std::string fromServer = Pattern(size, 1), fromClient = Pattern(size, 7);
  std::string atServer, atClient;
  std::atomic<bool> serverListening{false};
  // Needs no atomic: it is written on the server's thread and read only after that thread has been
  // joined.
  unsigned short boundPort = 0;
  Owner server([&] {
    plat::EndpointRef ep = nullptr;
    unsigned long host = 0, peerHost = 0;
    unsigned short port = 0, localPort = serverPort;
    // Set before the start is called, so it says only that the thread runs. The wait below
    // therefore asks for the bound state as well.
    serverListening = true;
    try {
      TCPStartServer(&ep, &host, &port, &peerHost, &localPort, false, PatientIdle);
    } catch (const CException& e) {
      ADD_FAILURE() << "the server's start failed with " << e.Code();
      // Thrown on so that nothing is sent on an endpoint that never opened.
      throw;
    }
    boundPort = port;
    // The server sends and then receives, while the client receives and then sends. With both
    // sending first, two full buffers could leave each side waiting for the other to read.
    TCPSendRawData(fromServer.data(), long(fromServer.size()), ep, PatientIdle);
    atServer = ReceiveRaw(ep, size);
    TCPStopServer(&ep, nullptr);
  });
  ASSERT_TRUE(WaitUntil([&] { return serverListening && gOTInfo.state == kRawBound; }));
  // The client's start clears the record: the server must have seen its
  // bind first, which two more idle calls make sure of.
  const long calls = gIdleCalls;
  ASSERT_TRUE(WaitUntil([&] { return gIdleCalls > calls + 2; }));
  // A server port of 0 asks for the default one, so the expected number is worked out the same way
  // here.
  const unsigned short port = serverPort ? serverPort : kRawDefaultPort;
  Owner client([&] {
    plat::EndpointRef ep = nullptr;
    unsigned long host = kLoopback, peerHost = 0;
    unsigned short toPort = clientPort, localPort = 0;
    // The port is passed by address and read again afterwards: a client port of 0 comes back as
    // the port that was really called.
    TCPStartServer(&ep, &host, &toPort, &peerHost, &localPort, true, nullptr);
    EXPECT_EQ(toPort, port);
    EXPECT_EQ(host, kLoopback);
    atClient = ReceiveRaw(ep, size);
    TCPSendRawData(fromClient.data(), long(fromClient.size()), ep, PatientIdle);
    // Held until the server has all of it.
    WaitUntil([&] { return atServer.size() == size; });
    TCPStopServer(&ep, nullptr);
  });
  client.Join();
  server.Join();
  EXPECT_FALSE(server.failed);
  EXPECT_FALSE(client.failed);
  EXPECT_EQ(boundPort, port);
  // Compared as a plain truth value, so that a failure does not print two strings of 200,000
  // bytes.
  EXPECT_TRUE(atClient == fromServer);
  EXPECT_TRUE(atServer == fromClient);
}

TEST_F(RawEndpointsTest, AServerAndAClientExchange200KBBothWays) {
  unsigned short free = 0;
  // A throwaway listener finds a free port number and is closed at once, so that the server can
  // bind it.
  close(ListenSocket(1, &free));
  // 200,000 bytes need at least 49 reads of the 4,096-byte buffer, so both directions have to
  // survive many partial transfers.
  Exchange(free, free, 200 * 1000);
}

TEST_F(RawEndpointsTest, BothSidesDefaultToPort1984) {
  FixedPortLock lock;
  // Zero on both sides leaves the choice of port to the code under test; the lock is needed
  // because that port is always the same.
  Exchange(0, 0, 1000);
}

TEST_F(RawEndpointsTest, ClearingTheStartFlagCancelsAServerWaitingForACall) {
  unsigned short free = 0;
  close(ListenSocket(1, &free));
  // Kept outside the thread so that it can be checked after the failed start, which has to leave
  // it null.
  plat::EndpointRef ep = nullptr;
  std::atomic<short> code{0};
  Owner server([&] {
    unsigned long host = 0, peerHost = 0;
    unsigned short port = 0, localPort = free;
    try {
      TCPStartServer(&ep, &host, &port, &peerHost, &localPort, false, PatientIdle);
    } catch (const CException& e) {
      code = e.Code();
    }
  });
  ASSERT_TRUE(WaitUntil([&] { return gOTInfo.state == kRawBound; }));
  const long calls = gIdleCalls;
  ASSERT_TRUE(WaitUntil([&] { return gIdleCalls > calls + 2; })) << "past the bind, waiting for a call";
  // Cleared from the test's thread while the start is waiting on its own; the start notices and
  // throws instead of returning an endpoint.
  gTCPStartingServer = 0;
  server.Join();
  EXPECT_EQ(code, kFailCancelled);
  EXPECT_EQ(ep, nullptr);
  EXPECT_LT(ConnectSocket(free), 0) << "nothing listens any more";
}

TEST_F(RawEndpointsTest, AnEndpointOfUnknownUnitSendsIn296ByteChunksAndNothingForNoBytes) {
  std::string received;
  ScriptedPeer peer([&](int fd) { received = ReadUntilClosed(fd, 1000); });
  plat::EndpointRef ep = nullptr;
  unsigned long host = kLoopback, peerHost = 0;
  unsigned short port = peer.port, localPort = 0;
  TCPStartServer(&ep, &host, &port, &peerHost, &localPort, true, PatientIdle);
  EXPECT_EQ(gMTUSize, kRawUnknownUnit);
  EXPECT_EQ(peerHost, kLoopback);
  EXPECT_EQ(localPort, peer.port) << "the peer's port as the transport reports it";
  // Probing begins after the connection is made, so the sizes noted are those of the data sends
  // alone.
  plat::ProbeSends(ep, true);
  TCPSendRawData("x", 0, ep, PatientIdle);
  // A count below one returns before the endpoint or the buffer is touched, which is why null is
  // allowed for both here.
  TCPSendRawData(nullptr, -1, nullptr, PatientIdle);
  EXPECT_TRUE(plat::SentSizes(ep).empty());
  EXPECT_EQ(gWaitingForSendData, 0);
  const std::string bytes = Pattern(1000, 3);
  TCPSendRawData(bytes.data(), long(bytes.size()), ep, PatientIdle);
  // 1,000 bytes make three full chunks of 296, which is 888, and a last one of 112.
  EXPECT_EQ(plat::SentSizes(ep), (std::vector<long>{296, 296, 296, 112}));
  // The peer's thread fills the received text, so it is compared only once the script has
  // finished.
  ASSERT_TRUE(WaitUntil([&] { return peer.served == 1; }));
  EXPECT_TRUE(received == bytes);
  TCPStopServer(&ep, nullptr);
  EXPECT_EQ(ep, nullptr);
}

TEST_F(RawEndpointsTest, AClientStartThatIsNeverAnsweredFailsAfter1200Ticks) {
  ManualClock clock;
  unsigned short port = 0;
  const int listener = ListenSocket(0, &port);
  // The extra connections fill the listener's queue, so the client's own call gets no answer. They
  // stay open until the end, since closing one could make room for it.
  const std::vector<int> fillers = FillAcceptQueue(port);
  plat::EndpointRef ep = nullptr;
  std::atomic<short> code{0};
  std::atomic<long> message{0};
  Owner client([&] {
    unsigned long host = kLoopback, peerHost = 0;
    unsigned short toPort = port, localPort = 0;
    try {
      TCPStartServer(&ep, &host, &toPort, &peerHost, &localPort, true, PatientIdle);
    } catch (const CException& e) {
      code = e.Code();
      message = e.message;
    }
  });
  ASSERT_TRUE(WaitUntil([&] { return gOTInfo.state == kRawBound; }));
  const long calls = gIdleCalls;
  ASSERT_TRUE(WaitUntil([&] { return gIdleCalls > calls + 2; }));
  // The limit is passed only by more than 1,200 ticks. At exactly 1,200 the wait goes on, which
  // further idle calls confirm, and tick 1,201 ends it.
  plat::AdvanceTicks(1200);
  const long later = gIdleCalls;
  ASSERT_TRUE(WaitUntil([&] { return gIdleCalls > later + 2; }));
  EXPECT_FALSE(client.done) << "still waiting at 1,200 ticks";
  plat::AdvanceTicks(1);
  client.Join();
  EXPECT_EQ(code, 62);
  EXPECT_EQ(message, SpecifyMsg(kDataErrorList, 62));
  EXPECT_EQ(ep, nullptr);
  for (int fd : fillers) close(fd);
  close(listener);
}

TEST_F(RawEndpointsTest, ASendToAPeerThatNeverReadsFailsAfter2400TicksWithoutProgress) {
  ManualClock clock;
  // Declared before the peer, whose script reads it until the end, so that it outlives the peer.
  std::atomic<bool> finished{false};
  ScriptedPeer peer([&](int) { WaitUntil([&] { return finished.load(); }); });
  plat::EndpointRef ep = nullptr;
  unsigned long host = kLoopback, peerHost = 0;
  unsigned short port = peer.port, localPort = 0;
  TCPStartServer(&ep, &host, &port, &peerHost, &localPort, true, PatientIdle);
  // 64 MiB is far more than the socket buffers hold, so with nobody reading the send has to stall.
  const std::string bytes(64 * 1024 * 1024, 'z');
  std::atomic<short> code{0};
  gIdleCalls = 0;
  Owner sender([&] {
    try {
      TCPSendRawData(bytes.data(), long(bytes.size()), ep, PatientIdle);
    } catch (const CException& e) {
      code = e.Code();
    }
  });
  // The idle function runs only while the buffers are full; a send call
  // that is not followed by it took bytes. Wait until none has for a while.
  plat::ProbeSends(ep, true);
  // A refused send adds one to both counts and leaves the difference alone, while a send that took
  // bytes raises it by one. Sends made before probing began only shift the value, and the test
  // looks only at whether it moves.
  const auto taken = [&] { return long(plat::SentSizes(ep).size()) - gIdleCalls; };
  long lastTaken = -1, idleThen = 0;
  ASSERT_TRUE(WaitUntil([&] {
    const long now = taken();
    if (now != lastTaken) {
      lastTaken = now;
      idleThen = gIdleCalls;
    }
    // A hundred idle calls without a change mean that the buffers are full and the stall has
    // begun.
    return gIdleCalls > idleThen + 100;
  }));
  plat::AdvanceTicks(2400);
  const long later = gIdleCalls;
  ASSERT_TRUE(WaitUntil([&] { return gIdleCalls > later + 2; }));
  EXPECT_FALSE(sender.done);
  // The flag is up for as long as the send waits, and has to come down again even when the send
  // ends by throwing.
  EXPECT_EQ(gWaitingForSendData, 1);
  plat::AdvanceTicks(1);
  sender.Join();
  EXPECT_EQ(code, 61);
  EXPECT_EQ(gWaitingForSendData, 0);
  TCPStopServer(&ep, nullptr);
  // Lets the peer's script return; until then it held the connection open without reading.
  finished = true;
}

TEST_F(RawEndpointsTest, NamesAndDottedAddressesResolve) {
  for (const char* name : {"localhost", "127.0.0.1"}) {
    unsigned long host = 0;
    EXPECT_EQ(TCPDotAddress(name, &host), 0) << name;
    EXPECT_EQ(host, kLoopback) << name;
  }
  plat::SetResolverStandIn([](const std::string&, plat::UInt32*) { return plat::kNetHostNotFoundErr; });
  unsigned long host = 0;
  EXPECT_EQ(TCPDotAddress("mail.example.test", &host), plat::kNetHostNotFoundErr);
  // The failure's own words come from the application's resources.
  ASSERT_EQ(plat::LoadResourceFolder(std::string(VQ_SOURCE_DIR) + "/resources"), 0);
  std::string message;
  FillStringWithError(&message, plat::kNetHostNotFoundErr, 0);
  EXPECT_NE(message.find("No computer of that name could be found."), std::string::npos) << message;
  plat::SetResolverStandIn([](const std::string&, plat::UInt32* found) {
    *found = 0;
    return plat::OSStatus(0);
  });
  EXPECT_EQ(TCPDotAddress("mail.example.test", &host), kRawNoResolver);
  plat::SetResolverStandIn({});
  char name[256];
  EXPECT_EQ(TCPTextAddress(kLoopback, name), 0);
  // The name given to the loopback address differs between machines, so only its presence is
  // checked.
  EXPECT_GT(std::strlen(name), 0u);
}

}  // namespace raw_endpoints_test
