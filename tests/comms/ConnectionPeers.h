#pragma once
// What the connection tests share: bounded waits, scripted peers made of
// plain sockets on a thread, the manual clock, and connection classes that
// keep their log lines.

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "comms/ClientConnection.h"
#include "comms/ServerConnection.h"
#include "comms/ServerSessionConnection.h"
#include "platform/clock/Ticks.h"
#include "util/threads/ThreadMemory.h"
#include "platform/net/Endpoints.h"

namespace connpeers {

using namespace std::chrono_literals;

constexpr unsigned long kLoopback = 0x7F000001;

// True once `condition` holds, false after `bound`.
inline bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds bound = 20s) {
  const auto end = std::chrono::steady_clock::now() + bound;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

// Log lines, from whichever thread writes them.
class LogLines {
 public:
  void Add(const char* line) {
    std::lock_guard lock(m);
    lines.emplace_back(line);
  }
  bool Has(const std::string& text) {
    std::lock_guard lock(m);
    for (auto& l : lines)
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> All() {
    std::lock_guard lock(m);
    return lines;
  }

 private:
  std::mutex m;
  std::vector<std::string> lines;
};

// A client whose reply is complete once it ends with `terminator` (any byte
// at all when empty), or never while `neverComplete` is set.
class TestClient : public ClientConnection {
 public:
  explicit TestClient(bool keepOpen = true) : ClientConnection(keepOpen) {}
  ~TestClient() override { Shutdown(); }

  unsigned char CheckDataComplete() override {
    if (neverComplete) return false;
    if (terminator.empty()) return HasData();
    Handle copy = GetInDataCopy();
    if (!copy) return false;
    const std::string data(*copy, std::size_t(GetHandleSizeSafe(copy)));
    DisposeHandleSafe(copy);
    return data.size() >= terminator.size() && data.compare(data.size() - terminator.size(), terminator.size(), terminator) == 0;
  }
  void LogMessageCore(const char* line) override { log.Add(line); }
  void BackgroundProcess() override {
    ++passes;
    ClientConnection::BackgroundProcess();
  }
  void MyHandleEvent(unsigned long event, long result, void* cookie) override {
    if (event == plat::T_CONNECT) {
      if (slowConnect) std::this_thread::sleep_for(100ms);
      if (failReceiveConnect) plat::FailNextCall(GetEndpoint(), failReceiveConnect);
    }
    ClientConnection::MyHandleEvent(event, result, cookie);
  }
  std::string InData() {
    Handle copy = GetInDataCopy();
    if (!copy) return {};
    std::string data(*copy, std::size_t(GetHandleSizeSafe(copy)));
    DisposeHandleSafe(copy);
    return data;
  }
  std::uint8_t Release() const { return releaseFlags; }
  bool Reading() const { return reading; }

  using ClientConnection::InDataComplete;

  std::string terminator;
  std::atomic<bool> neverComplete{false};
  std::atomic<bool> slowConnect{false};
  std::atomic<plat::OSStatus> failReceiveConnect{0};
  std::atomic<long> passes{0};
  LogLines log;
};

// Runs the owner's work on a thread of its own; joined on destruction.
class Owner {
 public:
  explicit Owner(std::function<void()> work)
      : thread([this, work = std::move(work)] {
          try {
            work();
          } catch (...) {
            failed = true;
          }
          done = true;
        }) {}
  ~Owner() {
    if (thread.joinable()) thread.join();
  }
  void Join() {
    if (thread.joinable()) thread.join();
  }
  std::atomic<bool> done{false};
  std::atomic<bool> failed{false};

 private:
  std::thread thread;
};

// The manual clock for one test.
class ManualClock {
 public:
  ManualClock() {
    plat::UseManualClock(true);
    plat::SetTicks(100000);
  }
  ~ManualClock() { plat::UseManualClock(false); }
};

inline sockaddr_in LoopbackAddress(unsigned short port) {
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(port);
  sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return sa;
}

// A listening socket of the test on 127.0.0.1 and an ephemeral port.
inline int ListenSocket(int backlog, unsigned short* port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in sa = LoopbackAddress(0);
  bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
  listen(fd, backlog);
  socklen_t len = sizeof sa;
  getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len);
  *port = ntohs(sa.sin_port);
  return fd;
}

// Calls that fill a listener's accept queue, which it never takes, so a
// further call is left unanswered.
inline std::vector<int> FillAcceptQueue(unsigned short port) {
  std::vector<int> fillers;
  for (int i = 0; i < 4; ++i) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in sa = LoopbackAddress(port);
    connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    fillers.push_back(fd);
  }
  return fillers;
}

inline int ConnectSocket(unsigned short port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in sa = LoopbackAddress(port);
  if (connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

inline void SendAll(int fd, const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;
    sent += std::size_t(n);
  }
}

// Reads until the peer closes, `want` bytes came, or the bound passed;
// `reset` tells whether the close was a reset.
inline std::string ReadUntilClosed(int fd, std::size_t want = std::string::npos, bool* reset = nullptr,
                                   std::chrono::milliseconds bound = 20s) {
  std::string got;
  const auto end = std::chrono::steady_clock::now() + bound;
  while (got.size() < want && std::chrono::steady_clock::now() < end) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 10) <= 0) continue;
    char buffer[8192];
    const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n > 0) {
      got.append(buffer, std::size_t(n));
      continue;
    }
    if (reset) *reset = n < 0 && errno == ECONNRESET;
    break;
  }
  return got;
}

// A peer on its own listening socket that runs `script` on each call it
// accepts, one after the other, until it is destroyed.
class ScriptedPeer {
 public:
  explicit ScriptedPeer(std::function<void(int fd)> script) : fd(ListenSocket(8, &port)) {
    thread = std::thread([this, script = std::move(script)] {
      while (!stop) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 10) <= 0) continue;
        const int call = accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (call < 0) continue;
        script(call);
        close(call);
        ++served;
      }
    });
  }
  ~ScriptedPeer() {
    stop = true;
    thread.join();
    close(fd);
  }
  unsigned short port = 0;
  std::atomic<int> served{0};
  std::atomic<bool> stop{false};

 private:
  int fd;
  std::thread thread;
};

}  // namespace connpeers
