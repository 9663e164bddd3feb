#pragma once
// Whole-file locks that several users' programs on a file server respect:
// open-file-description locks, so two opens in one process exclude each other
// as two programs do, and a killed program's lock goes with its descriptor.

#include "platform/types.h"
#include "store/recordfile/RecordStatus.h"

namespace recfile {

enum class LockKind { none, shared, exclusive };

// How long a lock is waited for by default: long enough to outlast another
// user's compaction of a large file, short enough that a hung peer is
// reported rather than waited on for ever.
constexpr plat::UInt32 kDefaultLockWaitTicks = 5 * 60;

// Takes, converts or (with LockKind::none) drops the lock on the whole file.
// A lock held by someone else is retried, after pauses that grow from a
// fraction of a millisecond to a few (sooner when this program gives a lock
// back), until `waitTicks` have passed, then kFileBusyErr. Converting a shared lock to an exclusive
// one keeps the shared lock while waiting, so callers that may wait let the
// shared lock go first (CRecordFile::HoldFile).
RecordStatus SetFileLock(int fd, LockKind kind, plat::UInt32 waitTicks);

}  // namespace recfile
