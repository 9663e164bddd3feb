#pragma once
// Tests that drive a second program talk to it through a pair of pipes, one
// line of text per request and per answer.

#include <unistd.h>

#include <string>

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

}  // namespace peerlines
