// The SMTP client against a server whose every byte the input decides: the
// greeting, the EHLO reply, the login challenges and the replies, of any
// length and content, sent whole before the server closes its side. Every
// run ends with the message sent or a failure raised: no crash, no hang, no
// read past what arrived.

#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <poll.h>
#include <string>
#include <thread>

#include "framework/core/CException.h"
#include "fuzz/ConnectionFeed.h"
#include "mail/protocols/CSMTPSender.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static connfeed::FeedPeer peer;
  const std::string replies(reinterpret_cast<const char*>(data), size);
  std::thread server([&] {
    const int call = accept4(peer.fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (call < 0) return;
    std::size_t sent = 0;
    while (sent < replies.size()) {
      const ssize_t n = send(call, replies.data() + sent, replies.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += std::size_t(n);
    }
    shutdown(call, SHUT_WR);
    // Whatever the client says, until it goes.
    char buffer[4096];
    for (;;) {
      pollfd p{call, POLLIN, 0};
      if (poll(&p, 1, 10000) <= 0 || recv(call, buffer, sizeof buffer, 0) <= 0) break;
    }
    close(call);
  });
  {
    CSMTPSender sender(("127.0.0.1:" + std::to_string(peer.port)).c_str());
    // The fuzzer speaks no TLS; a server offering it still gets asked.
    sender.SetSecurity(ProtSecurity::kPlainAllowed);
    sender.SetFromDomain("office.test");
    sender.SetFromAddress("sales@office.test");
    sender.AddRecipient("buyer@shop.test");
    sender.AddRecipient("second@shop.test");
    sender.SetAuthentication("user", "s3cret");
    sender.SetData("Subject: hi\r\n\r\n.first\r\nbody\r\n");
    try {
      sender.Send();
    } catch (const CException&) {
      // A failure is an answer too; its error went to the queue.
    }
  }
  server.join();
  return 0;
}
