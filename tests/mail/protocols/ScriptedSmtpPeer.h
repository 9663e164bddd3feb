#pragma once
// A scripted SMTP server on loopback for what a real server does not do:
// it answers each command line through a test's function and keeps every
// line and the raw bytes of the message data.

#include <functional>
#include <optional>

#include "MailProtocolFixture.h"

namespace mailtest {

// The next line the client sent, without its CR LF; nothing once the
// client has closed (or after the bound).
inline std::optional<std::string> NextLine(int fd, std::chrono::milliseconds bound = 20s) {
  std::string line;
  const auto end = std::chrono::steady_clock::now() + bound;
  while (std::chrono::steady_clock::now() < end) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 10) <= 0) continue;
    char c;
    if (recv(fd, &c, 1, 0) != 1) return std::nullopt;
    line += c;
    if (line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0) {
      line.resize(line.size() - 2);
      return line;
    }
  }
  return std::nullopt;
}

// The bytes up to and with the end of the data ("." on a line of its own).
inline std::string ReadData(int fd) {
  std::string bytes;
  const auto end = std::chrono::steady_clock::now() + 20s;
  while (std::chrono::steady_clock::now() < end) {
    if ((bytes.size() >= 3 && bytes.compare(0, 3, ".\r\n") == 0 && bytes.size() == 3) ||
        (bytes.size() >= 5 && bytes.compare(bytes.size() - 5, 5, "\r\n.\r\n") == 0))
      break;
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 10) <= 0) continue;
    char c;
    if (recv(fd, &c, 1, 0) != 1) break;
    bytes += c;
  }
  return bytes;
}

class ScriptedSmtpPeer {
 public:
  // The answer to a command line; "" closes the call without one, and so
  // does an answer (or a greeting) cut off before its line end, once sent.
  using Answer = std::function<std::string(const std::string& line)>;

  ScriptedSmtpPeer(std::string greeting, Answer answer)
      : peer([this, greeting = std::move(greeting), answer = std::move(answer)](int fd) {
          if (greeting.empty()) return;
          SendAll(fd, greeting);
          if (greeting.back() != '\n') return;
          while (auto line = NextLine(fd)) {
            Record(*line);
            if (*line == "DATA") {
              SendAll(fd, "354 go on\r\n");
              const std::string bytes = ReadData(fd);
              {
                std::lock_guard lock(m);
                data = bytes;
              }
              SendAll(fd, "250 queued\r\n");
              continue;
            }
            const std::string reply = answer(*line);
            if (reply.empty()) return;
            SendAll(fd, reply);
            if (reply.back() != '\n' || line->rfind("QUIT", 0) == 0) return;
          }
        }) {}

  // The usual answers, with `ehlo` as the EHLO reply.
  static Answer Usual(std::string ehlo) {
    return [ehlo = std::move(ehlo)](const std::string& line) -> std::string {
      if (line.rfind("EHLO", 0) == 0) return ehlo;
      if (line.rfind("HELO", 0) == 0) return "250 hello\r\n";
      if (line == "AUTH LOGIN") return "334 VXNlcm5hbWU6\r\n";
      if (line == "dXNlcg==") return "334 UGFzc3dvcmQ6\r\n";
      if (line == "czNjcmV0") return "235 welcome\r\n";
      if (line.rfind("QUIT", 0) == 0) return "221 bye\r\n";
      if (line.rfind("AUTH", 0) == 0 || line.rfind("334", 0) == 0) return "535 no\r\n";
      return "250 ok\r\n";
    };
  }

  std::vector<std::string> Lines() {
    std::lock_guard lock(m);
    return lines;
  }
  std::string Data() {
    std::lock_guard lock(m);
    return data;
  }
  unsigned short Port() const { return peer.port; }
  // True once the call has ended.
  bool Served() { return connpeers::WaitUntil([&] { return peer.served > 0; }); }

 private:
  void Record(const std::string& line) {
    std::lock_guard lock(m);
    lines.push_back(line);
  }
  std::mutex m;
  std::vector<std::string> lines;
  std::string data;
  ScriptedPeer peer;
};

}  // namespace mailtest
