#pragma once
// A scripted IMAP server on loopback for what a real server does not do:
// it greets, answers each tagged command through a test's function and
// keeps every command it was sent, a literal the client sends (after the
// server's "+") taken into its command line.

#include <functional>

#include "ScriptedSmtpPeer.h"

namespace mailtest {

class ScriptedImapPeer {
 public:
  // The bytes answering a command (its tag and the rest of its line); ""
  // closes the call without an answer.
  using Answer = std::function<std::string(const std::string& tag, const std::string& command)>;
  static constexpr char kPause = '\x01';
  static constexpr char kClose = '\x02';

  ScriptedImapPeer(std::string greeting, Answer answer)
      : peer([this, greeting = std::move(greeting), answer = std::move(answer)](int fd) {
          SendAll(fd, greeting);
          while (auto line = NextLine(fd)) {
            std::string command = *line;
            // A literal: the go-ahead, then its bytes and the rest of the line.
            while (!command.empty() && command.back() == '}' && command.find('{') != std::string::npos) {
              const std::size_t open = command.rfind('{');
              const std::size_t size = std::stoul(command.substr(open + 1));
              SendAll(fd, "+ go ahead\r\n");
              std::string bytes;
              char c;
              while (bytes.size() < size && recv(fd, &c, 1, 0) == 1) bytes += c;
              auto rest = NextLine(fd);
              command += "\r\n" + bytes + (rest ? *rest : std::string());
            }
            Record(command);
            const std::size_t space = command.find(' ');
            const std::string tag = command.substr(0, space);
            const std::string rest = space == std::string::npos ? std::string() : command.substr(space + 1);
            const std::string reply = answer(tag, rest);
            if (reply.empty()) return;
            // kPause sends what stands before it at once; kClose ends the call.
            std::size_t at = 0;
            for (std::size_t pause; (pause = reply.find(kPause, at)) != std::string::npos; at = pause + 1) {
              SendAll(fd, reply.substr(at, pause - at));
              std::this_thread::sleep_for(50ms);
            }
            const std::string last = reply.substr(at);
            if (!last.empty() && last.back() == kClose) {
              SendAll(fd, last.substr(0, last.size() - 1));
              return;
            }
            SendAll(fd, last);
          }
        }) {}

  // The usual answers: every command accepted, a selection of `count`
  // messages under UIDVALIDITY 1700000000, message n's UID 40 + n, and
  // the message `source` for every FETCH of rfc822.
  static Answer Usual(std::string source = "Subject: x\r\n\r\nbody\r\n") {
    return [source = std::move(source)](const std::string& tag, const std::string& command) -> std::string {
      const std::string ok = tag + " OK done\r\n";
      if (command == "STARTTLS") return tag + " BAD not here\r\n";
      if (command.rfind("SELECT", 0) == 0)
        return "* FLAGS (\\Seen \\Deleted)\r\n* 2 EXISTS\r\n* 0 RECENT\r\n"
               "* OK [UIDVALIDITY 1700000000] UIDs valid\r\n" + tag + " OK [READ-WRITE] selected\r\n";
      if (command.rfind("FETCH", 0) == 0) {
        const std::string number = command.substr(6, command.find(' ', 6) - 6);
        if (command.find("(UID FLAGS)") != std::string::npos)
          return "* " + number + " FETCH (UID " + std::to_string(40 + std::stoi(number)) + " FLAGS (\\Seen))\r\n" + ok;
        return "* " + number + " FETCH (RFC822 {" + std::to_string(source.size()) + "}\r\n" + source + ")\r\n" + ok;
      }
      if (command == "LOGOUT") return "* BYE bye\r\n" + ok;
      return ok;
    };
  }

  std::vector<std::string> Commands() {
    std::lock_guard lock(m);
    return commands;
  }
  std::string Host() const { return "127.0.0.1:" + std::to_string(peer.port); }

 private:
  void Record(const std::string& line) {
    std::lock_guard lock(m);
    commands.push_back(line);
  }
  std::mutex m;
  std::vector<std::string> commands;
  ScriptedPeer peer;
};

}  // namespace mailtest
