// The IMAP reader against scripted loopback servers: tags, the selection,
// identities under UIDVALIDITY, messages read as the protocol frames them
// (literals byte for byte, whatever their text), the quoted login, every
// refusal, and servers that send what no server should.

#include "ScriptedImapPeer.h"
#include "mail/protocols/CIMAPReader.h"
#include "mail/protocols/CPOPReader.h"
#include "mail/protocols/ProtocolTexts.h"

namespace mailtest {
namespace {

// Put into a scripted answer, these are not text for the reader: kPause splits the sending at that
// point and kClose ends the connection.
constexpr char kPause = ScriptedImapPeer::kPause;
constexpr char kClose = ScriptedImapPeer::kClose;

// Each test sets a reader against a peer that answers command by command from a function given tag
// and command. Most scripts replace one answer and leave the rest to ScriptedImapPeer::Usual, so
// the login and the selection go through as normal.
class ImapScriptTest : public MailProtocolTest {
 protected:
  // A reader for the peer, plain allowed (the scripted peers speak no TLS).
  static std::unique_ptr<CIMAPReader> Reader(ScriptedImapPeer& peer, const char* user = "ann",
                                             const char* password = "secret") {
    auto reader = std::make_unique<CIMAPReader>(peer.Host().c_str());
    // Init asks for STARTTLS in any case; this setting lets it go on to the login when the peer
    // declines.
    reader->SetSecurity(ProtSecurity::kPlainAllowed);
    reader->SetLogin(user, password);
    return reader;
  }
  // Message 1 as fetched from a server answering as `answer` does.
  std::string Fetched(ScriptedImapPeer::Answer answer) {
    ScriptedImapPeer peer("* OK ready\r\n", std::move(answer));
    auto reader = Reader(peer);
    CString text;
    // FailureOf gives 0 when the calls run through and 1 when the reader gives up, so the reader's
    // log is added to explain a failure.
    EXPECT_EQ(FailureOf([&] {
                reader->Init();
                reader->GetMessage(1, text);
              }),
              0)
        << std::string(reader->GetLog());
    return StdString(text);
  }
};

TEST_F(ImapScriptTest, CommandsCarryTagsFromAThousandAndTheSelectionGivesCountAndValidity) {
  // Without an EXISTS line the count is -1, which keeps "not told" apart from an empty mailbox at
  // 0. Without UIDVALIDITY the validity is empty. The lower-case "exists" must count as well.
  struct Case {
    const char* selection;  // the untagged lines
    long count;
    const char* validity;
  } cases[] = {
      {"* 12 EXISTS\r\n* OK [UIDVALIDITY 1700000000] valid\r\n", 12, "1700000000"},
      {"* 0 exists\r\n", 0, ""},
      {"* OK [UIDVALIDITY 7]\r\n", -1, "7"},
  };
  for (const Case& c : cases) {
    ScriptedImapPeer peer("* OK IMAP4rev1 ready\r\n",
                          [c, base = ScriptedImapPeer::Usual()](const std::string& tag, const std::string& command) {
                            // rfind with position 0 is a test for a prefix: the SELECT is answered
                            // from the case, with the tag it came with, and other commands pass to
                            // the usual script.
                            if (command.rfind("SELECT", 0) == 0) return c.selection + tag + " OK selected\r\n";
                            return base(tag, command);
                          });
    auto reader = Reader(peer);
    ASSERT_EQ(FailureOf([&] { reader->Init(); }), 0) << std::string(reader->GetLog());
    EXPECT_EQ(reader->GetMessageCount(), c.count) << c.selection;
    EXPECT_EQ(reader->GetUidValidity(), c.validity);
    const std::vector<std::string> commands = peer.Commands();
    // Init sends exactly three commands, and the tag's number goes up by one with each.
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[0], "zx4re_1000 STARTTLS");
    EXPECT_EQ(commands[1], "zx4re_1001 LOGIN \"ann\" \"secret\"");
    EXPECT_EQ(commands[2], "zx4re_1002 SELECT inbox");
  }
  ScriptedImapPeer peer("* OK ready\r\n", ScriptedImapPeer::Usual());
  auto reader = Reader(peer);
  reader->Init();
  // Deleting only sets a flag on the message. In IMAP it is the CLOSE sent by Quit that removes
  // flagged messages, so it has to come after the STORE and before the LOGOUT.
  reader->DeleteMessage(2);
  reader->Quit();
  const std::vector<std::string> commands = peer.Commands();
  ASSERT_EQ(commands.size(), 6u);
  EXPECT_EQ(commands[3], "zx4re_1003 STORE 2 +FLAGS (\\Deleted)");
  EXPECT_EQ(commands[4], "zx4re_1004 CLOSE");
  EXPECT_EQ(commands[5], "zx4re_1005 LOGOUT");
  EXPECT_EQ(queue.Count(), 0u);
}

TEST_F(ImapScriptTest, AnIdentityIsTheValidityAndTheUidAndAMessageFlaggedDeletedHasNone) {
  // Validity 1700000000 and UID 42 make "1700000000.42". UID and FLAGS may come in either order,
  // and the line for message 9 must not lend its \Deleted flag to message 3. With no FETCH line at
  // all the identity is empty.
  struct Case {
    const char* lines;
    const char* id;
  } cases[] = {
      {"* 3 FETCH (UID 42 FLAGS (\\Seen))\r\n", "1700000000.42"},
      {"* 3 FETCH (UID 42 FLAGS (\\Seen \\Deleted))\r\n", ""},
      {"* 3 FETCH (FLAGS (\\Seen) UID 42)\r\n", "1700000000.42"},
      {"* 9 FETCH (FLAGS (\\Deleted))\r\n* 3 FETCH (UID 42 FLAGS ())\r\n", "1700000000.42"},
      {"", ""},
  };
  for (const Case& c : cases) {
    ScriptedImapPeer peer("* OK ready\r\n",
                          [c, base = ScriptedImapPeer::Usual()](const std::string& tag, const std::string& command) {
                            if (command == "FETCH 3 (UID FLAGS)") return c.lines + tag + " OK done\r\n";
                            return base(tag, command);
                          });
    auto reader = Reader(peer);
    // Filled beforehand, so an empty result proves that the reader cleared it and did not just
    // leave it alone.
    CString id("unchanged");
    EXPECT_EQ(FailureOf([&] {
                reader->Init();
                reader->GetMessageID(3, id);
              }),
              0);
    EXPECT_EQ(StdString(id), c.id) << c.lines;
  }
}

TEST_F(ImapScriptTest, AMessageIsExactlyItsLiteralsBytesWhateverItsLinesSay) {
  // Dots stay as they are, since IMAP has no dot stuffing like POP3. The tagged line inside the
  // second message carries 1003, the very tag of this FETCH, so a reader that looked for the tag
  // before counting off the literal would stop too soon. A NUL comes out as a blank, which keeps
  // the length at five.
  struct Case {
    const char* what;
    std::string source;
    std::string after;  // past the literal, up to the tagged line
    std::string text;   // fetched
  } cases[] = {
      {"dots kept", "a\r\n..b\r\n.\r\n", ")\r\n", "a\r\n..b\r\n.\r\n"},
      {"no final line end, a \")\" line and a tagged line inside",
       "Subject: x\r\n\r\n)\r\nzx4re_1003 OK done\r\nlast", ")\r\n", "Subject: x\r\n\r\n)\r\nzx4re_1003 OK done\r\nlast"},
      {"an untagged line after the literal", "body\r\n", " FLAGS (\\Seen))\r\n* 4 EXISTS\r\n", "body\r\n"},
      {"NUL bytes", std::string("a\0b\r\n", 5), ")\r\n", "a b\r\n"},
      {"an empty message", "", ")\r\n", ""},
  };
  for (const Case& c : cases) {
    const std::string fetched = Fetched([&c, base = ScriptedImapPeer::Usual()](const std::string& tag,
                                                                               const std::string& command) {
      if (command.find("rfc822") == std::string::npos) return base(tag, command);
      // The announced size is that of the source alone: "body\r\n" goes out as {6}, and whatever
      // `after` holds lies beyond it.
      return "* 1 FETCH (RFC822 {" + std::to_string(c.source.size()) + "}\r\n" + c.source + c.after + tag +
             " OK done\r\n";
    });
    EXPECT_EQ(fetched, c.text) << c.what;
  }
}

TEST_F(ImapScriptTest, RepliesArrivingInPiecesAreFramedTheSame) {
  // The literal's announcement, its bytes and the tagged line each cut
  // in two.
  const std::string source = "line one\r\nzx4re_1003 OK\r\nline three\r\n";
  // The source has 37 bytes, so the announcement breaks off after "{37". The cut at 14 falls four
  // letters into the tag inside the text, "zx4r", and the real tag is cut at the same place.
  ScriptedImapPeer peer("* OK ready\r\n", [&](const std::string& tag, const std::string& command) {
    if (command.find("rfc822") == std::string::npos) return ScriptedImapPeer::Usual()(tag, command);
    return "* 1 FETCH (RFC822 {" + std::to_string(source.size()) + kPause + "}\r\n" + source.substr(0, 14) + kPause +
           source.substr(14) + ")\r\n" + tag.substr(0, 4) + kPause + tag.substr(4) + " OK do" + kPause + "ne\r\n";
  });
  auto reader = Reader(peer);
  reader->Init();
  CString text;
  reader->GetMessage(1, text);
  EXPECT_EQ(StdString(text), source);
  // A piece of the FETCH reply left unread, such as the "ne" of "done", would be taken for the
  // start of the answer to this command.
  reader->DeleteMessage(1);
  EXPECT_EQ(peer.Commands().back(), "zx4re_1004 STORE 1 +FLAGS (\\Deleted)") << "the next command waits for the whole reply";
  EXPECT_EQ(queue.Count(), 0u) << std::string(reader->GetLog());
}

TEST_F(ImapScriptTest, BracketedParametersAreTheTextBetweenTheFirstMarks) {
  // The search does not match nested pairs: it ends at the first ")", so the flags lose their
  // closing bracket. If the first ")" stands before the first "(", the result is empty, even when
  // a proper pair follows as in ")x(y)".
  struct Case {
    const char* text;
    const char* param;
  } cases[] = {
      {"x (a b) y", "a b"},
      {"x)(y", ""},
      {")x(y)", ""},
      {"(UID 42 FLAGS (\\Seen))", "UID 42 FLAGS (\\Seen"},
      {"no marks", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_STREQ(CIMAPReader::ExtractBracketedParam(c.text, "(", ")"), c.param) << c.text;
}

TEST_F(ImapScriptTest, NamesAndPasswordsAreQuotedOrSentAsLiteralsAndNeverLogged) {
  struct Case {
    const char* user;
    const char* password;
    std::string command;  // as the server takes it
  } cases[] = {
      {"ann", "p a\"s\\s", "zx4re_1001 LOGIN \"ann\" \"p a\\\"s\\\\s\""},
      {"ann", "gr\xC3\xBCn", "zx4re_1001 LOGIN \"ann\" {5}\r\ngr\xC3\xBCn"},
      {"j\xC3\xB6rg", "", "zx4re_1001 LOGIN {5}\r\nj\xC3\xB6rg \"\""},
  };
  for (const Case& c : cases) {
    ScriptedImapPeer peer("* OK ready\r\n", ScriptedImapPeer::Usual());
    auto reader = Reader(peer, c.user, c.password);
    EXPECT_EQ(FailureOf([&] { reader->Init(); }), 0) << std::string(reader->GetLog());
    const std::vector<std::string> commands = peer.Commands();
    // Checked with ASSERT because the next line reads commands[1].
    ASSERT_GE(commands.size(), 2u);
    EXPECT_EQ(commands[1], c.command);
    const std::string log(reader->GetLog());
    EXPECT_NE(log.find("S: zx4re_1001 LOGIN *****\r"), std::string::npos) << log;
    // An empty string is found in any log at position 0, so the search makes sense only for a
    // password that has text.
    if (*c.password) {
      EXPECT_EQ(log.find(c.password), std::string::npos) << log;
    }
    EXPECT_EQ(queue.Count(), 0u);
  }
}

TEST_F(ImapScriptTest, RefusalsStopWithTheirMessagesAndRefusedDeletesOnlyNote) {
  // NO ends the run for the greeting, the login, the selection and both fetches, each with its own
  // message. For STORE, CLOSE and LOGOUT it is only noted. BAD ends the run even for STORE, with
  // the message for an unlisted reply.
  struct Case {
    const char* refused;  // the command answered, "* " for the greeting
    const char* code;
    short list;  // 0: noted, the run goes on
    short index;
  } cases[] = {
      {"* ", "NO", kPOPMessagesList, 6},         {"LOGIN", "NO", kPOPMessagesList, 4},
      {"SELECT", "NO", kPOPMessagesList, 4},     {"FETCH 1 (UID", "NO", kPOPMessagesList, 5},
      {"FETCH 1 rfc822", "NO", kPOPMessagesList, 5}, {"STORE", "NO", 0, 0},
      {"CLOSE", "NO", 0, 0},                      {"LOGOUT", "NO", 0, 0},
      {"SELECT", "BAD", kProtocolMessagesList, kProtUnlistedReply},
      {"STORE", "BAD", kProtocolMessagesList, kProtUnlistedReply},
  };
  for (const Case& c : cases) {
    // Each case has a queue of its own, so the count of one error below belongs to this case
    // alone.
    RecordingQueue caseQueue;
    SetThreadErrorQueue(&caseQueue);
    // No command starts with "* ", so in this case the script refuses nothing and only the
    // greeting differs.
    const bool greeting = std::string(c.refused) == "* ";
    ScriptedImapPeer peer(greeting ? std::string("* ") + c.code + " go away\r\n" : "* OK ready\r\n",
                          [c, base = ScriptedImapPeer::Usual()](const std::string& tag, const std::string& command) {
                            // The prefix tells the two fetches apart: "FETCH 1 (UID" is the
                            // request for the identity, "FETCH 1 rfc822" the one for the message.
                            if (command.rfind(c.refused, 0) == 0) return tag + " " + c.code + " refused\r\n";
                            return base(tag, command);
                          });
    auto reader = Reader(peer);
    // The whole dialogue runs in the order of a real one, so every refused command is reached
    // unless an earlier refusal ends it.
    const short failure = FailureOf([&] {
      reader->Init();
      CString text;
      reader->GetMessageID(1, text);
      reader->GetMessage(1, text);
      reader->DeleteMessage(1);
      reader->Quit();
    });
    const std::string log(reader->GetLog());
    const std::string what = std::string(c.refused) + " " + c.code;
    if (c.list) {
      EXPECT_EQ(failure, 1) << what;
      ASSERT_EQ(caseQueue.Count(), 1u) << what << ": " << caseQueue.At(caseQueue.Count() - 1)->GetMessage() << "\n" << log;
      // Only the start of the message is compared, so further text may follow the listed one.
      EXPECT_EQ(caseQueue.At(0)->GetMessage().rfind(Text(c.list, c.index), 0), 0u) << what;
    } else {
      EXPECT_EQ(failure, 0) << log;
      EXPECT_EQ(caseQueue.Count(), 0u) << what;
      // The note in the log uses the same text that a refused FETCH raises as an error, but here
      // it reaches no queue.
      EXPECT_NE(log.find("I: " + Text(kPOPMessagesList, 5)), std::string::npos) << log;
    }
    SetThreadErrorQueue(&queue);
  }
}

TEST_F(ImapScriptTest, WithoutStartTlsNoLoginIsSentUnlessTheAccountAllowsIt) {
  // Both answers count as "no TLS here", although BAD to a SELECT or STORE is treated as an
  // unlisted reply.
  for (const char* answer : {"NO", "BAD"}) {
    for (const bool allowed : {false, true}) {
      RecordingQueue caseQueue;
      SetThreadErrorQueue(&caseQueue);
      ScriptedImapPeer peer("* OK ready\r\n", [answer, base = ScriptedImapPeer::Usual()](const std::string& tag,
                                                                                          const std::string& command) {
        if (command == "STARTTLS") return tag + " " + answer + " no TLS\r\n";
        return base(tag, command);
      });
      auto reader = Reader(peer);
      // This replaces the setting made by Reader and has to come before Init, which decides on it.
      reader->SetSecurity(allowed ? ProtSecurity::kPlainAllowed : ProtSecurity::kStartTLS);
      const short failure = FailureOf([&] { reader->Init(); });
      const std::vector<std::string> commands = peer.Commands();
      ASSERT_FALSE(commands.empty());
      EXPECT_EQ(commands.front(), "zx4re_1000 STARTTLS");
      if (allowed) {
        EXPECT_EQ(failure, 0) << answer;
        // STARTTLS, LOGIN and SELECT: the refusal costs nothing but the encryption.
        EXPECT_EQ(commands.size(), 3u);
      } else {
        EXPECT_EQ(failure, 1) << answer;
        EXPECT_EQ(commands.size(), 1u) << "no LOGIN";
        ASSERT_EQ(caseQueue.Count(), 1u);
        // The whole message is compared here, with the host's address filled in for its parameter.
        EXPECT_EQ(caseQueue.At(0)->GetMessage(),
                  protocol_texts::FillParams(Text(kProtocolMessagesList, kProtNoTLS), {"127.0.0.1"}));
      }
      SetThreadErrorQueue(&queue);
    }
  }
}

TEST_F(ImapScriptTest, HostileOrBrokenRepliesEndTheDialogueWithoutHangingOrTakingTooMuch) {
  // The first three replies leave the connection open and send nothing more, so the reader must
  // give up on what it has and not wait for the rest. In the literal cut short, the tagged line
  // lies within the 100 announced bytes and so completes nothing. The last reply ends with OK, but
  // RFC822.SIZE must not pass for the message itself.
  struct Case {
    const char* what;
    std::string reply;  // to the FETCH of rfc822, "TAG" standing for its tag
    short list;
    short index;
  } cases[] = {
      {"a literal of 10^12 bytes", "* 1 FETCH (RFC822 {1000000000000}\r\nabc", kProtocolMessagesList,
       kProtReplyTooLong},
      {"a literal size that is no number", "* 1 FETCH (RFC822 {12a}\r\nabc", kProtocolMessagesList, kProtReplyTooLong},
      {"a line of 1 MB without end", "* 1 FETCH (RFC822 " + std::string(1 << 20, 'x'), kProtocolMessagesList,
       kProtReplyTooLong},
      {"a literal cut short by the close", "* 1 FETCH (RFC822 {100}\r\nTAG OK done\r\n" + std::string(1, kClose),
       kProtocolMessagesList, kProtUnlistedReply},
      {"BYE then the close", "* BYE shutting down\r\n" + std::string(1, kClose), kProtocolMessagesList,
       kProtUnlistedReply},
      {"an answer without the message", "* 1 FETCH (RFC822.SIZE 12)\r\nTAG OK done\r\n", kPOPMessagesList, 5},
  };
  for (const Case& c : cases) {
    RecordingQueue caseQueue;
    SetThreadErrorQueue(&caseQueue);
    ScriptedImapPeer peer("* OK ready\r\n",
                          [&c, base = ScriptedImapPeer::Usual()](const std::string& tag, const std::string& command) {
                            if (command.find("rfc822") == std::string::npos) return base(tag, command);
                            std::string reply = c.reply;
                            // Each "TAG" is replaced in turn. The loop ends because the tags, like
                            // zx4re_1003, do not contain that word themselves.
                            for (std::size_t at; (at = reply.find("TAG")) != std::string::npos;)
                              reply.replace(at, 3, tag);
                            return reply;
                          });
    auto reader = Reader(peer);
    // Outside FailureOf, as login and selection get the usual answers; only the FETCH is meant to
    // fail.
    reader->Init();
    CString text;
    EXPECT_EQ(FailureOf([&] { reader->GetMessage(1, text); }), 1) << c.what;
    // A message that arrived in part is not handed out.
    EXPECT_TRUE(text.IsEmpty()) << c.what;
    // The log must stay small even when the server sends a line of 1048576 letters.
    EXPECT_LT(reader->GetLog().length(), 10000) << c.what;
    ASSERT_EQ(caseQueue.Count(), 1u) << c.what;
    EXPECT_EQ(caseQueue.At(0)->GetMessage().rfind(Text(c.list, c.index), 0), 0u)
        << c.what << ": " << caseQueue.At(0)->GetMessage();
    SetThreadErrorQueue(&queue);
  }
}

// The test clock moves only when the test moves it.
TEST_F(ImapScriptTest, AServerFallingSilentInsideALiteralTimesOut) {
  connpeers::ManualClock clock;
  ScriptedImapPeer peer("* OK ready\r\n", [base = ScriptedImapPeer::Usual()](const std::string& tag,
                                                                            const std::string& command) {
    if (command.find("rfc822") == std::string::npos) return base(tag, command);
    // 15 of the 100 announced bytes arrive and the connection stays open, so only the time limit
    // can end the wait.
    return std::string("* 1 FETCH (RFC822 {100}\r\nthe first bytes");
  });
  auto reader = Reader(peer);
  reader->Init();
  // Read by the mover and set by the test's own thread, hence atomic.
  std::atomic<bool> stop{false};
  // The fourth command is the FETCH, after STARTTLS, LOGIN and SELECT. The wait also ends on
  // `stop`, so the thread can be joined even if the FETCH never goes out.
  std::thread mover([&] {
    // Once the FETCH is out, two minutes pass again and again.
    connpeers::WaitUntil([&] { return peer.Commands().size() >= 4 || stop; });
    while (!stop) {
      // One step is a tick longer than the limit, but a step taken just before the reader starts
      // its wait would not count towards it, so the steps are repeated until the reader returns.
      plat::AdvanceTicks(kProtTimeoutTicks + 1);
      std::this_thread::sleep_for(5ms);
    }
  });
  CString text;
  const short failure = FailureOf([&] { reader->GetMessage(1, text); });
  // Set before the join, since the mover's loop has no other end.
  stop = true;
  mover.join();
  EXPECT_EQ(failure, 1);
  ASSERT_EQ(queue.Count(), 1u);
  EXPECT_EQ(queue.At(0)->GetMessage().rfind(
                protocol_texts::FillParams(Text(kProtocolMessagesList, kProtTimedOut), {"GetResponse"}), 0),
            0u)
      << queue.At(0)->GetMessage();
  // A timeout gives up the connection as well, so a late rest of the literal cannot be read as the
  // answer to another command.
  EXPECT_FALSE(reader->IsConnected());
}

}  // namespace
}  // namespace mailtest
