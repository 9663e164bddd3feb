// The POP3 and IMAP readers against a server whose every byte the input
// decides. The input's first byte picks the protocol; the rest is cut at
// each 0xFF byte into the greeting and the answers to the client's
// commands, "$" in the n-th answer standing for the n-th command's tag (so
// tagged lines, literals of any announced size and stray tags are all
// within reach). Everything is sent at once, in whatever pieces the
// connection makes of it, before the server closes its side. Every run
// ends with the mailbox read or a failure raised: no crash, no hang, no
// read past what arrived.

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "framework/core/CException.h"
#include "fuzz/ConnectionFeed.h"
#include "mail/protocols/CIMAPReader.h"
#include "mail/protocols/CPOPReader.h"

namespace {

void SendAll(int fd, const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;
    sent += std::size_t(n);
  }
}


}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static connfeed::FeedPeer peer;
  if (size == 0) return 0;
  const bool imap = data[0] & 1;
  // Tags count up from 1000 with each command.
  std::string replies;
  long command = 999;
  for (std::size_t i = 1; i < size; ++i) {
    if (data[i] == 0xFF)
      ++command;
    else if (data[i] == '$')
      replies += "zx4re_" + std::to_string(command);
    else
      replies += char(data[i]);
  }
  std::thread server([&] {
    const int call = accept4(peer.fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (call < 0) return;
    SendAll(call, replies);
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
    const std::string host = "127.0.0.1:" + std::to_string(peer.port);
    std::unique_ptr<CEMailReader> reader;
    if (imap) {
      auto imapReader = std::make_unique<CIMAPReader>(host.c_str());
      imapReader->SetLogin("ann", "p a\"s\xC3\xBC");
      reader = std::move(imapReader);
    } else {
      auto popReader = std::make_unique<CPOPReader>(host.c_str());
      popReader->SetLogin("ann", "secret");
      reader = std::move(popReader);
    }
    // The fuzzer speaks no TLS; a server offering it still gets asked.
    reader->SetSecurity(ProtSecurity::kPlainAllowed);
    try {
      reader->Init();
      const long count = reader->GetMessageCount();
      for (long n = 1; n <= count && n <= 3; ++n) {
        CString id, text;
        reader->GetMessageID(n, id);
        reader->GetMessage(n, text);
        reader->DeleteMessage(n);
      }
      reader->Quit();
    } catch (const CException&) {
      // A failure is an answer too; its error went to the queue.
    }
  }
  server.join();
  return 0;
}
