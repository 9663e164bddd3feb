// A listener with its pool of sessions on loopback, against the program's
// own client, plain sockets of the test and curl.

#include "comms/ServerConnection.h"

#include <cstdio>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "comms/ServerSessionConnection.h"
#include "tests/comms/ConnectionPeers.h"

namespace server_connection_test {

using namespace connpeers;

// Drives a listener and its sessions through real sockets. An Owner thread repeats
// BackgroundProcess, which moves listener and sessions from state to state, while the test's
// thread connects, sends part or all of a request and watches the states, the input sizes and the
// log. A session answers with this fixed text once its request has a line end, and is then
// re-created to take another call. Tests start the listener, wait until it is bound with its
// sessions open, and only then connect.
const std::string kAnswer = "HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nhello";

class TestSession : public ServerSessionConnection {
 public:
  explicit TestSession(LogLines* log) : log(log) {}
  // Shut down here, while the object is still a TestSession, so that lines logged on the way reach
  // this class's override. From the base destructor they would not.
  ~TestSession() override { Shutdown(); }
  void StartProcessingData() override {
    // Raised once for each request found complete, so it shows both which session served a call
    // and that an unfinished request started nothing.
    ++calls;
    QueueOutData(kAnswer.data(), kAnswer.size());
  }
  void LogMessageCore(const char* line) override { log->Add(line); }
  std::atomic<int> calls{0};

 private:
  LogLines* log;
};

class TestListener : public ServerConnection {
 public:
  explicit TestListener(unsigned short port) : ServerConnection(port) {}
  ServerSessionConnection* MakeServerConnection() override { return new TestSession(&log); }
  void LogMessageCore(const char* line) override { log.Add(line); }
  // Sessions are numbered from 1. The cast holds because MakeServerConnection makes nothing but
  // TestSession objects.
  TestSession* At(long n) { return static_cast<TestSession*>(Session(n)); }
  LogLines log;
};

// A listener on an ephemeral loopback port whose owner thread runs its
// passes until the test ends.
class ListenerTest : public ::testing::Test {
 protected:
  void SetUp() override { plat::SetListenOnLoopback(true); }
  void TearDown() override {
    // The owner's thread uses the listener in its loop, so it has to be joined before the listener
    // is destroyed.
    StopOwner();
    listener.reset();
    plat::SetListenOnLoopback(false);
  }
  void Start(long sessions, unsigned short port = 0) {
    listener = std::make_unique<TestListener>(port);
    // Set before the thread starts, so the first pass already finds the wanted number of sessions.
    listener->SetConnectionCount(sessions);
    owner = std::make_unique<Owner>([this] {
      while (!stop) {
        listener->BackgroundProcess();
        ++passes;
      }
    });
  }
  // Waits for the listener to be bound and for each session to be back in the open state. It also
  // serves after a call, as the sign that the session used has been re-created.
  void WaitBound() {
    ASSERT_TRUE(WaitUntil([&] {
      if (listener->conState != CON_BOUND) return false;
      for (long n = 1; n <= listener->SessionCount(); ++n)
        if (listener->Session(n)->conState != CON_OPEN) return false;
      return true;
    }));
  }
  // May run twice, once from a test and again from TearDown; the second time there is no owner
  // left to join.
  void StopOwner() {
    stop = true;
    if (owner) owner->Join();
    owner.reset();
  }
  // The first pass counted may have been under way already, so a count of 3 promises two passes
  // that began after the call.
  void WaitPasses(long count) {
    const long from = passes;
    ASSERT_TRUE(WaitUntil([&] { return passes >= from + count; }));
  }
  unsigned short Port() { return listener->LocalPort(); }

