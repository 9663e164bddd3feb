// The SMTP client against scripted loopback servers: the dialogue's order,
// the data as sent, the EHLO reply's offers, refusals and servers that
// misbehave.

#include <algorithm>
#include <cstring>

#include "ScriptedSmtpPeer.h"
#include "mail/protocols/CSMTPSender.h"

namespace mailtest {
namespace {

// Sender() fills in a complete message, and each test changes just what it is about before calling
// Send(). The scripted peer records the lines and data that arrive, and the tests compare those
// with the sender's log, its stage and the error queue.
class SmtpScriptTest : public MailProtocolTest {
 protected:
  // A sender for the peer, plain allowed (the scripted peers speak no TLS).
  std::unique_ptr<CSMTPSender> Sender(ScriptedSmtpPeer& peer, const char* user = "") {
    auto sender = std::make_unique<CSMTPSender>(Host(peer.Port()).c_str());
    sender->SetSecurity(ProtSecurity::kPlainAllowed);
    sender->SetFromDomain("office.test");
    sender->SetFromAddress("sales@office.test");
    // Recipients add up, so a test that adds another sends to both, while a later SetData replaces
    // the text set here.
    sender->AddRecipient("buyer@shop.test");
    // An empty user means no login. The password is set all the same.
    sender->SetAuthentication(user, "s3cret");
    sender->SetData("Subject: hi\r\n\r\nbody\r\n");
    return sender;
  }
  // Compares whole lines, so "DATA" is not found inside a longer line.
  static bool Has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
};

TEST_F(SmtpScriptTest, AMessageGoesThroughTheWholeDialogueInOrder) {
  ScriptedSmtpPeer peer("220 mail.test ready\r\n", ScriptedSmtpPeer::Usual("250-mail.test\r\n250 8BITMIME\r\n"));
  auto sender = Sender(peer);
  sender->AddRecipient("second@shop.test");
  EXPECT_EQ(FailureOf([&] { sender->Send(); }), 0);
  EXPECT_EQ(sender->GetStage(), 5);
  // Checked before the lines and data are read, since the peer records them on its own side of the
  // connection and QUIT is the last to arrive.
  ASSERT_TRUE(peer.Served());
  // Each recipient gets a RCPT line of its own, in the order added. No AUTH appears, as the sender
  // has no user name.
  const std::vector<std::string> expected = {"EHLO office.test", "MAIL FROM:<sales@office.test>",
                                             "RCPT TO:<buyer@shop.test>", "RCPT TO:<second@shop.test>", "DATA",
                                             "QUIT"};
  EXPECT_EQ(peer.Lines(), expected);
  // The text already ends in CRLF, so just the end mark is added, with no empty line before it.
  EXPECT_EQ(peer.Data(), "Subject: hi\r\n\r\nbody\r\n.\r\n");
  EXPECT_EQ(queue.Count(), 0u);
}

// A line holding a single dot would end the data early, hence the doubling. In "a\n.\nb" the bare
// line feeds become CRLF, the dot becomes "..", and the last line gets the line end it lacked
// before the end mark. Empty text sends the end mark alone.
TEST_F(SmtpScriptTest, DataIsSentWithEveryLineEndCRLFAndEveryLeadingDotDoubled) {
  struct Case {
    const char* text;
    const char* sent;  // the data and the end mark
  } cases[] = {
      {"a\r\n.b\r\n", "a\r\n..b\r\n.\r\n"},
      {".b\r\nc\r\n", "..b\r\nc\r\n.\r\n"},
      {"a\n.\nb", "a\r\n..\r\nb\r\n.\r\n"},
      {"a\r.b", "a\r\n..b\r\n.\r\n"},
      {"", ".\r\n"},
  };
  for (const Case& c : cases) {
    ScriptedSmtpPeer peer("220 hi\r\n", ScriptedSmtpPeer::Usual("250 mail.test\r\n"));
    auto sender = Sender(peer);
    sender->SetData(c.text);
    EXPECT_EQ(FailureOf([&] { sender->Send(); }), 0) << c.text;
    ASSERT_TRUE(peer.Served());
    EXPECT_EQ(peer.Data(), c.sent) << c.text;
  }
}

// A login needs both a user name and an offer of LOGIN, written "AUTH LOGIN" or "AUTH=LOGIN". If
// either the name or any offer is missing, the log notes it and the mail goes out without a login.
// An offer of other methods alone stops the dialogue with QUIT.
TEST_F(SmtpScriptTest, TheEhloReplyDecidesWhetherAndHowToLogIn) {
  const std::string noAuth = "<none>";
  struct Case {
    const char* ehlo;
    const char* user;
    const char* next;      // the line after EHLO
    const char* logLine;   // an "E: " line the log holds, or ""
    short failure;
  } cases[] = {
      {"250-mail.test\r\n250-AUTH PLAIN LOGIN\r\n250 HELP\r\n", "user", "AUTH LOGIN", "", 0},
      {"250-mail.test\r\n250 AUTH LOGIN\r\n", "user", "AUTH LOGIN", "", 0},
      {"250-mail.test\r\n250 AUTH=LOGIN\r\n", "user", "AUTH LOGIN", "", 0},
      {"250-mail.test\r\n250-AUTH PLAIN\r\n250 HELP\r\n", "user", "QUIT", "", 1},
      {"250 mail.test\r\n", "user", "MAIL FROM:<sales@office.test>", "E: [Username not required]\r", 0},
      {"250-mail.test\r\n250 AUTH LOGIN\r\n", "", "MAIL FROM:<sales@office.test>", "E: [No username supplied]\r", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ehlo);
    RecordingQueue errors;
    SetThreadErrorQueue(&errors);
    ScriptedSmtpPeer peer("220 hi\r\n", ScriptedSmtpPeer::Usual(c.ehlo));
    auto sender = Sender(peer, c.user);
    EXPECT_EQ(FailureOf([&] { sender->Send(); }), c.failure);
    ASSERT_TRUE(peer.Served());
    const auto lines = peer.Lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[1], c.next);
    const std::string log(sender->GetLog());
    if (*c.logLine) {
      EXPECT_NE(log.find(c.logLine), std::string::npos) << log;
    }
    if (c.failure) {
      ASSERT_EQ(errors.Count(), 1u);
      std::string message = Text(4120, kProtNoLoginMethod);
      // The error names the methods the server did offer, here PLAIN, in place of ^0.
      message.replace(message.find("^0"), 2, "PLAIN");
      EXPECT_EQ(errors.At(0)->GetMessage(), message);
      EXPECT_FALSE(Has(lines, "MAIL FROM:<sales@office.test>"));
    } else {
      EXPECT_EQ(log.find("s3cret"), std::string::npos);
      // The password must stay out of the log both as typed and in the form that goes over the
      // wire, which the check below expects the peer to have received.
      EXPECT_EQ(log.find("czNjcmV0"), std::string::npos);
      if (std::string(c.next) == "AUTH LOGIN") {
        EXPECT_TRUE(Has(lines, "czNjcmV0"));
        // The answer to a challenge is a line of its own with no command in front, so the whole
        // line is logged as stars.
        EXPECT_NE(log.find("S: *****\r"), std::string::npos) << log;
      }
    }
    SetThreadErrorQueue(&queue);
  }
}

// The challenge's words decide what is sent, with or without the colon and whatever the spacing in
// "User Name". Asked for something else, the sender answers "*" and does not give the password
// away.
TEST_F(SmtpScriptTest, LoginChallengesAreAnsweredByTheirWordsAndAnOddOneIsCancelled) {
  struct Case {
    const char* userChallenge;
    const char* passwordChallenge;
    const char* after;  // the line after the user name's answer
  } cases[] = {
      {"334 VXNlcm5hbWU6\r\n", "334 UGFzc3dvcmQ6\r\n", "czNjcmV0"},  // "Username:", "Password:"
      {"334 VXNlciBOYW1lAA==\r\n", "334 UGFzc3dvcmQA\r\n", "czNjcmV0"},  // "User Name", "Password"
      {"334 VXNlcm5hbWU6\r\n", "334 T3RoZXI6\r\n", "*"},  // "Other:"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.passwordChallenge);
    const std::string userChallenge = c.userChallenge, passwordChallenge = c.passwordChallenge;
    ScriptedSmtpPeer peer("220 hi\r\n", [=](const std::string& line) -> std::string {
      if (line == "AUTH LOGIN") return userChallenge;
      if (line == "dXNlcg==") return passwordChallenge;
      if (line == "*") return "501 cancelled\r\n";
      // Everything outside the login gets the usual replies, built from an EHLO reply that offers
      // LOGIN so that the exchange takes place.
      return ScriptedSmtpPeer::Usual("250-mail.test\r\n250 AUTH LOGIN\r\n")(line);
    });
    auto sender = Sender(peer, "user");
    // A cancelled login does not fail the sending: after the 501 the dialogue goes on to MAIL
    // FROM, just as after a successful one.
    EXPECT_EQ(FailureOf([&] { sender->Send(); }), 0);
    ASSERT_TRUE(peer.Served());
    const auto lines = peer.Lines();
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[2], "dXNlcg==");
    EXPECT_EQ(lines[3], c.after);
    EXPECT_EQ(lines[4], "MAIL FROM:<sales@office.test>");
  }
}

