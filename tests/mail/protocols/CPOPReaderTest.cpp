// The POP3 reader against scripted loopback servers: the login (APOP, its
// fallback, STLS), counts, identities, fetching with the server's
// dot-stuffing undone, and every refusal.

#include <functional>

#include "ScriptedSmtpPeer.h"
#include "mail/protocols/CPOPReader.h"
#include "mail/protocols/ProtocolTexts.h"

namespace mailtest {
namespace {

// A POP3 server: greets each call, then answers each line through the
// test's function ("" closes the call). Keeps every line it was sent.
class ScriptedPopPeer {
 public:
  using Answer = std::function<std::string(const std::string& line)>;
  ScriptedPopPeer(std::string greeting, Answer answer)
      : peer([this, greeting = std::move(greeting), answer = std::move(answer)](int fd) {
          // The greeting goes out before any line is read, as a POP3 client waits for it.
          SendAll(fd, greeting);
          while (auto line = NextLine(fd)) {
            {
              // The line is stored before it is answered, so a test that has seen the reply also
              // finds the line in the list. The inner block releases the lock before the answer is
              // worked out and sent.
              std::lock_guard lock(m);
              lines.push_back(*line);
            }
            const std::string reply = answer(*line);
            if (reply.empty()) return;
            SendAll(fd, reply);
          }
        }) {}
  // Gives a copy made under the lock, which the caller can go through while the peer is still
  // adding lines.
  std::vector<std::string> Lines() {
    std::lock_guard lock(m);
    return lines;
  }
  std::string Host() const { return "127.0.0.1:" + std::to_string(peer.port); }

