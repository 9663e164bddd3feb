// The SMTP client against a real SMTP server on loopback (the run's peers,
// tests/peers/): what arrives, byte for byte and as Python's email package
// reads it, under STARTTLS, implicit TLS and plain.

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>

#include "MailProtocolFixture.h"
#include "mail/protocols/CMIMEHeader.h"
#include "mail/protocols/CSMTPSender.h"
#include "mail/protocols/TextCodecs.h"
#include "peers/MailPeers.h"
#include "peers/TlsPeers.h"
#include "platform/net/Endpoints.h"
#include "util/threads/ThreadMemory.h"

namespace mailtest {
namespace {

namespace fs = std::filesystem;

// Sends messages through CSMTPSender to the local SMTP peers and judges each send by the sender's
// log, the thread's error queue and the files the server leaves. SetUp obtains the peers and makes
// their certificate authority the trust anchor, Sender prepares a client for one port and security
// mode, and Filed waits for what the server stored. The peers' mail folder outlives a single test,
// so tests that file mail take a box name from Mailbox and expect their message to be number 1 in
// it. A recipient and the data have to be set before Send, and the log and the errors are read
// after it.
class SmtpServerTest : public MailProtocolTest {
 protected:
  void SetUp() override {
    MailProtocolTest::SetUp();
    peers = &mailpeers::Smtp();
    ASSERT_TRUE(peers->ok) << "the SMTP peers did not start (scripts/test-peers.sh)";
    // The TLS tests need this authority in place before a sender connects, or the peers'
    // certificates would not verify. A fatal failure here or above keeps the test body from
    // running, while TearDown still runs.
    ASSERT_EQ(plat::SetTestTrustAnchor((peers->folder / "ca.crt").string()), 0);
  }
  void TearDown() override {
    // The anchor is set outside the fixture object, here or by a test of its own, so it has to be
    // taken back before the next test starts.
    plat::SetTestTrustAnchor("");
    MailProtocolTest::TearDown();
  }

  // A recipient of this test alone: its name, a tag and this process.
  static std::string Mailbox(const std::string& tag) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = tag + info->name();
    // Test and tag text becomes part of an address and of a folder name, so only letters, digits
    // and dashes stay. The cast matters because isalnum is undefined for negative char values.
    name.erase(std::remove_if(name.begin(), name.end(), [](char c) { return !std::isalnum((unsigned char)c) && c != '-'; }),
               name.end());
    // The cut to 40 comes before the process number is added, so a long test name cannot push the
    // number out. With the tag "dots-" the box holds 5 characters of tag, 35 of the test name, a
    // dash and the number, and two processes running the same test get different boxes.
    return name.substr(0, 40) + "-" + std::to_string(getpid());
  }

  // The host is written as localhost because that is the name a server certificate has to match
  // and the one the refusal message quotes. The caller still adds the recipient and the message; a
  // test of a refused login passes another password.
  std::unique_ptr<CSMTPSender> Sender(unsigned short port, ProtSecurity security, const char* password = "s3cret") {
    auto sender = std::make_unique<CSMTPSender>(("localhost:" + std::to_string(port)).c_str());
    sender->SetSecurity(security);
    sender->SetFromDomain("office.test");
    sender->SetFromAddress("sales@office.test");
    sender->SetAuthentication("user", password);
    return sender;
  }

  // What the server filed for the mailbox: the bytes and Python's reading;
  // waits for it within a generous bound.
  bool Filed(const std::string& box, std::string* bytes, nlohmann::json* reading) {
    const fs::path json = peers->folder / "mail" / box / "1.json";
    // Only the .json file is waited for and the .eml is read straight after, so this relies on the
    // .eml being complete by the time the .json appears. On a timeout both outputs stay as they
    // were, which is why callers check the result before they read them.
    if (!connpeers::WaitUntil([&] { return fs::exists(json); })) return false;
    std::ifstream eml(peers->folder / "mail" / box / "1.eml", std::ios::binary);
    std::ostringstream raw;
    raw << eml.rdbuf();
    *bytes = raw.str();
    std::ifstream in(json);
    *reading = nlohmann::json::parse(in);
    return true;
  }

