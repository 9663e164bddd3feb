#pragma once
// Kills the process at a chosen step of a document's safe save, to show
// that the file on disk is then the old one or the new one, whole.

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "documents/base/CDBStreamFile.h"

namespace killedsave {

// The process dies at write number `killAt` (0 as the file is made, one
// past the writes just before the rename, two past them just after it).
class KillingTempFile : public CSafeTempFile {
 public:
  explicit KillingTempFile(int killAt) : killAt(killAt) {}
  void BeginFor(CDataFile* document) override {
    Step();
    CSafeTempFile::BeginFor(document);
  }
  void WriteSome(const char* buffer, long count) override {
    // Half a piece first, so a kill lands inside a write too.
    CSafeTempFile::WriteSome(buffer, count / 2);
    Step();
    CSafeTempFile::WriteSome(buffer + count / 2, count - count / 2);
  }
  void Commit() override {
    Step();
    CSafeTempFile::Commit();
    Step();
  }

 private:
  void Step() {
    if (step++ == killAt) raise(SIGKILL);
  }
  int killAt;
  int step = 0;
};

// Runs `work` in a child process and answers whether it was killed.
template <typename Work>
bool KilledIn(Work work) {
  const pid_t pid = fork();
  if (pid == 0) {
    try {
      work();
    } catch (...) {
      _exit(2);
    }
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

}  // namespace killedsave