  std::unique_ptr<TestListener> listener;
  std::unique_ptr<Owner> owner;
  std::atomic<bool> stop{false};
  std::atomic<long> passes{0};
};

TEST_F(ListenerTest, TheProgramsOwnClientGetsItsAnswer) {
  Start(2);
  WaitBound();
  EXPECT_TRUE(WaitUntil([&] { return listener->log.Has("Local IP address = 127.0.0.1, port = " + std::to_string(Port())); }));
  EXPECT_FALSE(listener->log.Has("Starting listener")) << "the lines of a listener being made reach the base log, which keeps none";
  TestClient client(false);
  // The last five bytes of the answer serve as its end mark, so the response data is the whole
  // answer and no line is left over.
  client.terminator = "hello";
  ASSERT_EQ(client.ConnectToServer(Port(), kLoopback), 0);
  const std::string request = "GET / HTTP/1.0\r\n\r\n";
  ASSERT_EQ(client.SendData(request.data(), request.size()), 0);
  EXPECT_EQ(StdString(client.GetResponseData()), kAnswer);
  EXPECT_EQ(StdString(client.GetResponseLine()), "");
}

TEST_F(ListenerTest, CallsGoToTheIdleSessionUsedLongestAgo) {
  Start(3);
  WaitBound();
  for (int call = 1; call <= 2; ++call) {
    const int fd = ConnectSocket(Port());
    ASSERT_GE(fd, 0);
    SendAll(fd, "GET /\r\n");
    EXPECT_EQ(ReadUntilClosed(fd), kAnswer);
    close(fd);
    // Session 1 must be idle again before the second call. Otherwise session 2 would get that call
    // merely for being free, and the order of use would not be tested.
    WaitBound();
  }
  EXPECT_EQ(listener->At(1)->calls, 1);
  EXPECT_EQ(listener->At(2)->calls, 1);
  EXPECT_EQ(listener->At(3)->calls, 0);
}

TEST_F(ListenerTest, ACallThatFindsEverySessionBusyWaitsForTheFirstToComeFree) {
  Start(2);
  WaitBound();
  int first = ConnectSocket(Port()), second = ConnectSocket(Port());
  // Without CR LF the request stays unfinished, which keeps the session busy for as long as the
  // test needs.
  SendAll(first, "GET /");
  SendAll(second, "GET /");
  ASSERT_TRUE(WaitUntil([&] { return listener->At(1)->conState == CON_CONNECTED && listener->At(2)->conState == CON_CONNECTED; }));
  const int third = ConnectSocket(Port());
  ASSERT_TRUE(WaitUntil([&] { return listener->QueuedCalls() == 1; }));
  // The waiting caller sends a complete request, so only the lack of a free session can hold back
  // its answer.
  SendAll(third, "GET /\r\n");
  WaitPasses(3);
  EXPECT_EQ(listener->QueuedCalls(), 1) << "nothing is served while both sessions are busy";
  SendAll(first, "\r\n");
  EXPECT_EQ(ReadUntilClosed(first), kAnswer);
  close(first);
  EXPECT_EQ(ReadUntilClosed(third), kAnswer) << "served once the first session was re-created";
  EXPECT_EQ(listener->QueuedCalls(), 0);
  // Session 1 served the first and the third call; session 2 still waits for the rest of its
  // request.
  EXPECT_EQ(listener->At(1)->calls, 2);
  EXPECT_EQ(listener->At(2)->calls, 0);
  close(second);
  close(third);
}

TEST_F(ListenerTest, FiveCurlsAtOnceAgainstTwoSessionsEachGetTheBody) {
  Start(2);
  WaitBound();
  // Error output joins the body, so if curl cannot run, the shell's complaint appears in the
  // failed comparison. The time limit stops a call that is never answered.
  const std::string command = "curl -s --max-time 30 http://127.0.0.1:" + std::to_string(Port()) + "/ 2>&1";
  // Sized before the threads start, as each of them keeps a reference to its own element.
  std::vector<std::string> bodies(5);
  std::vector<std::thread> curls;
  for (auto& body : bodies)
    curls.emplace_back([&command, &body] {
      if (FILE* out = popen(command.c_str(), "r")) {
        char buffer[256];
        std::size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, out)) > 0) body.append(buffer, n);
        pclose(out);
      }
    });
  for (auto& t : curls) t.join();
  for (const std::string& body : bodies) EXPECT_EQ(body, "hello");
  EXPECT_EQ(listener->At(1)->calls + listener->At(2)->calls, 5);
}

TEST_F(ListenerTest, ARequestSplitOverSeveralSendsCompletesAtItsLineEnd) {
  Start(1);
  WaitBound();
  const int fd = ConnectSocket(Port());
  std::string sent;
  // The pieces bring the input to 2, 10 and 25 bytes. The last one ends in a lone CR, which must
  // not count as the end of the line.
  for (const char* piece : {"GE", "T /index", ".html HTTP/1.0\r"}) {
    SendAll(fd, piece);
    sent += piece;
    // Waiting for each piece to arrive keeps two of them from being read as one.
    ASSERT_TRUE(WaitUntil([&] { return listener->At(1)->GetInDataSize() == long(sent.size()); }));
    WaitPasses(2);
    EXPECT_EQ(listener->At(1)->calls, 0) << "no CR LF yet after " << sent.size() << " bytes";
  }
  SendAll(fd, "\n");
  EXPECT_EQ(ReadUntilClosed(fd), kAnswer);
  close(fd);
}