  // The reading carries each part's bytes in Base64, since a JSON string cannot hold arbitrary
  // bytes. The part must exist: operator[] on a const json does not check for a missing key.
  static std::string PartBytes(const nlohmann::json& reading, std::size_t part) {
    return std::string(Base64DecodeString(reading["reading"]["parts"][part]["bytes"].get<std::string>().c_str()));
  }

  const mailpeers::SmtpPeers* peers = nullptr;
};

TEST_F(SmtpServerTest, DotStuffedLinesArriveAsTheTextWithCRLFLineEndsAndNoLineAdded) {
  const std::string box = Mailbox("dots-");
  auto sender = Sender(peers->starttls, ProtSecurity::kStartTLS);
  sender->AddRecipient((box + "@shop.test").c_str());
  // A line holding a single dot ends SMTP data, so the client has to double each leading dot and
  // the server takes one off again. The text has such a line in the middle, a dot as its very
  // first byte, where no line break precedes it, and a mix of bare LF and CR LF ends.
  sender->SetData(".b\r\nSubject: dots\r\n\r\n.b\n.\n..\n.x\r\nlast\n");
  EXPECT_EQ(FailureOf([&] { sender->Send(); }), 0) << std::string(sender->GetLog());
  EXPECT_TRUE(sender->IsSecure());
  std::string bytes;
  nlohmann::json reading;
  ASSERT_TRUE(Filed(box, &bytes, &reading));
  // Each bare LF has become CR LF and no dot was lost or added. The closing "last\n" becomes
  // "last\r\n" with no empty line behind it, so the end marker reused the line break that was
  // already there.
  EXPECT_EQ(bytes, ".b\r\nSubject: dots\r\n\r\n.b\r\n.\r\n..\r\n.x\r\nlast\r\n");
  EXPECT_EQ(queue.Count(), 0u);
}

TEST_F(SmtpServerTest, AQuotedPrintableBodyKeepsItsLinesShortAndItsTextExact) {
  const std::string box = Mailbox("qp-");
  // The text puts blanks where quoted-printable must encode them: three spaces and a tab before
  // line breaks, and two spaces at the very end. The runs of 200 and 90 letters force soft breaks.
  const std::string text = std::string(200, 'x') + "   \r\ncafé " + std::string(90, 'y') + "\t\r\nend  ";
  // The block is exactly as long as the text, without a closing zero, because the encoder takes
  // the length from the handle. The encoded body is a string of its own, so the block can go
  // before the send.
  Handle block = NewHandleSafe(long(text.size()));
  std::memcpy(*block, text.data(), text.size());
  const std::string body(QuotedEncode(block));
  DisposeHandleSafe(block);
  auto sender = Sender(peers->starttls, ProtSecurity::kStartTLS);
  sender->AddRecipient((box + "@shop.test").c_str());
  sender->SetData(("Subject: qp\r\nMIME-Version: 1.0\r\nContent-Type: text/plain; charset=utf-8\r\n"
                   "Content-Transfer-Encoding: quoted-printable\r\n\r\n" + body + "\r\n").c_str());
  EXPECT_EQ(FailureOf([&] { sender->Send(); }), 0) << std::string(sender->GetLog());
  std::string bytes;
  nlohmann::json reading;
  ASSERT_TRUE(Filed(box, &bytes, &reading));
  std::istringstream lines(bytes);
  // getline removes the LF but leaves the CR, so 77 here means the limit of 76 characters for an
  // encoded line.
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 77u) << line;
  // The extra line end is the one added after the body in SetData; the text itself stops at its
  // two spaces.
  EXPECT_EQ(PartBytes(reading, 0), text + "\r\n");
}

