#pragma once
// What a record-file operation answers: success, one of the store's own
// failures (a string number of the store's message list), or a system error.
// The layer never raises; the document above turns a failed status into the
// framework's failure with the same numbers.

#include <cerrno>

#include "platform/types.h"

// The store's message list; "error N" is its string N.
constexpr short kStoreMessageList = 2001;

// The store's failures that the record layer reports.
constexpr short kErrBadRecordBlock = 7;   // a block with a negative offset or no bytes
constexpr short kErrIndexDamaged = 15;    // the index cannot be read as a record file's
constexpr short kErrRecordMissing = 37;   // no record of that type and id
constexpr short kErrRecordExists = 38;    // a record of that type and id is already there

// System errors the layer reports that the platform's list does not name yet.
constexpr plat::OSErr kDiskFullErr = -34;
constexpr plat::OSErr kFileBusyErr = -47;   // the file's lock was not granted in time
constexpr plat::OSErr kWritePermErr = -61;  // a change through a file opened for reading

class [[nodiscard]] RecordStatus {
 public:
  RecordStatus() = default;

  static RecordStatus Message(short number) {
    RecordStatus s;
    s.message = number;
    return s;
  }
  static RecordStatus System(plat::OSErr err, int sysErrno = 0) {
    RecordStatus s;
    s.osErr = err;
    s.sysErrno = sysErrno;
    return s;
  }
  // A failed system call, by the errno it left.
  static RecordStatus FromErrno(int e);

  bool Failed() const { return message != 0 || osErr != plat::noErr; }
  bool Ok() const { return !Failed(); }

  // The string number in kStoreMessageList, or 0 for a system error.
  short Message() const { return message; }
  plat::OSErr OSError() const { return osErr; }
  int Errno() const { return sysErrno; }

  friend bool operator==(const RecordStatus&, const RecordStatus&) = default;

 private:
  short message = 0;
  plat::OSErr osErr = plat::noErr;
  int sysErrno = 0;
};

#define VQ_RETURN_IF_FAILED(expr)            \
  do {                                       \
    RecordStatus vq_status_ = (expr);        \
    if (vq_status_.Failed()) return vq_status_; \
  } while (0)
