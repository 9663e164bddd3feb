// TLS on a client connection against `openssl s_server`: the test's own
// certificate authority as anchor, and the checks that refuse a server.

#include "comms/ClientConnection.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/resources/Resources.h"
#include "tests/comms/ConnectionPeers.h"
#include "util/text/ErrorText.h"
#include "tests/peers/TlsPeers.h"

namespace client_tls_test {

using namespace connpeers;
namespace fs = std::filesystem;

// Each test gets a fresh fixture: SetUp makes a certificate authority, issues a good localhost
// certificate and installs the authority as trust anchor, which is state outside the fixture that
// TearDown resets. Handshake takes a certificate's file stem, starts a server on it, connects,
// upgrades the connection and, on success, leaves the server's answer in reply. Tests that need a
// transcript, other server options or a plain peer build those themselves, and connect before they
// call StartTLS.
class ClientTlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pki = std::make_unique<tlspeers::TestPki>(fs::path(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : ".") / "pki");
    ASSERT_TRUE(pki->ok);
    ASSERT_TRUE(pki->Server("localhost", "localhost"));
    ASSERT_EQ(plat::SetTestTrustAnchor(pki->Path("ca.crt").string()), 0);
  }
  void TearDown() override { plat::SetTestTrustAnchor(""); }

  // Connects to a server of that certificate and starts TLS at once.
  long Handshake(const std::string& file, const char* asName, TestClient* client) {
    // The server lives only for this call, so the reply has to be read before returning; the
    // client belongs to the caller and outlives it.
    tlspeers::TlsServer server(pki->Path(file + ".crt"), pki->Path(file + ".key"));
    EXPECT_TRUE(server.ready);
    if (client->ConnectToServer(server.port, kLoopback) != 0) return -1;
    const long result = client->StartTLS(asName);
    if (result == 0) {
      // With an empty terminator TestClient counts a reply as complete at its first byte, so a
      // reply arriving in pieces could be cut short.
      client->terminator = "\n";
      client->SendData("hello\n", 6);
      reply = StdString(client->GetResponseLine());
    }
    return result;
  }

  std::unique_ptr<tlspeers::TestPki> pki;
  std::string reply;
};

TEST_F(ClientTlsTest, AServerTheAnchorVouchesForCarriesBytesBothWays) {
  TestClient client;
  EXPECT_EQ(Handshake("localhost", "localhost", &client), 0);
  // The server sends each line back reversed, so "olleh" shows that it decrypted "hello" and that
  // the client decrypted the answer.
  EXPECT_EQ(reply, "olleh");
}

TEST_F(ClientTlsTest, ServersThatFailTheirChecksAreRefusedSayingWhy) {
  ASSERT_TRUE(pki->Server("other", "mail.example.test"));
  // The name is right here and only the dates are wrong, so the expiry check alone can refuse it.
  ASSERT_TRUE(pki->Server("expired", "localhost", true));
  {
    SCOPED_TRACE("a certificate for another name");
    TestClient client;
    EXPECT_EQ(Handshake("other", "localhost", &client), plat::kNetTLSNameMismatchErr);
  }
  {
    SCOPED_TRACE("an expired certificate");
    TestClient client;
    EXPECT_EQ(Handshake("expired", "localhost", &client), plat::kNetTLSExpiredErr);
  }
  {
    SCOPED_TRACE("without the test's anchor, only the system's bundle is trusted");
    // This block stays last because the anchor is not put back before TearDown. The certificate's
    // name and dates are good, which leaves the issuer as the only reason to refuse.
    plat::SetTestTrustAnchor("");
    TestClient client;
    EXPECT_EQ(Handshake("localhost", "localhost", &client), plat::kNetTLSUnknownIssuerErr);
  }
  ASSERT_EQ(plat::LoadResourceFolder(std::string(VQ_SOURCE_DIR) + "/resources"), 0);
  std::string message;
  FillStringWithError(&message, plat::kNetTLSNameMismatchErr, 0);
  EXPECT_NE(message.find("another name"), std::string::npos) << message;
}

// What the server wrote of the messages it received, once `text` is there.
bool TranscriptShows(const fs::path& transcript, const std::string& text) {
  // The server writes the file while this waits, so each try reopens it and reads it whole; a file
  // not there yet reads as empty and is tried again.
  return WaitUntil([&] {
    std::ifstream in(transcript);
    std::stringstream all;
    all << in.rdbuf();
    return all.str().find(text) != std::string::npos;
  });
}