 private:
  std::mutex m;
  std::vector<std::string> lines;
  // Declared last because its function uses the mutex and the list: members are built in this
  // order and destroyed in reverse, so both exist for as long as the peer does.
  ScriptedPeer peer;
};

// The usual answers: logins accepted, two messages, UIDL as given.
ScriptedPopPeer::Answer Usual(std::string retr = "+OK\r\nbody\r\n.\r\n", std::string uidl = "+OK 1 abc\r\n") {
  // The replies are moved into the returned function, which outlives this call and so cannot refer
  // to the parameters.
  return [retr = std::move(retr), uidl = std::move(uidl)](const std::string& line) -> std::string {
    // TLS is refused, so a reader gets past this point just when its account allows a plain
    // connection.
    if (line == "STLS") return "-ERR not here\r\n";
    if (line.rfind("STAT", 0) == 0) return "+OK 2 320\r\n";
    if (line.rfind("UIDL", 0) == 0) return uidl;
    if (line.rfind("RETR", 0) == 0) return retr;
    if (line.rfind("QUIT", 0) == 0) return "+OK bye\r\n";
    // Everything else is accepted, which covers APOP, USER, PASS and DELE.
    return "+OK\r\n";
  };
}

class PopScriptTest : public MailProtocolTest {
 protected:
  // A reader for the peer, plain allowed (the scripted peers speak no TLS).
  static std::unique_ptr<CPOPReader> Reader(ScriptedPopPeer& peer) {
    auto reader = std::make_unique<CPOPReader>(peer.Host().c_str());
    reader->SetSecurity(ProtSecurity::kPlainAllowed);
    reader->SetLogin("mrose", "tanstaaf");
    return reader;
  }
  // Compares whole lines, so a command counts as sent only with exactly these arguments.
  static bool Has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
};

TEST_F(PopScriptTest, AGreetingTimeStampLogsInWithTheApopDigest) {
  ScriptedPopPeer peer("+OK POP3 server ready <1896.697170952@dbc.mtview.ca.us>\r\n", Usual());
  auto reader = Reader(peer);
  EXPECT_EQ(FailureOf([&] { reader->Init(); }), 0) << std::string(reader->GetLog());
  // The digest is the MD5 of the greeting's stamp, angle brackets included, followed directly by
  // the password.
  EXPECT_TRUE(Has(peer.Lines(), "APOP mrose c4c9334bac560ecc979e58001b3e22fb"));
  EXPECT_FALSE(Has(peer.Lines(), "USER mrose"));
  const std::string log(reader->GetLog());
  // The log shows the user's name but puts asterisks in place of the digest.
  EXPECT_NE(log.find("S: APOP mrose *****\r"), std::string::npos) << log;
  EXPECT_EQ(log.find("c4c9334b"), std::string::npos) << "the digest is not logged";
  EXPECT_STREQ(CPOPReader::md5Convert(""), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST_F(PopScriptTest, WithoutAStampOrWhenApopIsRefusedTheLoginIsUserAndPassOnANewConnection) {
  // The first greeting has no @ between its brackets and is not taken as a stamp, so APOP is not
  // tried. The second has a valid stamp, but the server refuses the command.
  struct Case {
    const char* greeting;
    bool apopRefused;
  } cases[] = {
      {"+OK ready <no-at-sign>\r\n", false},
      {"+OK ready <1.2@host>\r\n", true},
  };
  for (const Case& c : cases) {
    ScriptedPopPeer peer(c.greeting, [base = Usual()](const std::string& line) {
      return line.rfind("APOP", 0) == 0 ? std::string("-ERR no\r\n") : base(line);
    });
    auto reader = Reader(peer);
    EXPECT_EQ(FailureOf([&] { reader->Init(); }), 0) << c.greeting;
    const std::vector<std::string> lines = peer.Lines();
    // One comparison serves both rows: the APOP line must be there in the second and missing in
    // the first.
    EXPECT_EQ(Has(lines, "APOP mrose " + std::string(CPOPReader::md5Convert("<1.2@host>tanstaaf"))), c.apopRefused);
    EXPECT_TRUE(Has(lines, "USER mrose")) << c.greeting;
    EXPECT_TRUE(Has(lines, "PASS tanstaaf")) << c.greeting;
    const std::string log(reader->GetLog());
    EXPECT_NE(log.find("S: PASS *****\r"), std::string::npos) << log;
    EXPECT_EQ(log.find("tanstaaf"), std::string::npos);
    // The note about the fallback is written just when APOP was tried and refused, not when the
    // greeting had no stamp.
    EXPECT_EQ(log.find("I: " + Text(kPOPMessagesList, 4)) != std::string::npos, c.apopRefused) << log;
    // Falling back is no failure: nothing reaches the error queue.
    EXPECT_EQ(queue.Count(), 0u);
  }
}

TEST_F(PopScriptTest, CountsIdentitiesAndMessagesReadAsTheServerSendsThem) {
  ScriptedPopPeer peer("+OK ready\r\n", Usual("+OK 12 octets\r\na\r\n..b\r\n.\r\n", "+OK 1 whqtswO00WBw418f9t5JxYwZ\r\n"));
  auto reader = Reader(peer);
  reader->Init();
  EXPECT_EQ(reader->GetMessageCount(), 2);
  CString id;
  reader->GetMessageID(1, id);
  // The identity is what follows the message number in the UIDL reply.
  EXPECT_STREQ(id, "whqtswO00WBw418f9t5JxYwZ");
  CString text;
  reader->GetMessage(2, text);
  EXPECT_EQ(StdString(text), "a\r\n.b\r\n") << "the dot line goes, the last line end stays";
  // The second request for the same message must send no RETR, which the count below checks.
  reader->GetMessage(2, text);
  const std::vector<std::string> lines = peer.Lines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "RETR 2"), 1) << "the kept message is answered again";
  reader->Quit();
  EXPECT_EQ(queue.Count(), 0u);
}

TEST_F(PopScriptTest, TheLastDotLineAndTheServersStuffingGoAndNothingElse) {
  // A lone dot is the end mark just when it has the last line to itself: .x and end. stay as they
  // are. Of two dots at a line's start one goes, and a single one before text is kept. The fifth
  // row uses bare LF.
  struct Case {
    const char* data;
    const char* text;
  } cases[] = {
      {"a\r\n..b\r\n.\r\n", "a\r\n.b\r\n"}, {".\r\n", ""},         {"..x\r\n.\r\n", ".x\r\n"},
      {"a\r\n.x\r\n", "a\r\n.x\r\n"},       {"a\n.\n", "a\n"},      {"end.\r\n", "end.\r\n"},
  };
  CPOPReader unstuffer("mail.example.test");
  for (const Case& c : cases) {
    std::string text = c.data;
    // The end mark goes first. In the other order a last line of two dots would shrink to one and
    // then be taken for the mark.
    CPOPReader::DropLastDot(text.data());
    unstuffer.DropDoubleDots(text.data());
    // Both calls shorten the text in place and move its terminator, so the string has to be cut to
    // the new length before it is compared.
    text.resize(std::strlen(text.c_str()));
    EXPECT_EQ(text, c.text) << c.data;
  }
  for (const Case& c : cases) {
    // Over the server, the texts that end with their dot line.
    const std::string data = c.data;
    // Three rows remain: the others do not end in CRLF, dot, CRLF, and the reader would wait for
    // the end of the message. The bare dot line is let through by itself, being too short for the
    // comparison, and the size test keeps the subtraction from wrapping.
    if (data != ".\r\n" && (data.size() < 4 || data.compare(data.size() - 4, 4, "\n.\r\n") != 0)) continue;
    ScriptedPopPeer peer("+OK ready\r\n", Usual(std::string("+OK\r\n") + c.data));
    auto reader = Reader(peer);
    CString text;
    EXPECT_EQ(FailureOf([&] {
                reader->Init();
                reader->GetMessage(1, text);
              }),
              0);
    EXPECT_EQ(StdString(text), c.text) << c.data;
  }
}

TEST_F(PopScriptTest, WithoutUidlAMessageIsNamedByItsOwnBytesNotByWhatItsSenderWrote) {
  const std::string first = "Message-ID: <same@x>\r\nSubject: one\r\n\r\nfirst\r\n";
  const std::string second = "Message-ID: <same@x>\r\nSubject: two\r\n\r\nsecond\r\n";
  // The function refers to the two texts above. They are declared before the peer and so outlive
  // it.
  ScriptedPopPeer peer("+OK ready\r\n", [&, base = Usual()](const std::string& line) {
    if (line.rfind("UIDL", 0) == 0) return std::string("-ERR no UIDL\r\n");
    if (line == "RETR 1") return "+OK\r\n" + first + ".\r\n";
    if (line == "RETR 2") return "+OK\r\n" + second + ".\r\n";
    return base(line);
  });
  auto reader = Reader(peer);
  reader->Init();
  CString one, two, text;
  // With UIDL refused, the message has to be fetched to get its identity.
  reader->GetMessageID(1, one);
  reader->GetMessageID(2, two);
  // A SHA-256 is 32 bytes, written as 64 hex digits.
  EXPECT_EQ(one.length(), 64);
  EXPECT_NE(StdString(one), StdString(two)) << "one Message-ID, two messages";
  EXPECT_STREQ(one, "00717671dc53f3b24dc5022ab85fb5d2dd62d9fa2c9fe383eaae3f17d9eea76b") << "the SHA-256 of the source";
  reader->GetMessage(2, text);
  const std::vector<std::string> lines = peer.Lines();
  // The fetch made for the identity also serves GetMessage, so RETR 2 is sent once.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "RETR 2"), 1) << "kept for its fetch";
}

TEST_F(PopScriptTest, RefusalsStopWithTheirMessagesAndARefusedDeleteIsOnlyNoted) {
  struct Case {
    const char* refused;  // the command answered -ERR
    short index;          // 0: noted, the run goes on
  } cases[] = {{"<greeting>", 6}, {"USER", 2}, {"PASS", 3}, {"STAT", 5}, {"RETR", 5}, {"DELE", 0}};
  for (const Case& c : cases) {
    // Each case gets a queue of its own, so its count starts at zero.
    RecordingQueue cases_queue;
    SetThreadErrorQueue(&cases_queue);
    const bool greeting = std::string(c.refused) == "<greeting>";
    // The word <greeting> matches no command, so in that row just the greeting itself refuses.
    ScriptedPopPeer peer(greeting ? "-ERR go away\r\n" : "+OK ready\r\n",
                         [c, base = Usual()](const std::string& line) {
                           return line.rfind(c.refused, 0) == 0 ? std::string("-ERR refused\r\n") : base(line);
                         });
    auto reader = Reader(peer);
    // The whole run is one call, so the first refusal skips the steps after it. A refused DELE
    // comes last and must let the run end normally.
    const short failure = FailureOf([&] {
      reader->Init();
      reader->GetMessageCount();
      CString text;
      reader->GetMessage(1, text);
      reader->DeleteMessage(1);
    });
    const std::string log(reader->GetLog());
    if (c.index) {
      EXPECT_EQ(failure, 1) << c.refused;
      ASSERT_EQ(cases_queue.Count(), 1u) << c.refused;
      // Only the beginning is compared, as more may follow the listed text.
      EXPECT_EQ(cases_queue.At(0)->GetMessage().rfind(Text(kPOPMessagesList, c.index), 0), 0u) << c.refused << ": " << cases_queue.At(0)->GetMessage() << "\n" << log;
    } else {
      EXPECT_EQ(failure, 0) << log;
      EXPECT_EQ(cases_queue.Count(), 0u);
      EXPECT_NE(log.find("I: " + Text(kProtocolMessagesList, kProtUnwantedReply)), std::string::npos) << log;
    }
    // The case's queue is destroyed at the end of this pass, so the fixture's one has to be put
    // back first.
    SetThreadErrorQueue(&queue);
  }
}

TEST_F(PopScriptTest, WithoutTlsOfferedNothingSecretIsSentUnlessTheAccountAllowsIt) {
  for (const bool allowed : {false, true}) {
    RecordingQueue cases_queue;
    SetThreadErrorQueue(&cases_queue);
    ScriptedPopPeer peer("+OK ready <1.2@host>\r\n", Usual());
    auto reader = Reader(peer);
    // The server refuses STLS in both passes; this setting alone decides whether the login goes on
    // without it.
    reader->SetSecurity(allowed ? ProtSecurity::kPlainAllowed : ProtSecurity::kStartTLS);
    const short failure = FailureOf([&] { reader->Init(); });
    const std::vector<std::string> lines = peer.Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "STLS") << "asked for first";
    if (allowed) {
      EXPECT_EQ(failure, 0);
    } else {
      EXPECT_EQ(failure, 1);
      // The complete list is compared, so no other command can have been sent, harmless ones
      // included.
      EXPECT_EQ(lines, std::vector<std::string>{"STLS"}) << "no APOP, USER or PASS";
      ASSERT_EQ(cases_queue.Count(), 1u);
      // The message names the host without its port.
      EXPECT_EQ(cases_queue.At(0)->GetMessage(),
                protocol_texts::FillParams(Text(kProtocolMessagesList, kProtNoTLS), {"127.0.0.1"}));
    }
    SetThreadErrorQueue(&queue);
  }
}

TEST_F(PopScriptTest, AMessageAnnouncedLargerThanAnyTakenEndsTheDialogueAtOnce) {
  // The size stands in the reply's first line, and the text after it has no closing dot line. A
  // reader that ignored the size would go on waiting for the end.
  ScriptedPopPeer peer("+OK ready\r\n", Usual("+OK 1000000000000 octets follow\r\nabc\r\n"));
  auto reader = Reader(peer);
  reader->Init();
  CString text;
  EXPECT_EQ(FailureOf([&] { reader->GetMessage(1, text); }), 1);
  ASSERT_EQ(queue.Count(), 1u);
  EXPECT_EQ(queue.At(0)->GetMessage(), Text(kProtocolMessagesList, kProtReplyTooLong));
}

}  // namespace
}  // namespace mailtest
