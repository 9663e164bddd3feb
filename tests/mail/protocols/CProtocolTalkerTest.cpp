// The line-protocol engine against scripted loopback peers: the host text,
// the log, the response tables, secrets, hostile replies and errors raised
// on another thread.

#include <atomic>
#include <cstring>
#include <functional>
#include <thread>

#include "MailProtocolFixture.h"
#include "mail/protocols/ProtocolTexts.h"
#include "platform/clock/Ticks.h"

namespace mailtest {
namespace {

// A talker with the reading interface stubbed, so the reader's own helpers
// can be reached.
class TestReader : public CEMailReader {
 public:
  // The host is a placeholder that is not connected to: the tests use this reader for its helpers
  // and for the buffer state of its connection.
  TestReader() : CEMailReader("mail.example.test", 110, nullptr) {}
  void Init() override {}
  long GetMessageCount() override { return 0; }
  void GetMessage(long, CString&) override {}
  void GetMessageID(long, CString&) override {}
  void DeleteMessage(long) override {}
  long GetReceivedDataSize() override { return 0; }
  void Quit() override {}
};

// Each row leads from a reply code to a message list and an index in it, so "550" gives text 10 of
// list 4100. A refused code without a row, such as 599, gets a text of list 4120 instead.
const ProtErrorMap kErrors[] = {{"502", 4100, 7}, {"550", 4100, 10}, gEndErrorRec};
const ProtActionMap kAcceptOK[] = {{"+OK", kProtAccept, 0, 0}, gEndActionRec};
// The row with a null code catches whatever the rows above it did not match, so it belongs last,
// just before the end record.
const ProtActionMap kStopOtherwise[] = {{"250", kProtAccept, 0, 0}, {nullptr, kProtStop, 0, 0}, gEndActionRec};
const ProtActionMap kWarnOtherwise[] = {{"250", kProtAccept, 0, 0}, {nullptr, kProtWarn, 0, 0}, gEndActionRec};
// With no null row, a reply that matches nothing stops the dialogue with text 8 of list 4120, as
// the "421 closing" case below shows.
const ProtActionMap kOnly250[] = {{"250", kProtAccept, 0, 0}, gEndActionRec};
const ProtActionMap kOnly220[] = {{"220", kProtAccept, 0, 0}, gEndActionRec};
const ProtActionMap kAcceptAll[] = {{nullptr, kProtAccept, 0, 0}, gEndActionRec};

// Greets, then answers each command line with the next reply; records the
// lines it was sent.
struct LinePeer {
  explicit LinePeer(std::string greet, std::vector<std::string> replies = {})
      : peer([this, greet = std::move(greet), replies = std::move(replies)](int fd) {
          SendAll(fd, greet);
          for (const std::string& reply : replies) {
            // One command is read before each reply goes out, so replies pair with commands by
            // position. A scripted reply of "" takes the command, leaves it unanswered and keeps
            // the connection open.
            const std::string line = ReadLine(fd);
            {
              std::lock_guard lock(m);
              // Recorded before the reply is sent, so a client that has its answer can count on
              // finding its command in Received(). The emptiness check comes later, so a client
              // closing early leaves an empty entry here, unlike in the loop below.
              received.push_back(line);
            }
            if (line.empty()) return;
            SendAll(fd, reply);
          }
          // Whatever else comes, until the client closes.
          for (std::string line; !(line = ReadLine(fd, 2s)).empty();) {
            std::lock_guard lock(m);
            received.push_back(line);
          }
        }) {}
  // Hands out a copy made under the lock, because the peer may still be adding lines while a test
  // looks at them.
  std::vector<std::string> Received() {
    std::lock_guard lock(m);
    return received;
  }
  std::mutex m;
  std::vector<std::string> received;
  // Must stay the last member: its script uses m and received through this, and members are built
  // in the order they are declared and destroyed in reverse.
  ScriptedPeer peer;
};

// The text after the colon counts as a port when it reads as a number other than zero. Otherwise
// the whole text, colon included, stays the host and the constructor's port stands: ":1110" gives
// 1110, while ":0" and ":x" leave 25.
TEST_F(MailProtocolTest, AHostTextCarriesItsOwnPortUnlessThatPortReadsAsZero) {
  struct Case {
    const char* text;
    const char* host;
    unsigned short port;
  } cases[] = {
      {"mail.example.test:1110", "mail.example.test", 1110},
      {"mail.example.test:0", "mail.example.test:0", 25},
      {"mail.example.test", "mail.example.test", 25},
      {"mail.example.test:x", "mail.example.test:x", 25},
  };
  for (const Case& c : cases) {
    CEMailProtocol talker(c.text, 25, nullptr);
    EXPECT_STREQ(talker.GetHost(), c.host) << c.text;
    EXPECT_EQ(talker.GetPort(), c.port) << c.text;
  }
}

TEST_F(MailProtocolTest, ADialogueIsLoggedLineByLineWithItsPrefixes) {
  LinePeer server("+OK ready\r\n", {"+OK fine\r\n"});
  CEMailProtocol talker(Host(server.peer.port).c_str(), 110, nullptr);
  talker.SetSecurity(ProtSecurity::kPlainAllowed);
  EXPECT_STREQ(talker.Connect(kAcceptOK), "+OK ready");
  CString reply;
  talker.SendCommandGetResult("NOOP", nullptr, kAcceptOK, reply, false);
  EXPECT_STREQ(reply, "+OK fine");
  // Each entry ends in a bare carriage return, without the reply's own CRLF. "I: " marks notes,
  // "S: " what was sent and "R: " what was received. The port shown is the one from the host text,
  // not the 110 passed beside it.
  const std::string expected = "I: Connecting to 127.0.0.1, port " + std::to_string(server.peer.port) +
                               "\rI: (Connected)\rR: +OK ready\rS: NOOP\rR: +OK fine\r";
  EXPECT_EQ(std::string(talker.GetLog()), expected);
  EXPECT_EQ(queue.Count(), 0u);
}

TEST_F(MailProtocolTest, EachReplyIsAcceptedWarnedOfOrStopsTheDialogueAsItsTableSays) {
  struct Case {
    const char* reply;
    const ProtActionMap* table;
    short failure;      // 0: the dialogue goes on
    short list, index;  // the message, shown or logged
  } cases[] = {
      {"550 no such user", kStopOtherwise, 1, 4100, 10},
      {"502 not implemented", kWarnOtherwise, 0, 4100, 7},
      {"599 odd", kStopOtherwise, 1, 4120, 3},
      {"421 closing", kOnly250, 1, 4120, 8},
      {"250 fine", kOnly250, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    // A queue for each case lets the checks below expect exactly one error or none, whatever the
    // cases before it raised.
    RecordingQueue cases_queue;
    SetThreadErrorQueue(&cases_queue);
    LinePeer server("220 hi\r\n", {std::string(c.reply) + "\r\n"});
    CEMailProtocol talker(Host(server.peer.port).c_str(), 25, kErrors);
    talker.SetSecurity(ProtSecurity::kPlainAllowed);
    talker.Connect(kOnly220);
    const short failure = FailureOf([&] { talker.SendCommand("RCPT TO:", "<a@b.test>", c.table, false); });
    EXPECT_EQ(failure, c.failure);
    const std::string log(talker.GetLog());
    // The message is the listed text, a carriage return and the server's reply. For "550 no such
    // user" that is text 10 of list 4100 followed by the reply; an accepted reply has no message.
    const std::string message = c.list ? Text(c.list, c.index) + "\r" + c.reply : "";
    if (c.list) {
      EXPECT_NE(log.find("I: " + message + "\r"), std::string::npos) << log;
    }
    // Stopping and warning both log the message, but only stopping queues an error and closes the
    // connection. After the 502 of the warning table the queue is empty and the talker still
    // connected.
    if (c.failure) {
      ASSERT_EQ(cases_queue.Count(), 1u);
      auto* error = dynamic_cast<CEMailProtocolResponseError*>(cases_queue.At(0));
      ASSERT_NE(error, nullptr);
      EXPECT_EQ(error->GetMessage(), message);
      // The details come from a template: ^0 becomes the command with its argument, just as it
      // went out, and ^1 the reply.
      std::string details = Text(4120, 4);
      details.replace(details.find("^0"), 2, "RCPT TO:<a@b.test>");
      details.replace(details.find("^1"), 2, c.reply);
      EXPECT_EQ(error->GetDetails(), details);
      EXPECT_EQ(error->GetLog(), log);
      EXPECT_FALSE(talker.IsConnected());
    } else {
      EXPECT_EQ(cases_queue.Count(), 0u);
      EXPECT_TRUE(talker.IsConnected());
    }
    // The local queue dies at the end of this pass, so the thread has to be pointed back to the
    // fixture's queue first.
    SetThreadErrorQueue(&queue);
  }
}

TEST_F(MailProtocolTest, ASecretArgumentGoesOutWholeButIsLoggedAsStars) {
  LinePeer server("+OK\r\n", {"+OK\r\n"});
  CEMailProtocol talker(Host(server.peer.port).c_str(), 110, nullptr);
  talker.SetSecurity(ProtSecurity::kPlainAllowed);
  talker.Connect(kAcceptOK);
  talker.SendCommand("PASS ", "s3cret", kAcceptOK, true);
  const std::string log(talker.GetLog());
  // Five stars stand for a secret of six characters, so the log does not give away its length
  // either.
  EXPECT_NE(log.find("S: PASS *****\r"), std::string::npos) << log;
  EXPECT_EQ(log.find("s3cret"), std::string::npos) << log;
  ASSERT_FALSE(server.Received().empty());
  EXPECT_EQ(server.Received()[0], "PASS s3cret");
}

// Both refusals come before any byte of the command is sent. A line break is refused as CRLF, LF
// or CR alone, since the server could read what follows as a command of its own; a secret is
// refused under kStartTLS while the connection has no TLS.
TEST_F(MailProtocolTest, NothingIsSentThatWouldBreakACommandOrBareASecret) {
  struct Case {
    ProtSecurity security;
    const char* argument;
    bool secret;
    short index;
  } cases[] = {
      {ProtSecurity::kPlainAllowed, "<a@b.test>\r\nDATA", false, kProtLineBreakInCommand},
      {ProtSecurity::kPlainAllowed, "<a@b.test>\nDATA", false, kProtLineBreakInCommand},
      {ProtSecurity::kPlainAllowed, "s3cret\rX", true, kProtLineBreakInCommand},
      {ProtSecurity::kStartTLS, "s3cret", true, kProtNoTLS},
  };
  for (const Case& c : cases) {
    RecordingQueue cases_queue;
    SetThreadErrorQueue(&cases_queue);
    LinePeer server("+OK\r\n");
    {
      // The inner scope destroys the talker before the wait below, so the client's end is closed
      // by then and the peer can finish.
      CEMailProtocol talker(Host(server.peer.port).c_str(), 110, nullptr);
      talker.SetSecurity(c.security);
      talker.Connect(kAcceptOK);
      EXPECT_EQ(FailureOf([&] { talker.SendCommand("PASS ", c.argument, kAcceptOK, c.secret); }), 1);
      ASSERT_EQ(cases_queue.Count(), 1u);
      std::string expected = Text(4120, c.index);
      // The host is filled in only where the text holds the ^0 mark, so the same comparison serves
      // both messages.
      if (const auto at = expected.find("^0"); at != std::string::npos) expected.replace(at, 2, "127.0.0.1");
      EXPECT_EQ(cases_queue.At(0)->GetMessage(), expected);
      EXPECT_EQ(std::string(talker.GetLog()).find("s3cret"), std::string::npos);
    }
    // An empty list proves nothing while the peer is still reading. Once it has finished serving,
    // a line that did go out would have been recorded.
    ASSERT_TRUE(connpeers::WaitUntil([&] { return server.peer.served == 1; }));
    EXPECT_TRUE(server.Received().empty());
    SetThreadErrorQueue(&queue);
  }
}

TEST_F(MailProtocolTest, AGreetingLoopEndsWhenTheServerClosesBeforeAnyLine) {
  ScriptedPeer server([](int) {});
  CEMailProtocol talker(Host(server.port).c_str(), 110, nullptr);
  talker.SetSecurity(ProtSecurity::kPlainAllowed);
  CString greeting;
  // A missing greeting is not judged as an unwanted one: the table has no row for an empty reply,
  // yet Connect returns normally with an empty string.
  EXPECT_EQ(FailureOf([&] { greeting = talker.Connect(kAcceptOK); }), 0);
  EXPECT_TRUE(greeting.IsEmpty());
}

TEST_F(MailProtocolTest, AReplyLineFarLongerThanAnyServerSendsEndsTheDialogue) {
  LinePeer server(std::string(kProtMaxReplyLine + 10, 'x') + "\r\n");
  CEMailProtocol talker(Host(server.peer.port).c_str(), 110, nullptr);
  talker.SetSecurity(ProtSecurity::kPlainAllowed);
  EXPECT_EQ(FailureOf([&] { talker.Connect(kAcceptOK); }), 1);
  ASSERT_EQ(queue.Count(), 1u);
  // A line of x's would fail kAcceptOK in any case, so it is the text, not the failure, that shows
  // the length ended the dialogue.
  EXPECT_EQ(queue.At(0)->GetMessage(), Text(4120, kProtReplyTooLong));
}

TEST_F(MailProtocolTest, ATransportErrorFromAnotherThreadIsShownOnceAndRaisedAtEveryLaterCheck) {
  LinePeer server("+OK\r\n");
  CEMailProtocol talker(Host(server.peer.port).c_str(), 110, nullptr);
  talker.SetSecurity(ProtSecurity::kPlainAllowed);
  talker.Connect(kAcceptOK);
  // An exception leaving a thread's function ends the program, so CheckError may not raise here.
  // It queues the message and keeps the error for the talker's own thread to raise.
  std::thread notifier([&] { talker.GetConnection().CheckError(-3260, "Error in Rcv"); });
  // Joined before the queue is looked at, so the count below cannot race with the error being
  // added.
  notifier.join();
  ASSERT_EQ(queue.Count(), 1u);
  EXPECT_NE(queue.At(0)->GetMessage().find("Error in Rcv"), std::string::npos);
  // The kept error is not used up by being raised: this check, the next one and the command after
  // them all fail with 1, while the queue stays at the one message already shown.
  EXPECT_EQ(FailureOf([&] { talker.CheckErrorQueue(); }), 1);
  EXPECT_FALSE(talker.IsConnected());
  EXPECT_EQ(FailureOf([&] { talker.CheckErrorQueue(); }), 1);
  EXPECT_EQ(FailureOf([&] { talker.SendCommand("NOOP", nullptr, kAcceptOK, false); }), 1);
  EXPECT_EQ(queue.Count(), 1u);
}

// With an end line set, the last line must equal it and have its own line end: ".\r\n" and ".\n"
// do, ".x\r\n" and a "." still lacking its line end do not. With a count set, the bytes decide, so
// 9 of 10 is too few. With neither, the data is complete once it ends in a line end.
TEST_F(MailProtocolTest, InputIsCompleteAtItsEndLineOrCount) {
  struct Case {
    const char* endLine;
    long count;
    std::string data;
    bool complete;
  } cases[] = {
      {".", -1, "a\r\n.\r\n", true},
      {".", -1, "a\r\n.x\r\n", false},
      {".", -1, "a\r\n.", false},
      {".", -1, ".\n", true},
      {".", -1, "a\r\n\r\n", false},
      {"", 10, "123456789", false},
      {"", 10, "1234567890", true},
      {"", -1, "abc", false},
      {"", -1, "abc\n", true},
      {"", -1, "", false},
  };
  for (const Case& c : cases) {
    TestReader reader;
    CProtocolConnection& connection = reader.GetConnection();
    connection.endLine = c.endLine;
    connection.expectedCount = c.count;
    if (!c.data.empty()) connection.AppendInData(c.data.data(), long(c.data.size()));
    EXPECT_EQ(bool(connection.CheckDataComplete()), c.complete) << c.endLine << " " << c.count << " " << c.data;
    // With selfRead set, the same buffer no longer counts as complete, even in the cases that were
    // complete a moment ago.
    connection.selfRead = true;
    EXPECT_FALSE(connection.CheckDataComplete());
  }
}

TEST_F(MailProtocolTest, DataIsReadToItsEndLineAcrossPackets) {
  ScriptedPeer server([](int fd) {
    SendAll(fd, "+OK\r\n");
    ReadLine(fd);
    SendAll(fd, "+OK 20 octets follow\r\nline one\r\n");
    // The pause lets the first part arrive by itself, so the talker has to keep waiting over a gap
    // with whole lines but no end line.
    std::this_thread::sleep_for(50ms);
    SendAll(fd, "..two\r\n.\r\n");
    // Holds the connection open, so that the read is ended by the "." line and not by the server
    // closing.
    ReadLine(fd, 5s);
  });
  TestReader reader;
  CEMailProtocol talker(Host(server.port).c_str(), 110, nullptr);
  talker.SetSecurity(ProtSecurity::kPlainAllowed);
  talker.Connect(kAcceptOK);
  talker.SendCommand("RETR 1", nullptr, kAcceptOK, false);
  CString text;
  talker.GetConnection().ReceiveDataUntilLine(".", text);
  // The text comes back as it was sent, with the end line and the doubled dots still in it;
  // dropping the dots is a separate step for the caller.
  EXPECT_STREQ(text, "line one\r\n..two\r\n.\r\n");
  std::string copy(text);
  reader.DropDoubleDots(copy.data());
  EXPECT_STREQ(copy.c_str(), "line one\r\n.two\r\n.\r\n");
}

TEST_F(MailProtocolTest, TheReaderUnstuffsEveryLineAndReadsTheAnnouncedSize) {
  struct Dots {
    std::string in, out;
  } dots[] = {
      {"..a\r\n..b\r\n.c\r\n", ".a\r\n.b\r\n.c\r\n"},
      {"a\n..\nb", "a\n.\nb"},
      {"", ""},
      {"..", "."},
  };
  TestReader reader;
  // Taken by value because DropDoubleDots edits the characters in place. The string keeps its old
  // size, so the comparison goes by the terminating zero: ".." becomes "." while size() is still
  // 2.
  for (Dots d : dots) {
    reader.DropDoubleDots(d.in.data());
    EXPECT_STREQ(d.in.c_str(), d.out.c_str());
  }
  struct Size {
    const char* reply;
    bool found;
    long size;
  } sizes[] = {
      {"+OK 1234 octets follow", true, 1234},
      {"+OK 1234 octets", false, 0},
      {"+OK 77 OCTETS FOLLOW\r\nmore", true, 77},
      {" octets follow", false, 0},
  };
  for (const Size& s : sizes) {
    // Starts from a value that is neither zero nor one of the sizes, so the failing cases show
    // that the size is reset to 0 and not left alone.
    reader.expectedSize = 5;
    // A number must stand before "octets follow", in capitals or not. "+OK 1234 octets" lacks the
    // second word and " octets follow" the number, so neither gives a size.
    EXPECT_EQ(bool(reader.CalcMessageSize(s.reply)), s.found) << s.reply;
    EXPECT_EQ(reader.expectedSize.load(), s.size) << s.reply;
  }
}

// The notifier's read can race this side's close (an abort, or POP3's
// second connection) and fail on the closed endpoint: no error of the
// server's, and the user hears of an ended dialogue once.
TEST_F(MailProtocolTest, AReadFailingOnTheConnectionThisSideClosedIsNoError) {
  // The script has to serve the three connections made below, and stays reading so that it is the
  // client that closes each one.
  ScriptedPeer server([](int fd) {
    SendAll(fd, "+OK ready\r\n");
    ReadLine(fd, 5s);
  });
  CEMailProtocol talker(Host(server.port).c_str(), 110, nullptr);
  talker.SetSecurity(ProtSecurity::kPlainAllowed);
  talker.Connect(kAcceptOK);
  // Stopping the dialogue queues its one message and closes the connection, which sets the scene
  // for the late read error that follows.
  EXPECT_EQ(FailureOf([&] { talker.StopDialogue(kProtUnwantedReply, nullptr); }), 1);
  ASSERT_EQ(queue.Count(), 1u);
  EXPECT_FALSE(talker.GetConnection().CheckError(-3155, "Error in Rcv"));
  EXPECT_EQ(queue.Count(), 1u) << "told once";
  talker.Connect(kAcceptOK);
  talker.Disconnect();
  EXPECT_FALSE(talker.GetConnection().CheckError(-3155, "Error in Rcv"));
  EXPECT_EQ(queue.Count(), 1u) << "a deliberate close";
  // A new connection's errors are told again.
  talker.Connect(kAcceptOK);
  // The connection is open this time, so the same code that was ignored twice is queued and raised
  // on the calling thread.
  EXPECT_EQ(FailureOf([&] { talker.GetConnection().CheckError(-3155, "Error in Rcv"); }), 1);
  EXPECT_EQ(queue.Count(), 2u);
}

// The time-outs run on the test clock, which moves only when a test moves it.
TEST_F(MailProtocolTest, CheckTimeoutFailsWith62OnlyOnceMoreThan7200TicksHavePassed) {
  connpeers::ManualClock clock;
  CEMailProtocol talker("mail.example.test", 25, nullptr);
  talker.ResetTimeout();
  // Exactly the limit still passes and is returned as the time gone by; one tick more, 7201, is
  // the first value that fails.
  plat::AdvanceTicks(7200);
  unsigned long ticks = 0;
  EXPECT_EQ(FailureOf([&] { ticks = talker.CheckTimeout(); }), 0);
  EXPECT_EQ(ticks, 7200u);
  plat::AdvanceTicks(1);
  EXPECT_EQ(FailureOf([&] { talker.CheckTimeout(); }), kProtFailTimedOut);
  talker.ResetTimeout();
  EXPECT_EQ(FailureOf([&] { ticks = talker.CheckTimeout(); }), 0);
  EXPECT_EQ(ticks, 0u);
}

// Moves the test clock two minutes on, again and again, once `ready`
// holds, until the dialogue is over: the talker's waits then see no sign
// of life for longer than their limit.
class ClockMover {
 public:
  // The first loop leaves the clock alone until the wait under test has been reached, or an
  // earlier step would time out instead. It also watches stop, so the destructor can end a mover
  // whose condition was never met.
  explicit ClockMover(std::function<bool()> ready)
      : thread([this, ready = std::move(ready)] {
          while (!stop && !ready()) std::this_thread::sleep_for(1ms);
          while (!stop) {
            // One move is not enough: a wait that starts its count just after it would see no time
            // pass. Each move exceeds the limit by itself, so the next one ends such a wait.
            plat::AdvanceTicks(kProtTimeoutTicks + 1);
            std::this_thread::sleep_for(5ms);
          }
        }) {}
  ~ClockMover() {
    stop = true;
    thread.join();
  }

 private:
  // Declared before the thread, which reads it as soon as it runs.
  std::atomic<bool> stop{false};
  std::thread thread;
};

// An SMTP-like talker whose "220-" lines say more of the greeting follows,
// counting the replies it has begun to wait for.
struct ContinuedTalker : CEMailProtocol {
  using CEMailProtocol::CEMailProtocol;
  // The length is checked first, so that line[3] is not read past the end of a shorter line.
  // "220-first line" goes on, "220 ready" does not.
  bool IsContinuation(const char* line) override { return std::strlen(line) > 3 && line[3] == '-'; }
  void GetCommandResponse(CString& result) override {
    // Counted before the base call, which may block: the clock's thread has to see that a wait is
    // beginning, not that it is over.
    ++replyWaits;
    CEMailProtocol::GetCommandResponse(result);
  }
  std::atomic<int> replyWaits{0};
};

TEST_F(MailProtocolTest, AServerFallingSilentMidReplyTimesOutAsATimeOutOfThatStep) {
  connpeers::ManualClock clock;
  const std::string expected =
      protocol_texts::FillParams(Text(kProtocolMessagesList, kProtTimedOut), {"GetResponse"});
  struct Case {
    const char* name;
    const char* greeting;  // the rest never comes
    bool command;          // a command is sent and never answered
  } cases[] = {
      {"a greeting never ended", "220-first line\r\n", false},
      {"a command never answered", "220 ready\r\n", true},
  };
  for (const Case& c : cases) {
    RecordingQueue cases_queue;
    SetThreadErrorQueue(&cases_queue);
    LinePeer server(c.greeting, c.command ? std::vector<std::string>{""} : std::vector<std::string>{});
    ContinuedTalker talker(Host(server.peer.port).c_str(), 25, nullptr);
    short failure = 0;
    {
      // Lives just for this block, so its thread has ended and the clock stands still before the
      // checks. For the command case both conditions matter: a second wait begun and the command
      // received, so the time-out falls on NOOP's reply and not on the greeting.
      ClockMover mover([&] {
        // The command's reply is waited for once the greeting's has come.
        return c.command ? talker.replyWaits >= 2 && !server.Received().empty()
                         : std::string(talker.GetLog()).find("R: 220-first line") != std::string::npos;
      });
      failure = FailureOf([&] {
        talker.Connect(kAcceptAll);
        if (c.command) talker.SendCommand("NOOP", nullptr, kOnly250, false);
      });
    }
    // The caller sees 1, not the kProtFailTimedOut that CheckTimeout gives when called directly:
    // by now the time-out is a queued error that ended the dialogue.
    EXPECT_EQ(failure, 1) << c.name;
    ASSERT_EQ(cases_queue.Count(), 1u) << c.name;
    // Tests for a prefix: rfind from position 0 can match only at the start, and the message may
    // go on after the expected text.
    EXPECT_EQ(cases_queue.At(0)->GetMessage().rfind(expected, 0), 0u) << cases_queue.At(0)->GetMessage();
    const std::string log(talker.GetLog());
    EXPECT_NE(log.find("E: " + expected), std::string::npos) << log;
    EXPECT_FALSE(talker.IsConnected()) << c.name;
    if (c.command) {
      EXPECT_EQ(server.Received(), std::vector<std::string>{"NOOP"});
    }
    SetThreadErrorQueue(&queue);
  }
}

TEST_F(MailProtocolTest, BytesStillArrivingKeepAWaitAliveHoweverLongItTakes) {
  connpeers::ManualClock clock;
  // A greeting trickling in a byte at a time, three quarters of the limit
  // passing before each: every step is under it, together far over it.
  const std::string greeting = "220 slowly but surely\r\n";
  // The peer must exist first to supply the port, so its script gets the talker later through this
  // pointer, which is null until then.
  std::atomic<CProtocolTalker*> client{nullptr};
  ScriptedPeer peer([&](int fd) {
    // Connecting has a limit of its own, which the clock is kept from.
    connpeers::WaitUntil([&] {
      CProtocolTalker* talker = client;
      return talker && std::string(talker->GetLog()).find("I: (Connected)") != std::string::npos;
    });
    for (char ch : greeting) {
      // The greeting has 23 bytes, so in all 23 times three quarters, over 17 limits, go by. It
      // still arrives because each byte starts the count afresh.
      plat::AdvanceTicks(kProtTimeoutTicks * 3 / 4);
      SendAll(fd, std::string(1, ch));
      // Gives the talker time to take the byte before the clock moves again; two moves with no
      // byte seen between them would make one and a half limits.
      std::this_thread::sleep_for(10ms);
    }
    ReadLine(fd, 2s);
  });
  CEMailProtocol talker(Host(peer.port).c_str(), 25, nullptr);
  // Set before Connect, because the script sends nothing until it finds the connected note in this
  // talker's log.
  client = &talker;
  CString got;
  EXPECT_EQ(FailureOf([&] { got = talker.Connect(kOnly220); }), 0) << std::string(talker.GetLog());
  EXPECT_STREQ(got, "220 slowly but surely");
  EXPECT_EQ(queue.Count(), 0u);
}

}  // namespace
}  // namespace mailtest
