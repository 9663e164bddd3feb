#include "store/recordfile/FileLock.h"

#include <fcntl.h>
#include <time.h>

#include "platform/clock/Ticks.h"

namespace recfile {
namespace {

constexpr long kPollNanoseconds = 500'000;

}  // namespace

RecordStatus SetFileLock(int fd, LockKind kind, plat::UInt32 waitTicks) {
  struct flock fl {};
  fl.l_type = kind == LockKind::none ? F_UNLCK : kind == LockKind::shared ? F_RDLCK : F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = 0;
  fl.l_len = 0;  // the whole file, however long it grows
  const plat::UInt32 began = plat::TickCount();
  for (;;) {
    fl.l_pid = 0;
    if (fcntl(fd, F_OFD_SETLK, &fl) == 0) return {};
    if (errno != EAGAIN && errno != EACCES && errno != EINTR) return RecordStatus::FromErrno(errno);
    if (plat::TickCount() - began >= waitTicks) return RecordStatus::System(kFileBusyErr);
    if (plat::ManualClock()) {
      // Tests drive time: a wait moves the clock instead of sleeping.
      plat::AdvanceTicks(1);
    } else {
      const timespec pause{0, kPollNanoseconds};
      nanosleep(&pause, nullptr);
    }
  }
}

}  // namespace recfile
