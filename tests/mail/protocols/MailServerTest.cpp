// The POP3 and IMAP readers against a real server on loopback (Dovecot,
// started by scripts/test-peers.sh): messages byte for byte, APOP and its
// fallback, identities across sessions and a re-made mailbox, deletion,
// the awkward password, and every way of protecting the dialogue.

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "MailFixtureJudge.h"
#include "MailProtocolFixture.h"
#include "mail/protocols/CIMAPReader.h"
#include "mail/protocols/CPOPReader.h"
#include "mail/protocols/ProtocolTexts.h"
#include "peers/MailPeers.h"
#include "platform/net/Endpoints.h"

namespace mailtest {
namespace {

namespace fs = std::filesystem;

// Files messages through the server's own command-line tool and reads them back through the
// program's readers, so the expected bytes never pass through the code under test on their way in.
// SetUp needs a running server, then installs its certificate authority and makes a scratch
// folder. A test saves mail for its user, opens a configured reader, and runs Init, the message
// calls and Quit inside FailureOf, which turns an exception into a code. The errors queued
// meanwhile stay in the recording queue for checking.
class MailServerTest : public MailProtocolTest {
 protected:
  void SetUp() override {
    MailProtocolTest::SetUp();
    servers = &mailpeers::Dovecot();
    // Skipping returns from SetUp at once, but TearDown still runs, with the folder path empty.
    if (!servers->ok) GTEST_SKIP() << "Dovecot is not installed or did not start (scripts/deps.sh, scripts/test-peers.sh)";
    ASSERT_EQ(plat::SetTestTrustAnchor((servers->folder / "ca.crt").string()), 0);
    folder = fs::temp_directory_path() / ("vq-mailserver-" + User(""));
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  void TearDown() override {
    plat::SetTestTrustAnchor("");
    if (!folder.empty()) fs::remove_all(folder);
    MailProtocolTest::TearDown();
  }

  // A user of this test alone: a tag, its name and this process.
  static std::string User(const std::string& tag) {
    // The name is stripped to letters and digits, lowered and cut to 40 characters before the
    // process number is added, so the number always survives. With an empty tag and process 123,
    // ADeletedMessageIsGoneAfterClose gives "adeletedmessageisgoneafterclose-123". Two tests whose
    // names agree in their first 40 characters would share a mailbox.
    std::string name = tag + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    name.erase(std::remove_if(name.begin(), name.end(), [](char c) { return !std::isalnum((unsigned char)c); }),
               name.end());
    std::transform(name.begin(), name.end(), name.begin(), [](char c) { return char(std::tolower((unsigned char)c)); });
    return name.substr(0, 40) + "-" + std::to_string(getpid());
  }

  // Files a message in the user's inbox as it stands.
  void Save(const std::string& user, const std::string& source) {
    const fs::path file = folder / "message.eml";
    // The stream is a temporary, closed at the end of this statement, so the whole message is on
    // disk before the command reads it. Binary mode keeps each CR LF as given.
    std::ofstream(file, std::ios::binary) << source;
    EXPECT_EQ(Doveadm("save -u '" + user + "' < '" + file.string() + "'"), 0) << user;
  }
  int Doveadm(const std::string& arguments) {
    // The arguments go to the shell as they stand, so the caller does its own quoting and may add
    // a redirection, as Save does. Error output goes to a log in the scratch folder that each call
    // overwrites.
    const std::string command = "doveadm -c '" + servers->config.string() + "' " + arguments + " 2>'" +
                                (folder / "doveadm.log").string() + "'";
    return std::system(command.c_str());
  }

  // An empty password stands for the server's usual one, so a login with a truly empty password
  // cannot be tried through here. The host is given by name, and the refusal message checked
  // further down repeats that name without the port.
  template <typename Reader>
  std::unique_ptr<Reader> Open(unsigned short port, const std::string& user, ProtSecurity security,
                               const std::string& password = "") {
    auto reader = std::make_unique<Reader>(("localhost:" + std::to_string(port)).c_str());
    reader->SetSecurity(security);
    reader->SetLogin(user.c_str(), password.empty() ? servers->password.c_str() : password.c_str());
    return reader;
  }
  std::unique_ptr<CPOPReader> Pop(const std::string& user, const std::string& password = "") {
    return Open<CPOPReader>(servers->pop3, user, ProtSecurity::kStartTLS, password);
  }
  std::unique_ptr<CIMAPReader> Imap(const std::string& user, const std::string& password = "") {
    return Open<CIMAPReader>(servers->imap, user, ProtSecurity::kStartTLS, password);
  }

  // Every message of the mailbox, fetched in one session.
  template <typename Reader>
  std::vector<std::string> FetchAll(Reader& reader) {
    std::vector<std::string> sources;
    EXPECT_EQ(FailureOf([&] {
                reader.Init();
                // Message numbers start at 1. An exception ends the loop and skips Quit; the
                // caller then gets the messages read so far, and the check reports the failure
                // with the log.
                for (long n = 1; n <= reader.GetMessageCount(); ++n) {
                  CString text;
                  reader.GetMessage(n, text);
                  sources.push_back(StdString(text));
                }
                reader.Quit();
              }),
              0)
        << std::string(reader.GetLog());
    return sources;
  }
  template <typename Reader>
  std::vector<std::string> Identities(Reader& reader) {
    std::vector<std::string> ids;
    EXPECT_EQ(FailureOf([&] {
                reader.Init();
                // Adds one entry for each message number, empty or not, so ids[0] belongs to
                // message 1.
                for (long n = 1; n <= reader.GetMessageCount(); ++n) {
                  CString id;
                  reader.GetMessageID(n, id);
                  ids.push_back(StdString(id));
                }
                reader.Quit();
              }),
              0)
        << std::string(reader.GetLog());
    return ids;
  }

  // Borrowed from Dovecot(), not owned by the fixture.
  const mailpeers::MailServers* servers = nullptr;
  fs::path folder;
};

TEST_F(MailServerTest, MessagesComeBackByteForByteOverBothProtocols) {
  const std::string user = User("");
  // Each source aims at one framing rule. Lines that begin with a dot are doubled on the wire by
  // POP3, where a lone dot ends the message. The second has no last line end. The third ends in
  // the bracket that also closes an IMAP FETCH answer, and the fourth holds a line shaped like a
  // tagged OK, so an IMAP reader must go by the announced byte count.
  const std::vector<std::string> sources = {
      "Subject: dots\r\n\r\n..x\r\n.\r\n..\r\n.x\r\nend\r\n",
      "Subject: open end\r\n\r\nno final line end",
      "Subject: paren\r\n\r\nfirst\r\n)",
      "Subject: tag\r\n\r\nzx4re_1003 OK done\r\n..kept\r\n",
  };
  for (const std::string& source : sources) Save(user, source);
  auto imap = Imap(user);
  EXPECT_EQ(FetchAll(*imap), sources);
  // POP3 ends every message with a line end before its dot line, so the
  // messages that have their last one come back whole.
  auto pop = Pop(user);
  const std::vector<std::string> popped = FetchAll(*pop);
  // Has to stop the test on a mismatch, because the lines below index into the list.
  ASSERT_EQ(popped.size(), sources.size());
  EXPECT_EQ(popped[0], sources[0]);
  EXPECT_EQ(popped[3], sources[3]);
  EXPECT_EQ(popped[1], sources[1] + "\r\n");
}

TEST_F(MailServerTest, ApopLogsInWithTheRightPasswordAndFallsBackToUserAndPass) {
  const std::string user = User("");
  Save(user, "Subject: one\r\n\r\none\r\n");
  auto right = Pop(user);
  EXPECT_EQ(FailureOf([&] { right->Init(); }), 0) << std::string(right->GetLog());
  EXPECT_EQ(right->GetMessageCount(), 1);
  const std::string log(right->GetLog());
  EXPECT_NE(log.find("S: APOP " + user + " *****"), std::string::npos) << log;
  // The user name is in lower case, so the "User" in this test's own name cannot match; a hit
  // would mean that the USER command was sent.
  EXPECT_EQ(log.find("USER"), std::string::npos) << log;
  right->Quit();

  auto wrong = Pop(user, "not-the-password");
  EXPECT_EQ(FailureOf([&] { wrong->Init(); }), 1);
  const std::string wrongLog(wrong->GetLog());
  EXPECT_NE(wrongLog.find("I: " + Text(kPOPMessagesList, 4)), std::string::npos) << wrongLog;
  EXPECT_NE(wrongLog.find("S: USER " + user), std::string::npos) << wrongLog;
  EXPECT_NE(wrongLog.find("S: PASS *****"), std::string::npos) << wrongLog;
  // Counts both sessions, so it also shows that the successful login queued nothing.
  ASSERT_EQ(queue.Count(), 1u);
  // Tests the beginning only; whatever follows the listed text is left open.
  EXPECT_EQ(queue.At(0)->GetMessage().rfind(Text(kPOPMessagesList, 3), 0), 0u) << queue.At(0)->GetMessage();
}

TEST_F(MailServerTest, IdentitiesHoldAcrossSessionsAndChangeWhenTheMailboxIsMadeAnew) {
  const std::string user = User("");
  Save(user, "Subject: one\r\n\r\none\r\n");
  Save(user, "Subject: two\r\n\r\ntwo\r\n");
  auto pop1 = Pop(user);
  auto pop2 = Pop(user);
  const std::vector<std::string> popIds = Identities(*pop1);
  EXPECT_EQ(popIds.size(), 2u);
  // Identities ends the first session with Quit before the second begins, so nothing can be
  // carried over by a shared connection.
  EXPECT_EQ(Identities(*pop2), popIds) << "the same across two sessions";
  auto imap1 = Imap(user);
  const std::vector<std::string> before = Identities(*imap1);
  ASSERT_EQ(before.size(), 2u);
  EXPECT_NE(before[0], before[1]);
  EXPECT_NE(before[0].find('.'), std::string::npos) << before[0];

  // The mailbox made anew: UIDs 1 and 2 again, under another UIDVALIDITY.
  fs::remove_all(servers->maildirs / user);
  Save(user, "Subject: three\r\n\r\nthree\r\n");
  Save(user, "Subject: four\r\n\r\nfour\r\n");
  // A fixed UIDVALIDITY lets the identities be checked exactly: the value, a dot and the UID, so
  // the first message is "123456.1".
  EXPECT_EQ(Doveadm("mailbox update -u '" + user + "' --uid-validity 123456 INBOX"), 0);
  auto imap2 = Imap(user);
  const std::vector<std::string> after = Identities(*imap2);
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[0], "123456.1");
  EXPECT_EQ(after[1], "123456.2");
  // Looks for each new identity anywhere in the old list. Built from the UID alone, they would be
  // 1 and 2 both times and the new mail would pass for old.
  for (const std::string& id : after) EXPECT_EQ(std::count(before.begin(), before.end(), id), 0) << id;
}

TEST_F(MailServerTest, ADeletedMessageIsGoneAfterClose) {
  const std::string user = User("");
  Save(user, "Subject: keep\r\n\r\nkeep\r\n");
  Save(user, "Subject: drop\r\n\r\ndrop\r\n");
  auto imap = Imap(user);
  EXPECT_EQ(FailureOf([&] {
              imap->Init();
              imap->DeleteMessage(2);
              // The number 2 may still be asked for in the same session: flagging does not
              // renumber the messages, it leaves this one with an empty identity.
              CString id;
              imap->GetMessageID(2, id);
              EXPECT_TRUE(id.IsEmpty()) << "flagged, so skipped";
              imap->Quit();
            }),
            0)
      << std::string(imap->GetLog());
  // A second session is needed, since the first only flags the message and the removal comes with
  // its close.
  auto again = Imap(user);
  EXPECT_EQ(FetchAll(*again), std::vector<std::string>{"Subject: keep\r\n\r\nkeep\r\n"});
}

TEST_F(MailServerTest, ThePasswordWithASpaceAQuoteABackslashAndAnUmlautLogsIn) {
  // After C++ escaping the password is p a"s\s followed by the two UTF-8 bytes of the umlaut. An
  // IMAP quoted string needs a backslash before the quote and the backslash, and has no room for
  // eight-bit bytes.
  auto imap = Imap(servers->awkwardUser, "p a\"s\\s\xC3\xBC");
  EXPECT_EQ(FailureOf([&] {
              imap->Init();
              imap->Quit();
            }),
            0)
      << std::string(imap->GetLog());
  // The first three characters are enough: they come before anything that needs escaping, so a
  // leaked password would show in either form.
  EXPECT_EQ(std::string(imap->GetLog()).find("p a"), std::string::npos);
  // The same password without the umlaut must fail, which proves that its last two bytes count in
  // the login above.
  auto wrong = Imap(servers->awkwardUser, "p a\"s\\s");
  EXPECT_EQ(FailureOf([&] { wrong->Init(); }), 1);
}

TEST_F(MailServerTest, EveryWayOfProtectingTheDialogueWorksAndAPlainServerIsRefusedUnlessAllowed) {
  const std::string user = User("");
  Save(user, "Subject: one\r\n\r\none\r\n");
  struct Case {
    const char* what;
    bool imap;
    unsigned short port;
    ProtSecurity security;
    bool works;
    bool secure;
  } cases[] = {
      {"POP3 STLS", false, servers->pop3, ProtSecurity::kStartTLS, true, true},
      {"pop3s", false, servers->pop3s, ProtSecurity::kImplicitTLS, true, true},
      {"IMAP STARTTLS", true, servers->imap, ProtSecurity::kStartTLS, true, true},
      {"imaps", true, servers->imaps, ProtSecurity::kImplicitTLS, true, true},
      {"plain POP3 refused", false, servers->plainPop3, ProtSecurity::kStartTLS, false, false},
      {"plain IMAP refused", true, servers->plainImap, ProtSecurity::kStartTLS, false, false},
      {"plain POP3 allowed", false, servers->plainPop3, ProtSecurity::kPlainAllowed, true, false},
      {"plain IMAP allowed", true, servers->plainImap, ProtSecurity::kPlainAllowed, true, false},
  };
  for (const Case& c : cases) {
    // A queue for each case, so that the count of one below belongs to this case alone. It is
    // declared before the reader and so outlives it.
    RecordingQueue caseQueue;
    SetThreadErrorQueue(&caseQueue);
    std::unique_ptr<CEMailReader> reader;
    if (c.imap)
      reader = Open<CIMAPReader>(c.port, user, c.security);
    else
      reader = Open<CPOPReader>(c.port, user, c.security);
    // Stays at -1 if Init raises, which tells a session that never got that far from an empty
    // mailbox.
    long count = -1;
    const short failure = FailureOf([&] {
      reader->Init();
      count = reader->GetMessageCount();
      reader->Quit();
    });
    const std::string log(reader->GetLog());
    if (c.works) {
      EXPECT_EQ(failure, 0) << c.what << "\n" << log;
      EXPECT_EQ(count, 1) << c.what;
      EXPECT_EQ(reader->IsSecure(), c.secure) << c.what;
    } else {
      EXPECT_EQ(failure, 1) << c.what;
      ASSERT_EQ(caseQueue.Count(), 1u) << c.what;
      EXPECT_EQ(caseQueue.At(0)->GetMessage(),
                protocol_texts::FillParams(Text(kProtocolMessagesList, kProtNoTLS), {"localhost"}));
      // A refusal must come before any login command. The quote after LOGIN ties the search to a
      // command with its argument, not to the bare word in a server's list of abilities.
      EXPECT_EQ(log.find("LOGIN \""), std::string::npos) << log;
      EXPECT_EQ(log.find("S: USER"), std::string::npos) << log;
      EXPECT_EQ(log.find("S: APOP"), std::string::npos) << log;
    }
    // The fixture's queue goes back before caseQueue leaves scope, or the program would hold a
    // pointer to a destroyed queue. If an ASSERT above leaves early, TearDown clears the pointer
    // instead.
    SetThreadErrorQueue(&queue);
  }
}

TEST_F(MailServerTest, FixturesFetchedOverPop3AndImapReadAsPythonReadsThem) {
  const std::string user = User("");
  // The order of filing sets the message numbers, so entry i of either list is fixture i.
  for (const std::string& name : MailFixtures()) Save(user, FileBytes(MailFixture(name)));
  auto pop = Pop(user);
  auto imap = Imap(user);
  const std::vector<std::string> popped = FetchAll(*pop);
  const std::vector<std::string> fetched = FetchAll(*imap);
  ASSERT_EQ(popped.size(), MailFixtures().size());
  ASSERT_EQ(fetched.size(), MailFixtures().size());
  for (std::size_t i = 0; i < MailFixtures().size(); ++i) {
    const std::string& name = MailFixtures()[i];
    const nlohmann::json python = PythonReading(name, folder);
    // Equality over POP3 also demands that each fixture end with CR LF; one without it would come
    // back two bytes longer, as "open end" does in the first test.
    EXPECT_EQ(popped[i], FileBytes(MailFixture(name))) << name;
    EXPECT_EQ(fetched[i], FileBytes(MailFixture(name))) << name;
    // Python's reading is made once from the fixture file and serves both protocols. Each
    // judgement gets its own folder, because attachments are written there and an earlier
    // Attachments folder is wiped first.
    JudgeAgainstPython(name + " over POP3", popped[i], python, folder / "pop");
    JudgeAgainstPython(name + " over IMAP", fetched[i], python, folder / "imap");
  }
}

}  // namespace
}  // namespace mailtest
