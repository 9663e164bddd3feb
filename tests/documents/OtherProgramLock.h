#pragma once
// Another program keeping a record file busy: a child process takes the
// file's exclusive lock, as a second copy of the program does while it
// writes, and holds it until Release or the end of the scope.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "store/recordfile/FileLock.h"

class OtherProgramLock {
 public:
  explicit OtherProgramLock(const std::filesystem::path& file) {
    if (::pipe(ready) != 0 || ::pipe(done) != 0) return;
    child = ::fork();
    if (child == 0) {
      const int fd = ::open(file.c_str(), O_RDWR);
      char c = recfile::SetFileLock(fd, recfile::LockKind::exclusive, 0).Ok() ? 'y' : 'n';
      (void)!::write(ready[1], &c, 1);
      (void)!::read(done[0], &c, 1);
      ::_exit(0);
    }
    char c = 0;
    held = child > 0 && ::read(ready[0], &c, 1) == 1 && c == 'y';
  }
  ~OtherProgramLock() {
    Release();
    for (int fd : {ready[0], ready[1], done[0], done[1]})
      if (fd >= 0) ::close(fd);
  }
  OtherProgramLock(const OtherProgramLock&) = delete;
  OtherProgramLock& operator=(const OtherProgramLock&) = delete;

  // Whether the other program holds the lock now.
  bool Held() const { return held; }
  // The other program lets the file go and ends.
  void Release() {
    if (child <= 0) return;
    (void)!::write(done[1], "x", 1);
    int status = 0;
    ::waitpid(child, &status, 0);
    child = -1;
    held = false;
  }

 private:
  int ready[2] = {-1, -1};
  int done[2] = {-1, -1};
  pid_t child = -1;
  bool held = false;
};