TEST_F(SmtpServerTest, EncodedSubjectsReadBackAsTheirText) {
  std::string longSubject;
  // Each round adds 8 bytes of UTF-8, as ü and ß take two each, so the subject has 320 bytes. That
  // cannot fit one encoded word of at most 75 characters, so Python has to join several folded
  // words, and the space at the very end has to survive too.
  for (int i = 0; i < 40; ++i) longSubject += "Grüße ";
  int n = 0;
  for (const std::string& subject : {std::string("Grüße – naïve café"), longSubject}) {
    // The number gives each subject a box of its own. With a shared box the second round would
    // find the first round's 1.json and compare the wrong message.
    const std::string box = Mailbox("subject" + std::to_string(++n) + "-");
    auto sender = Sender(peers->starttls, ProtSecurity::kStartTLS);
    sender->AddRecipient((box + "@shop.test").c_str());
    CMIMEHeader header;
    header.AddField("Subject", EmbeddedEncodingEncode(subject.c_str()));
    header.SetContentTypeAndCharset("text/plain", "utf-8");
    CString text;
    header.ToString(text);
    sender->SetData((std::string(text) + "\r\n\r\nbody\r\n").c_str());
    EXPECT_EQ(FailureOf([&] { sender->Send(); }), 0) << std::string(sender->GetLog());
    std::string bytes;
    nlohmann::json reading;
    ASSERT_TRUE(Filed(box, &bytes, &reading));
    EXPECT_EQ(reading["reading"]["subject"].get<std::string>(), subject);
  }
}

TEST_F(SmtpServerTest, AWrongPasswordAfterStartTlsGivesOneErrorWhoseLogHidesIt) {
  const std::string box = Mailbox("wrong-");
  auto sender = Sender(peers->starttls, ProtSecurity::kStartTLS, "not-the-password");
  sender->AddRecipient((box + "@shop.test").c_str());
  sender->SetData("Subject: x\r\n\r\nbody\r\n");
  EXPECT_EQ(FailureOf([&] { sender->Send(); }), 1);
  EXPECT_TRUE(sender->IsSecure());
  ASSERT_EQ(queue.Count(), 1u);
  auto* error = dynamic_cast<CEMailProtocolError*>(queue.At(0));
  ASSERT_NE(error, nullptr);
  // AUTH LOGIN sends the password in Base64, so the encoded form would reveal it as much as the
  // plain one, and both are looked for.
  const std::string encoded(Base64EncodeString("not-the-password"));
  EXPECT_EQ(error->GetLog().find("not-the-password"), std::string::npos);
  EXPECT_EQ(error->GetLog().find(encoded), std::string::npos);
  // Finding the mask shows that the exchange got as far as a hidden line. Without this check the
  // two searches above would also pass on a log that ended before the login.
  EXPECT_NE(error->GetLog().find("S: *****\r"), std::string::npos) << error->GetLog();
  EXPECT_FALSE(fs::exists(peers->folder / "mail" / box));
}

TEST_F(SmtpServerTest, ImplicitTlsSendsFromTheFirstByte) {
  const std::string box = Mailbox("implicit-");
  auto sender = Sender(peers->implicit, ProtSecurity::kImplicitTLS);
  sender->AddRecipient((box + "@shop.test").c_str());
  sender->SetData("Subject: implicit\r\n\r\nbody\r\n");
  EXPECT_EQ(FailureOf([&] { sender->Send(); }), 0) << std::string(sender->GetLog());
  EXPECT_TRUE(sender->IsSecure());
  std::string bytes;
  nlohmann::json reading;
  ASSERT_TRUE(Filed(box, &bytes, &reading));
  EXPECT_EQ(reading["reading"]["subject"].get<std::string>(), "implicit");
}