TEST_F(SmtpScriptTest, ARefusedEhloIsNotedAndHeloFollows) {
  ScriptedSmtpPeer peer("220 hi\r\n", [](const std::string& line) -> std::string {
    if (line.rfind("EHLO", 0) == 0) return "502 not implemented\r\n";
    // EHLO is answered above, so the empty EHLO reply passed here is not used.
    return ScriptedSmtpPeer::Usual("")(line);
  });
  auto sender = Sender(peer);
  EXPECT_EQ(FailureOf([&] { sender->Send(); }), 0);
  ASSERT_TRUE(peer.Served());
  const auto lines = peer.Lines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[1], "HELO office.test");
  const std::string log(sender->GetLog());
  // The refusal is treated as a warning: the log holds the listed text and the reply, but nothing
  // is queued for the user.
  EXPECT_NE(log.find("I: " + Text(4100, 7) + "\r502 not implemented\r"), std::string::npos) << log;
  EXPECT_EQ(queue.Count(), 0u);
}

// A greeting or recipient reply can end the dialogue, and the sender still says QUIT and sends no
// DATA. A 251 is accepted like a 250. The odd 599 has no text in list 4100, so its index is 0 and
// text 3 of list 4120 is expected.
TEST_F(SmtpScriptTest, RepliesThatStopTheDialogueQuitWithTheirText) {
  struct Case {
    const char* greeting;
    const char* rcptReply;
    short failure;
    short index;  // of list 4100, or 0
  } cases[] = {
      {"554 go away\r\n", "", 1, 14},
      {"220 hi\r\n", "550 no such user\r\n", 1, 10},
      {"220 hi\r\n", "251 will forward\r\n", 0, 0},
      {"220 hi\r\n", "599 odd\r\n", 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.greeting + std::string(c.rcptReply));
    RecordingQueue errors;
    SetThreadErrorQueue(&errors);
    const std::string rcpt = c.rcptReply;
    ScriptedSmtpPeer peer(c.greeting, [rcpt](const std::string& line) -> std::string {
      if (line.rfind("RCPT", 0) == 0) return rcpt;
      return ScriptedSmtpPeer::Usual("250 mail.test\r\n")(line);
    });
    auto sender = Sender(peer);
    EXPECT_EQ(FailureOf([&] { sender->Send(); }), c.failure);
    ASSERT_TRUE(peer.Served());
    if (c.failure) {
      ASSERT_EQ(errors.Count(), 1u);
      // Index 14 marks the one case refused at the greeting. For the others the message holds the
      // recipient reply without its CRLF: the 18 characters of "550 no such user\r\n" give 16.
      const std::string reply = c.index == 14 ? "554 go away" : std::string(c.rcptReply, std::strlen(c.rcptReply) - 2);
      const std::string text = c.index ? Text(4100, c.index) : Text(4120, 3);
      EXPECT_EQ(errors.At(0)->GetMessage(), text + "\r" + reply);
      EXPECT_EQ(peer.Lines().back(), "QUIT");
      EXPECT_FALSE(Has(peer.Lines(), "DATA"));
    } else {
      EXPECT_EQ(errors.Count(), 0u);
      EXPECT_TRUE(Has(peer.Lines(), "DATA"));
    }
    SetThreadErrorQueue(&queue);
  }
}

