#include "store/recordfile/RecordStatus.h"

RecordStatus RecordStatus::FromErrno(int e) {
  switch (e) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return System(kDiskFullErr, e);
    case EACCES:
    case EPERM:
    case EROFS:
    case EBADF:
      return System(kWritePermErr, e);
    case ENOENT:
      return System(plat::fnfErr, e);
    case EEXIST:
      return System(plat::dupFNErr, e);
    case ENOMEM:
      return System(plat::memFullErr, e);
    case 0:
      // A read that met the end of the file leaves no errno.
      return System(plat::eofErr, 0);
    default:
      return System(plat::ioErr, e);
  }
}
