#pragma once
// Tests that drive a second program talk to it through a pair of pipes, one
// line of text per request and per answer.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "framework/core/CException.h"

namespace peerlines {

// False when the other end closed before a whole line came.
inline bool ReadLine(int fd, std::string* line) {
  line->clear();
  char c = 0;
  while (::read(fd, &c, 1) == 1) {
    if (c == '\n') return true;
    line->push_back(c);
  }
  return false;
}

inline void WriteLine(int fd, const std::string& line) {
  const std::string s = line + "\n";
  (void)!::write(fd, s.data(), s.size());
}

using Handler = std::function<std::string(const std::string& command)>;

// A forked program's side: answers each line with `handle` until "quit" or
// the test's end closes; a failure thrown is answered "fail <code>".
[[noreturn]] inline void Serve(int in, int out, const Handler& handle) {
  for (;;) {
    std::string line;
    if (!ReadLine(in, &line) || line == "quit") ::_exit(0);
    std::string reply;
    try {
      reply = handle(line);
    } catch (const CException& e) {
      reply = "fail " + std::to_string(e.Code());
    }
    WriteLine(out, reply);
  }
}

// The second program, forked: `child` runs in it with its ends of the pipes
// and does not return. Told to quit and waited for when the test is done
// with it, unless it has ended already.
class Peer {
 public:
  using Child = std::function<void(int in, int out)>;
  explicit Peer(const Child& child) {
    int down[2], up[2];
    if (::pipe(down) != 0 || ::pipe(up) != 0) std::abort();
    pid = ::fork();
    if (pid == 0) {
      ::close(down[1]);
      ::close(up[0]);
      child(down[0], up[1]);
      ::_exit(127);
    }
    ::close(down[0]);
    ::close(up[1]);
    out = down[1];
    in = up[0];
  }
  // A forked copy of this program serving each line with `handle`.
  explicit Peer(const Handler& handle) : Peer(Child([&handle](int in, int out) { Serve(in, out, handle); })) {}
  ~Peer() {
    if (pid > 0) {
      WriteLine(out, "quit");
      Wait();
    }
    ::close(in);
    ::close(out);
  }
  Peer(const Peer&) = delete;
  Peer& operator=(const Peer&) = delete;

  void Send(const std::string& command) { WriteLine(out, command); }
  std::string Answer() {
    std::string line;
    return ReadLine(in, &line) ? line : "gone";
  }
  std::string Ask(const std::string& command) {
    Send(command);
    return Answer();
  }
  // The program's end, as waitpid reports it.
  int Wait() {
    int status = 0;
    ::waitpid(pid, &status, 0);
    pid = -1;
    return status;
  }
  void Kill() {
    ::kill(pid, SIGKILL);
    Wait();
  }

 private:
  pid_t pid = -1;
  int in = -1;
  int out = -1;
};

// The second program started afresh from this test program's own file,
// running only the test `test` ("Suite.Name"), which reads its commands on
// descriptor `peerIn`, answers on `peerOut` and finds `value` in the
// environment variable `variable`.
class ExecPeer : public Peer {
 public:
  ExecPeer(std::string test, int peerIn, int peerOut, std::string variable, std::string value)
      : Peer(Child([&](int in, int out) { Exec(test, peerIn, peerOut, variable, value, in, out); })) {}

 private:
  [[noreturn]] static void Exec(const std::string& test, int peerIn, int peerOut, const std::string& variable,
                                const std::string& value, int in, int out) {
    // Out of the way of the numbers they go to, then into place.
    in = ::fcntl(in, F_DUPFD, 10);
    out = ::fcntl(out, F_DUPFD, 10);
    if (::dup2(in, peerIn) < 0 || ::dup2(out, peerOut) < 0) ::_exit(126);
    // Its test report would only mix with this program's.
    const int quiet = ::open("/dev/null", O_WRONLY);
    if (quiet >= 0) ::dup2(quiet, STDOUT_FILENO);
    ::setenv(variable.c_str(), value.c_str(), 1);
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string filter = "--gtest_filter=" + test;
    char* argv[] = {const_cast<char*>(self.c_str()), filter.data(), nullptr};
    ::execv(self.c_str(), argv);
    ::_exit(127);
  }
};

}  // namespace peerlines
