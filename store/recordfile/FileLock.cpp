#include "store/recordfile/FileLock.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/clock/Ticks.h"

namespace recfile {
namespace {

// A waiter tries again after a pause that doubles from the first to the
// longest. Trying every half millisecond, eight waiters woke sixteen
// thousand times a second and, on two cores, kept the holder from the CPU
// it needed to finish and let go. Another program's release is seen within
// the longest pause; one of this program's at once (below).
constexpr auto kFirstPause = std::chrono::microseconds(250);
constexpr auto kLongestPause = std::chrono::milliseconds(4);

// Locks this program gives back (or turns shared) wake its own waiters, so
// threads taking turns on one file do not each sit out a pause.
struct Releases {
  std::mutex mutex;
  std::condition_variable given;
  unsigned long count = 0;
};

Releases& TheReleases() {
  // Never destroyed: a thread may still wait while the program exits.
  static auto* releases = new Releases;
  return *releases;
}

unsigned long ReleasesSoFar() {
  Releases& releases = TheReleases();
  std::lock_guard<std::mutex> hold(releases.mutex);
  return releases.count;
}

void NoteRelease() {
  Releases& releases = TheReleases();
  {
    std::lock_guard<std::mutex> hold(releases.mutex);
    ++releases.count;
  }
  releases.given.notify_all();
}

// Until this program gives back a lock after `seen`, or the pause ends.
void WaitForRelease(unsigned long seen, std::chrono::microseconds pause) {
  Releases& releases = TheReleases();
  std::unique_lock<std::mutex> hold(releases.mutex);
  releases.given.wait_for(hold, pause, [&] { return releases.count != seen; });
}

}  // namespace

RecordStatus SetFileLock(int fd, LockKind kind, plat::UInt32 waitTicks) {
  struct flock fl {};
  fl.l_type = kind == LockKind::none ? F_UNLCK : kind == LockKind::shared ? F_RDLCK : F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = 0;
  fl.l_len = 0;  // the whole file, however long it grows
  const plat::UInt32 began = plat::TickCount();
  std::chrono::microseconds pause = kFirstPause;
  for (;;) {
    // Read before trying, so a release between the try and the wait is not
    // missed.
    const unsigned long seen = ReleasesSoFar();
    fl.l_pid = 0;
    if (fcntl(fd, F_OFD_SETLK, &fl) == 0) {
      if (kind != LockKind::exclusive) NoteRelease();
      return {};
    }
    if (errno != EAGAIN && errno != EACCES && errno != EINTR) return RecordStatus::FromErrno(errno);
    if (plat::TickCount() - began >= waitTicks) return RecordStatus::System(kFileBusyErr);
    if (plat::ManualClock()) {
      // Tests drive time: a wait moves the clock instead of sleeping.
      plat::AdvanceTicks(1);
    } else {
      WaitForRelease(seen, pause);
      pause = std::min<std::chrono::microseconds>(pause * 2, kLongestPause);
    }
  }
}

}  // namespace recfile
