#pragma once
// A scripted modem on the master side of a pseudo-terminal, listed as a
// serial port of its own name. It answers the commands it receives from a
// table, sends caller-ID blocks at given ticks and records every command.
// It runs whenever the manual clock moves (and when a test pumps it), so
// the program meets it as it would a modem, tick by tick, without threads.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/clock/Ticks.h"
#include "platform/serial/SerialPorts.h"

namespace fakemodem {

constexpr const char* kOk = "\r\nOK\r\n";

class FakeModem {
 public:
  explicit FakeModem(const std::string& portName = "modem") {
    char name[256] = {};
    if (::openpty(&master, &peek, name, nullptr, nullptr) != 0) {
      ADD_FAILURE() << "no pseudo-terminal";
      return;
    }
    device = name;
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    // Raw on both sides, so bytes pass as they are sent.
    termios raw{};
    ::tcgetattr(peek, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(peek, TCSANOW, &raw);
    plat::AddSerialPort(portName, device);
    plat::SetManualClockListener(&FakeModem::OnClock, this);
  }
  ~FakeModem() {
    plat::SetManualClockListener(nullptr, nullptr);
    plat::ClearAddedSerialPorts();
    if (peek >= 0) ::close(peek);
    if (master >= 0) ::close(master);
  }
  FakeModem(const FakeModem&) = delete;
  FakeModem& operator=(const FakeModem&) = delete;

  // What the dial command answers: "OK", then `final` `afterTicks` later.
  void DialAnswers(const std::string& final, std::uint32_t afterTicks) {
    dialFinal = final;
    dialAfter = afterTicks;
  }
  void Ignore(const std::string& command) { ignored.insert(command); }
  void Answer(const std::string& command, const std::string& reply) { replies[command] = reply; }
  // Sends `bytes` once the clock reaches `tick`.
  void SendAt(std::uint32_t tick, const std::string& bytes) { outgoing.insert({tick, bytes}); }
  // Stops reading what the port sends, as a modem held back by flow control.
  void SetDeaf(bool on) { deaf = on; }

  const std::vector<std::string>& Received() const { return received; }
  const std::string& Device() const { return device; }
  bool ReceivedCommand(const std::string& command) const {
    for (const std::string& one : received)
      if (one == command) return true;
    return false;
  }

  // Reads what the port sent, answers it, and sends what is due.
  void Pump() {
    if (master < 0) return;
    if (!deaf) ReadCommands();
    const std::uint32_t now = plat::TickCount();
    std::string due;
    for (auto it = outgoing.begin(); it != outgoing.end() && it->first <= now;) {
      due += it->second;
      it = outgoing.erase(it);
    }
    if (!due.empty()) Send(due);
  }

 private:
  static void OnClock(void* self) { static_cast<FakeModem*>(self)->Pump(); }

  void ReadCommands() {
    // The kernel hands bytes from one side to the other a moment later.
    pollfd one{master, POLLIN, 0};
    ::poll(&one, 1, 1);
    char chunk[512];
    for (ssize_t got; (got = ::read(master, chunk, sizeof chunk)) > 0;) line.append(chunk, std::size_t(got));
    for (std::size_t end; (end = line.find_first_of("\r")) != std::string::npos;) {
      std::string command = line.substr(0, end);
      line.erase(0, end + 1);
      while (!command.empty() && command.front() == '\n') command.erase(command.begin());
      received.push_back(command);
      Respond(command);
    }
  }

  void Respond(const std::string& command) {
    if (ignored.count(command)) return;
    const std::uint32_t now = plat::TickCount();
    if (auto it = replies.find(command); it != replies.end()) {
      outgoing.insert({now, it->second});
    } else if (command == "AT" || command == "ATH" || command == "AT#CID=1") {
      outgoing.insert({now, kOk});
    } else if (command.rfind("ATD", 0) == 0) {
      outgoing.insert({now, kOk});
      if (!dialFinal.empty()) outgoing.insert({now + dialAfter, "\r\n" + dialFinal + "\r\n"});
    }
  }

  // Written, then waited for until the port's side holds it.
  void Send(const std::string& bytes) {
    int before = 0;
    ::ioctl(peek, FIONREAD, &before);
    std::size_t put = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (put < bytes.size() && std::chrono::steady_clock::now() < until) {
      const ssize_t n = ::write(master, bytes.data() + put, bytes.size() - put);
      if (n > 0) put += std::size_t(n);
      else std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (int now = 0; std::chrono::steady_clock::now() < until;) {
      if (::ioctl(peek, FIONREAD, &now) != 0 || now >= before + int(bytes.size())) break;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }

  int master = -1;
  int peek = -1;  // the port's side, held open to see when bytes arrived
  std::string device;
  std::string line;
  std::vector<std::string> received;
  std::multimap<std::uint32_t, std::string> outgoing;
  std::map<std::string, std::string> replies;
  std::set<std::string> ignored;
  std::string dialFinal;
  std::uint32_t dialAfter = 0;
  bool deaf = false;
};

}  // namespace fakemodem