TEST_F(ClientTlsTest, ClosingSendsTheCloseNoticeBeforeTheConnectionGoes) {
  // In the server's message trace "<<<" marks what it received, so this line can only come from
  // the client's notice.
  const char* kReceivedCloseNotice = "<<< TLS 1.2, Alert [length 0002], warning close_notify";
  {
    SCOPED_TRACE("the orderly release after the last byte sent");
    const fs::path transcript = pki->Path("released.msg");
    tlspeers::TlsServer server(pki->Path("localhost.crt"), pki->Path("localhost.key"), {}, transcript);
    ASSERT_TRUE(server.ready);
    // Not kept open, the connection releases itself once its data is sent. The client is still in
    // scope during the wait below, so the notice cannot come from its destructor.
    TestClient client(false);
    ASSERT_EQ(client.ConnectToServer(server.port, kLoopback), 0);
    ASSERT_EQ(client.StartTLS("localhost"), 0);
    ASSERT_EQ(client.SendData("hello\n", 6), 0);
    EXPECT_TRUE(TranscriptShows(transcript, kReceivedCloseNotice));
  }
  {
    SCOPED_TRACE("a connected client destroyed");
    const fs::path transcript = pki->Path("destroyed.msg");
    tlspeers::TlsServer server(pki->Path("localhost.crt"), pki->Path("localhost.key"), {}, transcript);
    ASSERT_TRUE(server.ready);
    {
      // The inner scope destroys the client while the server still runs to record the notice.
      TestClient client;
      ASSERT_EQ(client.ConnectToServer(server.port, kLoopback), 0);
      ASSERT_EQ(client.StartTLS("localhost"), 0);
      ASSERT_TRUE(TranscriptShows(transcript, "Finished"));
    }
    EXPECT_TRUE(TranscriptShows(transcript, kReceivedCloseNotice));
  }
}

TEST_F(ClientTlsTest, AServerOfNoVersionFromTLS12UpIsRefusedAsProtocolVersion) {
  struct Case {
    const char* what;
    std::vector<std::string> options;
  };
  // The security level of 0 lets OpenSSL really offer TLS 1.1, which newer releases refuse at
  // their default level. The second server speaks TLS 1.3 alone, so both sides of TLS 1.2 are
  // covered.
  const Case cases[] = {
      {"a server that speaks at most TLS 1.1", {"-tls1_1", "-cipher", "DEFAULT:@SECLEVEL=0"}},
      {"a server that asks for more than this side speaks", {"-tls1_3"}},
  };
  ASSERT_EQ(plat::LoadResourceFolder(std::string(VQ_SOURCE_DIR) + "/resources"), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tlspeers::TlsServer server(pki->Path("localhost.crt"), pki->Path("localhost.key"), c.options);
    ASSERT_TRUE(server.ready);
    TestClient client;
    ASSERT_EQ(client.ConnectToServer(server.port, kLoopback), 0);
    EXPECT_EQ(client.StartTLS("localhost"), plat::kNetTLSProtocolVersionErr);
  }
  std::string message;
  FillStringWithError(&message, plat::kNetTLSProtocolVersionErr, 0);
  EXPECT_NE(message.find("protocol version"), std::string::npos) << message;
}

TEST_F(ClientTlsTest, TLSIsRefusedWhileReceivedBytesWaitUnread) {
  // Declared before the peer, whose thread writes it by reference and is joined in the peer's
  // destructor.
  std::string firstBytes;
  ScriptedPeer peer([&](int fd) {
    SendAll(fd, "220 ready\r\n");
    firstBytes = ReadUntilClosed(fd, 4);
  });
  TestClient client;
  // Keeps the greeting from counting as a complete reply, so it stays unread in the client.
  client.neverComplete = true;
  ASSERT_EQ(client.ConnectToServer(peer.port, kLoopback), 0);
  ASSERT_TRUE(WaitUntil([&] {
    client.BackgroundProcess();
    return client.HasData();
  }));
  EXPECT_EQ(client.StartTLS("localhost"), plat::kNetTLSUnreadErr);
  client.neverComplete = false;
  ASSERT_EQ(client.SendData("QUIT", 4), 0);
  // The peer raises served after its script returns, so firstBytes is finished and can be read
  // from this thread.
  ASSERT_TRUE(WaitUntil([&] { return peer.served == 1; }));
  EXPECT_EQ(firstBytes, "QUIT") << "no handshake went out";
}

}  // namespace client_tls_test