TEST_F(SmtpScriptTest, AServerThatClosesMidGreetingOrMidEhloReplyEndsTheDialogue) {
  struct Case {
    const char* greeting;
    const char* ehlo;
  } cases[] = {
      {"220-mail.test", ""},
      {"220 hi\r\n", "250-mail.test\r\n250-AUTH"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.greeting);
    const std::string ehlo = c.ehlo;
    ScriptedSmtpPeer peer(c.greeting, [ehlo](const std::string& line) -> std::string {
      if (line.rfind("EHLO", 0) == 0) return ehlo;
      return "";
    });
    auto sender = Sender(peer);
    const auto start = std::chrono::steady_clock::now();
    // Which failure it is stays open; what counts is that half a reply is not taken for a whole
    // one.
    EXPECT_NE(FailureOf([&] { sender->Send(); }), 0);
    // This runs on the real clock. A sender that missed the close and waited for its two-minute
    // time-out would go over this bound.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 30s);
    // A message that is sent ends at stage 5; neither of these dialogues may get as far as 3.
    EXPECT_LT(sender->GetStage(), 3);
  }
}

TEST_F(SmtpScriptTest, AnAccountNamedWithALineBreakSendsNothingItHolds) {
  ScriptedSmtpPeer peer("220 hi\r\n", ScriptedSmtpPeer::Usual("250 mail.test\r\n"));
  auto sender = Sender(peer);
  // The first recipient is in order, so the dialogue gets as far as the RCPT commands before this
  // one is met.
  sender->AddRecipient("x@shop.test>\r\nRCPT TO:<victim@else.test");
  EXPECT_EQ(FailureOf([&] { sender->Send(); }), 1);
  ASSERT_TRUE(peer.Served());
  // The command is refused as a whole, not cut off at the line break, so no part of the address's
  // second line may turn up among the lines received.
  for (const std::string& line : peer.Lines()) EXPECT_EQ(line.find("victim"), std::string::npos) << line;
  ASSERT_EQ(queue.Count(), 1u);
  EXPECT_EQ(queue.At(0)->GetMessage(), Text(4120, kProtLineBreakInCommand));
}