TEST_F(SmtpServerTest, APlainServerIsRefusedUnlessTheAccountAllowsPlain) {
  for (ProtSecurity security : {ProtSecurity::kStartTLS, ProtSecurity::kPlainAllowed}) {
    // Each round collects errors in a queue of its own, so its count starts at zero whatever the
    // other round raised.
    RecordingQueue errors;
    SetThreadErrorQueue(&errors);
    const bool plain = security == ProtSecurity::kPlainAllowed;
    const std::string box = Mailbox(plain ? "plain-allowed-" : "plain-refused-");
    auto sender = Sender(peers->plain, security);
    sender->AddRecipient((box + "@shop.test").c_str());
    sender->SetData("Subject: plain\r\n\r\nbody\r\n");
    EXPECT_EQ(FailureOf([&] { sender->Send(); }), plain ? 0 : 1);
    const std::string log(sender->GetLog());
    if (plain) {
      std::string bytes;
      nlohmann::json reading;
      EXPECT_TRUE(Filed(box, &bytes, &reading));
      EXPECT_EQ(errors.Count(), 0u);
    } else {
      ASSERT_EQ(errors.Count(), 1u);
      std::string message = Text(4120, kProtNoTLS);
      // The text has "^0" where the host name goes. It must be there, since replace throws when
      // find returns npos.
      message.replace(message.find("^0"), 2, "localhost");
      EXPECT_EQ(errors.At(0)->GetMessage(), message);
      // "S: " marks what the client sent. Neither the login nor the sender's address may go out on
      // the unencrypted connection, so the refusal has to come before both.
      EXPECT_EQ(log.find("S: AUTH"), std::string::npos) << log;
      EXPECT_EQ(log.find("S: MAIL FROM"), std::string::npos) << log;
    }
    // The thread holds a pointer to this round's local queue, so the fixture's queue goes back
    // before the local one is destroyed.
    SetThreadErrorQueue(&queue);
  }
}

TEST_F(SmtpServerTest, AForwardingRecipientIsAcceptedAndAnUnknownOneStops) {
  // Mailbox gives the same text twice within one test, so the prefix alone tells the accepted
  // recipient from the refused one.
  const std::string forward = "forward-" + Mailbox("");
  auto sender = Sender(peers->starttls, ProtSecurity::kStartTLS);
  sender->AddRecipient((forward + "@shop.test").c_str());
  sender->SetData("Subject: forward\r\n\r\nbody\r\n");
  EXPECT_EQ(FailureOf([&] { sender->Send(); }), 0) << std::string(sender->GetLog());
  std::string bytes;
  nlohmann::json reading;
  EXPECT_TRUE(Filed(forward, &bytes, &reading));

  const std::string nouser = "nouser-" + Mailbox("");
  auto refused = Sender(peers->starttls, ProtSecurity::kStartTLS);
  refused->AddRecipient((nouser + "@shop.test").c_str());
  refused->SetData("Subject: nouser\r\n\r\nbody\r\n");
  EXPECT_EQ(FailureOf([&] { refused->Send(); }), 1);
  ASSERT_EQ(queue.Count(), 1u);
  // The message joins the client's own text and the server's reply line with a CR. It is the only
  // error in the queue, which both sends share, so the forwarded message raised none.
  EXPECT_EQ(queue.At(0)->GetMessage(), Text(4100, 10) + "\r550 no such user here");
}

TEST_F(SmtpServerTest, AServerCertifiedForAnotherNameIsRefused) {
  tlspeers::TestPki pki(fs::path(::testing::TempDir()) / ("pki-" + std::to_string(getpid())));
  ASSERT_TRUE(pki.ok);
  ASSERT_TRUE(pki.Server("other", "other.test"));
  // The new authority is trusted, so the certificate's chain is good and the name is what fails:
  // the server was made for other.test while the sender connects to localhost.
  ASSERT_EQ(plat::SetTestTrustAnchor(pki.Path("ca.crt").string()), 0);
  tlspeers::TlsServer server(pki.Path("other.crt"), pki.Path("other.key"));
  ASSERT_TRUE(server.ready);
  auto sender = Sender(server.port, ProtSecurity::kImplicitTLS);
  sender->AddRecipient("x@shop.test");
  EXPECT_EQ(FailureOf([&] { sender->Send(); }), 1);
  EXPECT_FALSE(sender->IsSecure());
  EXPECT_EQ(sender->GetStage(), 0);
  ASSERT_EQ(queue.Count(), 1u) << std::string(sender->GetLog());
  // The refusal falls in the TLS handshake, so not one SMTP line was sent. That is also why this
  // sender needs no message data.
  EXPECT_EQ(std::string(sender->GetLog()).find("S: "), std::string::npos);
}

}  // namespace
}  // namespace mailtest
