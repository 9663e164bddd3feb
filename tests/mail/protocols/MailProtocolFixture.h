#pragma once
// What the mail-protocol tests share: the program's texts, a thread-error
// queue that keeps what the talkers queue, and scripted loopback peers that
// speak a line protocol.

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "comms/ConnectionPeers.h"
#include "framework/core/CException.h"
#include "mail/protocols/CEMailProtocol.h"
#include "mail/records/CEMailThreadError.h"
#include "platform/resources/Resources.h"

namespace mailtest {

using connpeers::ScriptedPeer;
using connpeers::SendAll;
using namespace std::chrono_literals;

// Keeps every error a talker queues, in order.
class RecordingQueue : public CThreadErrorQueue {
 public:
  void AttachThreadError(CEMailThreadError* error) override {
    std::lock_guard lock(m);
    errors.emplace_back(error);
  }
  std::size_t Count() {
    std::lock_guard lock(m);
    return errors.size();
  }
  CEMailThreadError* At(std::size_t i) {
    std::lock_guard lock(m);
    return i < errors.size() ? errors[i].get() : nullptr;
  }

 private:
  std::mutex m;
  std::vector<std::unique_ptr<CEMailThreadError>> errors;
};

// One line sent by the client, without its CR LF; "" once the client has
// closed or after the bound.
inline std::string ReadLine(int fd, std::chrono::milliseconds bound = 20s) {
  std::string line;
  const auto end = std::chrono::steady_clock::now() + bound;
  while (std::chrono::steady_clock::now() < end) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 10) <= 0) continue;
    char c;
    if (recv(fd, &c, 1, 0) != 1) break;
    line += c;
    if (line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0) {
      line.resize(line.size() - 2);
      return line;
    }
  }
  return line;
}

// The code of a failure `work` raises; 0 when it raises none.
template <typename Work>
short FailureOf(Work work) {
  try {
    work();
  } catch (const CException& e) {
    return e.Code();
  }
  return 0;
}

class MailProtocolTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_EQ(plat::LoadResourceFolder(std::filesystem::path(VQ_SOURCE_DIR) / "resources"), plat::noErr);
  }
  void SetUp() override { SetThreadErrorQueue(&queue); }
  void TearDown() override { SetThreadErrorQueue(nullptr); }

  static std::string Host(unsigned short port) { return "127.0.0.1:" + std::to_string(port); }
  static std::string Text(short list, short index) { return plat::IndString(list, index); }

  RecordingQueue queue;
};

}  // namespace mailtest