TEST_F(SmtpScriptTest, AWrongPasswordGivesOneErrorWhoseLogHidesThePassword) {
  ScriptedSmtpPeer peer("220 hi\r\n", [](const std::string& line) -> std::string {
    // Only the password's answer is refused, so the failure comes after the secret has been sent
    // and the log has had its chance to hold it.
    if (line == "czNjcmV0") return "535 authentication failed\r\n";
    return ScriptedSmtpPeer::Usual("250-mail.test\r\n250 AUTH LOGIN\r\n")(line);
  });
  auto sender = Sender(peer, "user");
  EXPECT_EQ(FailureOf([&] { sender->Send(); }), 1);
  ASSERT_EQ(queue.Count(), 1u);
  // The log belongs to the protocol error class, so the queued error has to be cast before it can
  // be read.
  auto* error = dynamic_cast<CEMailProtocolError*>(queue.At(0));
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->GetLog().find("s3cret"), std::string::npos);
  EXPECT_EQ(error->GetLog().find("czNjcmV0"), std::string::npos);
  EXPECT_NE(error->GetLog().find("S: *****\r"), std::string::npos) << error->GetLog();
}

TEST_F(SmtpScriptTest, WithoutTlsOfferedTheDialogueStopsBeforeAnyLoginOrAddressUnlessPlainIsAllowed) {
  for (ProtSecurity security : {ProtSecurity::kStartTLS, ProtSecurity::kPlainAllowed}) {
    RecordingQueue errors;
    SetThreadErrorQueue(&errors);
    // The server offers a login but no STARTTLS, so the two passes differ in nothing but the
    // sender's security setting.
    ScriptedSmtpPeer peer("220 hi\r\n", ScriptedSmtpPeer::Usual("250-mail.test\r\n250 AUTH LOGIN\r\n"));
    auto sender = Sender(peer, "user");
    // Replaces the plain setting that Sender() made, and has to come before Send().
    sender->SetSecurity(security);
    const bool plain = security == ProtSecurity::kPlainAllowed;
    EXPECT_EQ(FailureOf([&] { sender->Send(); }), plain ? 0 : 1);
    ASSERT_TRUE(peer.Served());
    EXPECT_EQ(Has(peer.Lines(), "AUTH LOGIN"), plain);
    // Under kStartTLS the addresses are held back as well as the login: without TLS not even MAIL
    // FROM goes out.
    EXPECT_EQ(Has(peer.Lines(), "MAIL FROM:<sales@office.test>"), plain);
    if (!plain) {
      ASSERT_EQ(errors.Count(), 1u);
      std::string message = Text(4120, kProtNoTLS);
      message.replace(message.find("^0"), 2, "127.0.0.1");
      EXPECT_EQ(errors.At(0)->GetMessage(), message);
    }
    SetThreadErrorQueue(&queue);
  }
}

TEST_F(SmtpScriptTest, BytesSentBeforeTheTlsHandshakeAreRefused) {
  ScriptedSmtpPeer peer("220 hi\r\n", [](const std::string& line) -> std::string {
    // The extra line follows the go-ahead in the same send, so it can already lie in the sender's
    // buffer before the handshake. Left there, it would later be read as if it had come over TLS.
    if (line == "STARTTLS") return "220 ready to start TLS\r\n250-injected\r\n";
    return ScriptedSmtpPeer::Usual("250-mail.test\r\n250 STARTTLS\r\n")(line);
  });
  auto sender = Sender(peer, "user");
  sender->SetSecurity(ProtSecurity::kStartTLS);
  EXPECT_EQ(FailureOf([&] { sender->Send(); }), 1);
  // The dialogue ends with the connection still plain, before stage 2, and with a single error for
  // the user.
  EXPECT_FALSE(sender->IsSecure());
  EXPECT_LT(sender->GetStage(), 2);
  ASSERT_EQ(queue.Count(), 1u);
}

}  // namespace
}  // namespace mailtest
