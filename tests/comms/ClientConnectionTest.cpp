// A client connection against scripted peers on loopback: connecting,
// replies read line by line or whole, chunked sends, deadlines on the
// manual clock, releases, resets and concurrent reads.

#include "comms/ClientConnection.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "tests/comms/ConnectionPeers.h"

namespace client_connection_test {

using namespace connpeers;

TEST(ClientConnectionTest, RepliesAreReadLineByLine) {
  struct Case {
    const char* name;
    std::string reply;
    bool close;
    std::vector<std::string> lines;
  };
  // A carriage return, a line feed or both end a line. A feed at the very start ends an empty
  // line, and a second one directly behind it adds no further line. Text without an end is given
  // out once the peer has closed, and an empty line is the answer when nothing is left.
  const Case cases[] = {
      {"two lines, then nothing", "220 a\r\n250 b\r\n", false, {"220 a", "250 b", ""}},
      {"a leading line feed", "\nX\r\n", false, {"", "X"}},
      {"two line feeds are one line end", "\n\nX\n", false, {"", "X"}},
      {"a carriage return alone", "A\rB\n", false, {"A", "B"}},
      {"the rest after the peer closed", "tail", true, {"tail", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Declared before the peer, whose thread reads it, and so destroyed after it.
    std::atomic<bool> finished{false};
    ScriptedPeer peer([&](int fd) {
      SendAll(fd, c.reply);
      // Closes the sending side only, so the client sees the end of the data while the socket
      // itself stays open.
      if (c.close) shutdown(fd, SHUT_WR);
      // Keeps the connection up until the lines are checked; returning earlier would mix a close
      // into the rows that test an open one.
      WaitUntil([&] { return finished.load(); });
    });
    TestClient client;
    ASSERT_EQ(client.ConnectToServer(peer.port, kLoopback), 0);
    for (const std::string& line : c.lines) EXPECT_EQ(StdString(client.GetResponseLine()), line);
    finished = true;
  }
}

TEST(ClientConnectionTest, AGreetingSentBeforeTheConnectIsHandledIsReadOnceConnected) {
  std::atomic<bool> finished{false};
  ScriptedPeer peer([&](int fd) {
    SendAll(fd, "220 ready\r\n");
    WaitUntil([&] { return finished.load(); });
  });
  TestClient client;
  // Holds back the handling of the connect, so the greeting is already there when the client gets
  // to it.
  client.slowConnect = true;
  ASSERT_EQ(client.ConnectToServer(peer.port, kLoopback), 0);
  EXPECT_EQ(StdString(client.GetResponseLine()), "220 ready");
  finished = true;
}

TEST(ClientConnectionTest, AReplyFollowedByTheReleaseArrivesWhole) {
  std::string reply;
  // With the closing dot the reply has 2,893 bytes and leaves in three pieces, 1000, 1000 and 893,
  // so it must be put together from several sends.
  for (int i = 0; i < 300; ++i) reply += "line " + std::to_string(i) + "\r\n";
  reply += ".\r\n";
  ScriptedPeer peer([&](int fd) {
    // Waits for the four bytes of LIST, so the reply cannot overtake the request.
    ReadUntilClosed(fd, 4);
    for (std::size_t at = 0; at < reply.size(); at += 1000) SendAll(fd, reply.substr(at, 1000));
    shutdown(fd, SHUT_WR);
    ReadUntilClosed(fd);
  });
  // False means the connection is not kept open: the client releases its side once the request is
  // sent and must still read the whole reply.
  TestClient client(false);
  client.terminator = "\r\n.\r\n";
  ASSERT_EQ(client.ConnectToServer(peer.port, kLoopback), 0);
  ASSERT_EQ(client.SendData("LIST", 4), 0);
  EXPECT_EQ(StdString(client.GetResponseData()), reply);
  EXPECT_TRUE(WaitUntil([&] {
    client.BackgroundProcess();
    return client.conState == CON_RELEASED;
  })) << "both sides released: this one after its request, the peer after its reply";
}

TEST(ClientConnectionTest, ConnectingAnswersZeroOrWhyNot) {
  std::atomic<bool> finished{false};
  ScriptedPeer peer([&](int) { WaitUntil([&] { return finished.load(); }); });
  {
    TestClient client;
    EXPECT_EQ(client.ConnectToServer(peer.port, kLoopback), 0);
    EXPECT_EQ(client.conState, CON_CONNECTED);
    EXPECT_TRUE(client.log.Has("Remote IP address = 127.0.0.1, port = " + std::to_string(peer.port)));
  }
  finished = true;
  // A port where nothing listens: the refusal arrives as a disconnect.
  unsigned short closedPort = 0;
  // Opening and closing a listener gives a port number that was free a moment ago, where a connect
  // is refused at once.
  close(ListenSocket(1, &closedPort));
  TestClient refused;
  EXPECT_EQ(refused.ConnectToServer(closedPort, kLoopback), ClientConnection::kConnectionReleased);
  EXPECT_EQ(refused.conState, CON_RELEASED);
}

TEST(ClientConnectionTest, ATransportFailureWhileConnectingAnswers70AndIsLogged) {
  std::atomic<bool> finished{false};
  ScriptedPeer peer([&](int) { WaitUntil([&] { return finished.load(); }); });
  TestClient client;
  // Makes the step that takes up the peer's acceptance fail with -3199, the number looked for in
  // the log.
  client.failReceiveConnect = plat::kNetSystemErr;
  EXPECT_EQ(client.ConnectToServer(peer.port, kLoopback), ClientConnection::kConnectionFailed);
  EXPECT_TRUE(client.log.Has("Error in T_CONNECT-RcvConnect -3199"));
  // A single-use connection is not repaired.
  for (int i = 0; i < 3; ++i) client.DoIdle();
  // Three idle passes later the state is still broken, where a repair would have changed it.
  EXPECT_EQ(client.conState, CON_BROKEN);
  finished = true;
}

TEST(ClientConnectionTest, AConnectThatIsNeverAnsweredTimesOutAfter7200Ticks) {
  ManualClock clock;
  // A listener that never accepts, its queue filled by calls of the test.
  unsigned short port = 0;
  const int listener = ListenSocket(0, &port);
  const std::vector<int> fillers = FillAcceptQueue(port);
  TestClient client;
  std::atomic<long> result{1};
  // The connect blocks until it has an answer, so it runs on a thread of its own and leaves this
  // one free to move the clock.
  Owner owner([&] { result = client.ConnectToServer(port, kLoopback); });
  ASSERT_TRUE(WaitUntil([&] { return client.conState == CON_CONNECTING; }));
  const long passes = client.passes;
  // Further passes show that the wait is under way, its start time taken, before the clock moves.
  // Otherwise the deadline would be counted from the later time.
  ASSERT_TRUE(WaitUntil([&] { return client.passes > passes + 2; }));
  plat::AdvanceTicks(7199);
  const long later = client.passes;
  // The waiting thread must have seen the new time for the next check to mean anything.
  ASSERT_TRUE(WaitUntil([&] { return client.passes > later + 2; }));
  EXPECT_FALSE(owner.done) << "still waiting at 7,199 ticks";
  // Reaches 7,201 ticks, just past the limit.
  plat::AdvanceTicks(2);
  ASSERT_TRUE(WaitUntil([&] { return owner.done.load(); }));
  EXPECT_EQ(result, plat::kNetTimedOutErr);
  owner.Join();
  for (int fd : fillers) close(fd);
  close(listener);
}

TEST(ClientConnectionTest, SendsGoOutInChunksOfAtMostTenThousandBytes) {
  std::string received;
  ScriptedPeer peer([&](int fd) { received = ReadUntilClosed(fd, 25000); });
  TestClient client;
  ASSERT_EQ(client.ConnectToServer(peer.port, kLoopback), 0);
  // Sizes are recorded from here on, so the connect does not add to them.
  plat::ProbeSends(client.GetEndpoint(), true);
  EXPECT_EQ(client.SendData("", 0), 0);
  EXPECT_TRUE(plat::SentSizes(client.GetEndpoint()).empty()) << "nothing to send returns at once";
  std::string bytes;
  for (int i = 0; i < 25000; ++i) bytes += char('a' + i % 26);
  ASSERT_EQ(client.SendData(bytes.data(), bytes.size()), 0);
  EXPECT_EQ(plat::SentSizes(client.GetEndpoint()), (std::vector<long>{10000, 10000, 5000}));
  // The peer's thread writes received, so its handler must have finished before the text is read
  // here.
  ASSERT_TRUE(WaitUntil([&] { return peer.served == 1; }));
  EXPECT_EQ(received, bytes);
}

TEST(ClientConnectionTest, ASilentConnectionIsClosedAfter3600Ticks) {
  struct Case {
    bool keepOpen;
    std::uint8_t state;
    bool timedOut;
  };
  // The same silence ends in two ways. A client that released its side after sending goes back to
  // bound without an error; one kept open is left broken and logs a timeout.
  for (const Case& c : {Case{false, CON_BOUND, false}, Case{true, CON_BROKEN, true}}) {
    SCOPED_TRACE(c.keepOpen ? "kept open" : "released after sending");
    ManualClock clock;
    std::atomic<bool> finished{false};
    ScriptedPeer peer([&](int) { WaitUntil([&] { return finished.load(); }); });
    TestClient client(c.keepOpen);
    ASSERT_EQ(client.ConnectToServer(peer.port, kLoopback), 0);
    ASSERT_EQ(client.SendData("HELO", 4), 0);
    // Waiting for a line that will not come keeps the idle passes going, and these check the
    // deadline.
    Owner owner([&] { client.GetResponseLine(); });
    const long passes = client.passes;
    ASSERT_TRUE(WaitUntil([&] { return client.passes > passes + 2; }));
    // Exactly 3,600 ticks are still allowed; the single tick added further down is what closes the
    // connection.
    plat::AdvanceTicks(3600);
    const long later = client.passes;
    ASSERT_TRUE(WaitUntil([&] { return client.passes > later + 2; }));
    EXPECT_FALSE(client.log.Has("Force close"));
    plat::AdvanceTicks(1);
    ASSERT_TRUE(WaitUntil([&] { return owner.done.load(); }));
    owner.Join();
    EXPECT_TRUE(client.log.Has("Force close " + std::to_string(client.Identity())));
    EXPECT_EQ(client.conState, c.state);
    EXPECT_EQ(client.log.Has("Timed out 62"), c.timedOut);
    finished = true;
  }
}

TEST(ClientConnectionTest, APeersResetEndsTheConnection) {
  ScriptedPeer peer([&](int fd) {
    ReadUntilClosed(fd, 1);
    // Lingering switched on with a time of 0 makes the close send a reset instead of an orderly
    // end.
    linger l{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
  });
  TestClient client;
  ASSERT_EQ(client.ConnectToServer(peer.port, kLoopback), 0);
  ASSERT_EQ(client.SendData("?", 1), 0);
  EXPECT_TRUE(WaitUntil([&] {
    client.BackgroundProcess();
    return client.conState == CON_RELEASED;
  }));
  EXPECT_TRUE(client.log.Has("Transaction cancelled " + std::to_string(client.Identity())));
}

TEST(ClientConnectionTest, AReleaseBeforeTheInputIsCompleteWaitsForIt) {
  std::atomic<bool> finished{false};
  ScriptedPeer peer([&](int fd) {
    SendAll(fd, "partial");
    shutdown(fd, SHUT_WR);
    WaitUntil([&] { return finished.load(); });
  });
  TestClient client;
  // The client does not recognise the input as complete by itself, so the test decides when that
  // happens.
  client.neverComplete = true;
  ASSERT_EQ(client.ConnectToServer(peer.port, kLoopback), 0);
  // The peer's release has come but is held as pending, since taking it now would end the
  // connection with the input unfinished.
  ASSERT_TRUE(WaitUntil([&] {
    client.BackgroundProcess();
    return (client.Release() & kReleasePending) != 0;
  }));
  EXPECT_EQ(client.InData(), "partial");
  EXPECT_EQ(client.conState, CON_CONNECTED);
  // Completing the input does not act on the release; the idle pass that follows does.
  client.InDataComplete();
  client.DoIdle();
  EXPECT_EQ(client.Release(), kReleaseReceived) << "taken once the input is complete";
  finished = true;
}

TEST(ClientConnectionTest, DestroyingAConnectedClientResetsThePeerAtOnce) {
  std::atomic<bool> reset{false};
  ScriptedPeer peer([&](int fd) {
    // ReadUntilClosed reports through a plain bool, which is then copied to the atomic the test
    // thread reads.
    bool wasReset = false;
    ReadUntilClosed(fd, std::string::npos, &wasReset);
    reset = wasReset;
  });
  auto client = std::make_unique<TestClient>();
  ASSERT_EQ(client->ConnectToServer(peer.port, kLoopback), 0);
  client.reset();
  // The result is stored before the handler returns, so once it counts as served the flag is
  // final.
  ASSERT_TRUE(WaitUntil([&] { return peer.served == 1; }));
  EXPECT_TRUE(reset);
}

TEST(ClientConnectionTest, ReadsOnTwoThreadsBesideTheNotifierKeepEveryByteInOrder) {
  std::string sent;
  // Rising numbers make a lost, doubled or swapped piece show up in the comparison.
  for (int i = 0; sent.size() < 200000; ++i) sent += std::to_string(i) + ",";
  std::atomic<bool> finished{false};
  ScriptedPeer peer([&](int fd) {
    for (std::size_t at = 0; at < sent.size(); at += 700) SendAll(fd, sent.substr(at, 700));
    WaitUntil([&] { return finished.load(); });
  });
  TestClient client;
  // Input that counted as complete could be taken for processing, while here it must keep growing
  // to the end.
  client.neverComplete = true;
  ASSERT_EQ(client.ConnectToServer(peer.port, kLoopback), 0);
  std::atomic<bool> stop{false};
  auto hammer = [&] {
    while (!stop) client.ReadInput();
  };
  std::thread a(hammer), b(hammer);
  // Kept in a variable and checked after the joins: an early return with a thread still joinable
  // would end the whole program.
  const bool all = WaitUntil([&] { return client.GetInDataSize() >= long(sent.size()); });
  stop = true;
  a.join();
  b.join();
  ASSERT_TRUE(all);
  EXPECT_EQ(client.InData(), sent);
  finished = true;
}

// The notifier and the owner's idle both read. When one has taken the
// whole reply, the other's read finds nothing (or the peer's release
// behind it); the reply stays complete and is still processed.
TEST(ClientConnectionTest, AReadThatFindsNothingAfterTheReplyIsCompleteLeavesItToBeProcessed) {
  for (const bool released : {false, true}) {
    SCOPED_TRACE(released ? "the peer released" : "the peer waits");
    std::atomic<bool> connected{false}, finished{false};
    ScriptedPeer peer([&](int fd) {
      // Sent after the connect has returned, so the reply is not used up by the connect's own
      // passes.
      WaitUntil([&] { return connected.load(); });
      SendAll(fd, "\nz");
      if (released) shutdown(fd, SHUT_WR);
      WaitUntil([&] { return finished.load(); });
    });
    TestClient client;
    ASSERT_EQ(client.ConnectToServer(peer.port, kLoopback), 0);
    connected = true;
    // The notifier has read the reply; this thread has not looked yet.
    ASSERT_TRUE(WaitUntil([&] { return client.procState == PROC_DATA_COMPLETE; }));
    if (released) {
      // The release must have arrived before the extra read, or both rounds would test the same
      // thing.
      ASSERT_TRUE(WaitUntil([&] { return client.Release() != 0; }));
    }
    // The late read: the reply is already taken, and finding nothing must not set the state back
    // from complete.
    client.ReadInput();
    EXPECT_TRUE(WaitUntil([&] {
      client.BackgroundProcess();
      return client.procState == PROC_PROCESSING;
    }, 5s)) << "the reply is taken up";
    // The first line is empty because the reply starts with its line feed.
    EXPECT_EQ(StdString(client.GetResponseLine()), "");
    EXPECT_EQ(StdString(client.GetResponseLine()), "z");
    finished = true;
  }
}

// A quick peer answers, and the notifier reads the whole answer, while
// the owner's send that asked is still between its write and marking
// itself done; neither the read's end nor the send's may hide the answer.
TEST(ClientConnectionTest, AReplyReadBeforeTheSendHasFinishedIsStillProcessed) {
  std::atomic<bool> queued{false}, asked{false}, finished{false};
  ScriptedPeer peer([&](int fd) {
    std::string request;
    WaitUntil([&] { return queued.load(); });
    // Answers before reading the request, so the reply is there however slowly the client's send
    // proceeds.
    SendAll(fd, "olleh\n");
    char buffer[64];
    // The request may come in pieces, so reading goes on to the line feed or until the client is
    // gone.
    while (request.find('\n') == std::string::npos) {
      const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      request.append(buffer, std::size_t(n));
    }
    asked = request == "hello\n";
    WaitUntil([&] { return finished.load(); });
  });
  TestClient client;
  client.terminator = "\n";
  ASSERT_EQ(client.ConnectToServer(peer.port, kLoopback), 0);
  // Only queues the bytes; the send itself is held back until SendChunk below.
  ASSERT_EQ(client.QueueOutData("hello\n", 6), 0);
  queued = true;
  // Waits for the read to be over as well, so that the send surely finishes last.
  ASSERT_TRUE(WaitUntil([&] { return client.InData() == "olleh\n" && !client.Reading(); }));
  EXPECT_EQ(client.SendChunk(), 0);
  const bool takenUp = WaitUntil([&] {
    client.BackgroundProcess();
    return client.procState == PROC_PROCESSING;
  }, 5s);
  EXPECT_TRUE(takenUp) << "the answer is taken up";
  // Else the line would be waited for until the idle deadline.
  if (takenUp) {
    EXPECT_EQ(StdString(client.GetResponseLine()), "olleh");
  }
  EXPECT_TRUE(WaitUntil([&] { return asked.load(); })) << "the request went out whole";
  finished = true;
}

}  // namespace client_connection_test

namespace client_connection_test {

// A handler that outlasts the two seconds a destructor once waited for it.
class SlowClient : public TestClient {
 public:
  SlowClient(std::atomic<bool>* inside, std::atomic<bool>* finished) : inside(inside), finished(finished) {}
  // Shutdown must run here and not just in a base destructor: by then the members the handler uses
  // would be destroyed and the override no longer in effect.
  ~SlowClient() override { Shutdown(); }
  void MyHandleEvent(unsigned long event, long result, void* cookie) override {
    // The exchange lets just the first data event sleep; later ones go straight through.
    if (event == plat::T_DATA && !slowed.exchange(true)) {
      *inside = true;
      std::this_thread::sleep_for(2500ms);
      log.Add("handled");  // touches the object after the wait
      *finished = true;
    }
    TestClient::MyHandleEvent(event, result, cookie);
  }

 private:
  std::atomic<bool>* inside;
  std::atomic<bool>* finished;
  std::atomic<bool> slowed{false};
};

TEST(ClientConnectionTest, DestroyingAConnectionWaitsForItsRunningHandler) {
  std::atomic<bool> finished{false}, inside{false}, connected{false}, done{false};
  // The byte goes out once the connect has returned: the connect's own idle
  // passes would otherwise read it first, and no handler would ever run.
  ScriptedPeer peer([&](int fd) {
    WaitUntil([&] { return connected.load(); });
    SendAll(fd, "x");
    WaitUntil([&] { return done.load(); });
  });
  // The client keeps pointers to both flags and writes one as its handler ends, so they are
  // declared before it.
  auto client = std::make_unique<SlowClient>(&inside, &finished);
  ASSERT_EQ(client->ConnectToServer(peer.port, kLoopback), 0);
  connected = true;
  // Without a handler known to be inside, the destructor would have nothing to wait for.
  ASSERT_TRUE(WaitUntil([&] { return inside.load(); }));
  // Has to block for the rest of the handler's 2.5 seconds.
  client.reset();
  EXPECT_TRUE(finished) << "the object outlived its handler";
  done = true;
}

}  // namespace client_connection_test