TEST_F(ListenerTest, ARequestWithoutALineEndIsCutOffAt64KiB) {
  Start(1);
  WaitBound();
  const int fd = ConnectSocket(Port());
  bool reset = false;
  // 70 KiB is 71,680 bytes, past the limit of 65,536, and none of them ends a line.
  SendAll(fd, std::string(70 * 1024, 'a'));
  ReadUntilClosed(fd, std::string::npos, &reset);
  EXPECT_TRUE(reset);
  close(fd);
  EXPECT_TRUE(listener->log.Has("Request too long"));
  WaitBound();
  EXPECT_EQ(listener->At(1)->calls, 0);
  // The re-created session must start with no input left from the request that was cut off.
  EXPECT_EQ(listener->At(1)->GetInDataSize(), 0);
  // And the re-created session serves the next call.
  const int next = ConnectSocket(Port());
  SendAll(next, "GET /\r\n");
  EXPECT_EQ(ReadUntilClosed(next), kAnswer);
  close(next);
}

TEST_F(ListenerTest, APeersResetSendsTheSessionBackToBeRecreated) {
  Start(1);
  WaitBound();
  const int fd = ConnectSocket(Port());
  SendAll(fd, "GET");
  ASSERT_TRUE(WaitUntil([&] { return listener->At(1)->GetInDataSize() == 3; }));
  // Lingering for zero seconds makes close send a reset instead of an orderly end.
  linger l{1, 0};
  setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
  close(fd);
  ASSERT_TRUE(WaitUntil([&] { return listener->log.Has("Transaction cancelled " + std::to_string(listener->At(1)->Identity())); }));
  WaitBound();
}

TEST_F(ListenerTest, DestroyingTheListenerResetsItsBusySessionsClients) {
  Start(2);
  WaitBound();
  int a = ConnectSocket(Port()), b = ConnectSocket(Port());
  SendAll(a, "GET");
  SendAll(b, "GET");
  // Once three bytes have arrived at each session, both are known to be busy, so destroying the
  // listener has two live connections to reset.
  ASSERT_TRUE(WaitUntil([&] { return listener->At(1)->GetInDataSize() == 3 && listener->At(2)->GetInDataSize() == 3; }));
  StopOwner();
  listener.reset();
  for (int fd : {a, b}) {
    bool reset = false;
    ReadUntilClosed(fd, std::string::npos, &reset);
    EXPECT_TRUE(reset);
    close(fd);
  }
}

TEST_F(ListenerTest, AListenerWhosePortIsTakenIsReopenedOnceItIsFree) {
  unsigned short port = 0;
  const int holder = ListenSocket(1, &port);
  // Asks for the very port the holder keeps, so the bind fails until that socket is closed; the
  // repeated passes then try again.
  Start(1, port);
  ASSERT_TRUE(WaitUntil([&] { return listener->log.Has("Error in Bind -3247 Address/port already in use"); }));
  close(holder);
  WaitBound();
  EXPECT_EQ(Port(), port);
}

TEST_F(ListenerTest, AnAcceptThatDoesNotCompleteIsGivenUpAfter300Ticks) {
  ManualClock clock;
  Start(1);
  WaitBound();
  // The listen succeeds, the accept is left pending.
  plat::FailNextCall(listener->GetEndpoint(), plat::kNetLookErr, 1);
  const int fd = ConnectSocket(Port());
  ASSERT_TRUE(WaitUntil([&] { return listener->At(1)->conState == CON_ACCEPTING; }));
  WaitPasses(3);
  // At exactly 300 ticks the session is still accepting. One tick more gives the call up and puts
  // the session back to open.
  plat::AdvanceTicks(300);
  WaitPasses(3);
  EXPECT_EQ(listener->At(1)->conState, CON_ACCEPTING);
  plat::AdvanceTicks(1);
  ASSERT_TRUE(WaitUntil([&] { return listener->log.Has("Failed accept " + std::to_string(listener->At(1)->Identity())); }));
  EXPECT_EQ(listener->At(1)->conState, CON_OPEN);
  close(fd);
}

}  // namespace server_connection_test
