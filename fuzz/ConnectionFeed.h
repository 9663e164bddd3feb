#pragma once
// Feeds bytes in pieces into a client connection reading lines (through a
// loopback connection) and into a server session deciding whether its
// request is complete. Shared by the fuzz target and a test that runs it
// on chosen inputs. Returns false when a byte was lost or read twice.

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <netinet/in.h>
#include <string>
#include <string_view>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "comms/ClientConnection.h"
#include "comms/ServerSessionConnection.h"
#include "util/threads/ThreadMemory.h"

namespace connfeed {

// The pieces the input is cut into: its first byte picks their sizes.
inline std::vector<std::string_view> Pieces(std::string_view input) {
  std::vector<std::string_view> pieces;
  if (input.empty()) return pieces;
  std::uint32_t state = std::uint8_t(input[0]) | 1u;
  input.remove_prefix(1);
  while (!input.empty()) {
    state = state * 1103515245u + 12345u;
    const std::size_t size = std::min<std::size_t>(input.size(), 1 + (state >> 16) % 700);
    pieces.push_back(input.substr(0, size));
    input.remove_prefix(size);
  }
  return pieces;
}

class FeedClient : public ClientConnection {
 public:
  FeedClient() : ClientConnection(true) {}
  ~FeedClient() override { Shutdown(); }
  unsigned char CheckDataComplete() override { return HasData(); }
  // The reply may be read without waiting.
  bool Ready() const { return processing; }
};

class FeedSession : public ServerSessionConnection {
 public:
  ~FeedSession() override { Shutdown(); }
};

// The session sees the pieces as they would arrive; complete exactly when
// CR LF has come, and never holding more than its limit without one.
inline bool FeedSessionPieces(const std::vector<std::string_view>& pieces) {
  FeedSession session;
  std::string seen;
  for (std::string_view piece : pieces) {
    if (session.AppendInData(piece.data(), long(piece.size())) != 0) return false;
    seen.append(piece);
    const bool lineEnd = seen.find("\r\n") != std::string::npos;
    if (!lineEnd && seen.size() > std::size_t(ServerSessionConnection::kMaxRequest)) {
      // Cut off: the call ends and nothing is kept.
      if (session.GetInDataSize() != 0) return false;
      return true;
    }
    if (session.GetInDataSize() != long(seen.size())) return false;
    if (bool(session.CheckDataComplete()) != lineEnd) return false;
  }
  return true;
}

// A loopback listener of plain sockets that the client connects to.
class FeedPeer {
 public:
  FeedPeer() {
    fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    listen(fd, 4);
    socklen_t len = sizeof sa;
    getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len);
    port = ntohs(sa.sin_port);
  }
  ~FeedPeer() { close(fd); }
  int fd = -1;
  unsigned short port = 0;
};

// The client reads every line the peer sends; every byte is consumed
// exactly once, lines and line ends together.
inline bool FeedClientPieces(FeedPeer& peer, const std::vector<std::string_view>& pieces) {
  std::size_t total = 0;
  for (auto piece : pieces) total += piece.size();
  FeedClient client;
  // The peer sends only once the client's connect has returned, so the feed
  // checks the reading of lines alone; a greeting sent before the connect is
  // handled has a test of its own (ClientConnectionTest).
  std::atomic<bool> connectDone{false};
  std::thread sender([&] {
    const int call = accept4(peer.fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (call < 0) return;
    while (!connectDone) std::this_thread::yield();
    for (auto piece : pieces) send(call, piece.data(), piece.size(), MSG_NOSIGNAL);
    shutdown(call, SHUT_WR);
    char byte;
    recv(call, &byte, 1, 0);  // until the client goes
    close(call);
  });
  bool sound = client.ConnectToServer(peer.port, 0x7F000001) == 0;
  connectDone = true;
  std::size_t consumed = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (sound && consumed < total && std::chrono::steady_clock::now() < end) {
    if (!client.Ready() || client.GetInDataSize() == 0) {
      client.BackgroundProcess();
      continue;
    }
    // The memory lock keeps the notifier from appending while a line is
    // taken, so the sizes before and after tell what was taken. A ready
    // reply is read without waiting, so holding it here stops nothing.
    long before, after;
    CString line;
    {
      MemoryProcLock lock;
      before = client.GetInDataSize();
      line = client.GetResponseLine();
      after = client.GetInDataSize();
    }
    const long taken = before - after;
    if (taken <= 0 || taken > before || line.length() > taken) sound = false;
    consumed += std::size_t(std::max(taken, 0L));
  }
  if (consumed != total) sound = false;
  client.CloseNow();
  sender.join();
  return sound;
}

}  // namespace connfeed
