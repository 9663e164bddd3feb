/*
 * Checks what FailRecordStatus makes of each kind of RecordStatus. Success raises nothing, one of
 * the layer's own errors raises a CException with its code and a message built from list 2001 and
 * that code, and a system error raises its own number with message 0.
 */
#include "store/recordfile/RecordFailure.h"

#include <gtest/gtest.h>

#include "framework/core/CException.h"
#include "framework/core/Failures.h"

namespace record_failure_test {

TEST(RecordFailure, StatusesBecomeFailures) {
  struct Case {
    const char* why;
    RecordStatus status;
    bool raises;
    short code;
    long message;
  };
  const Case cases[] = {
      {"success", RecordStatus(), false, 0, 0},
      {"damaged index", RecordStatus::Message(kErrIndexDamaged), true, 15, SpecifyMsg(2001, 15)},
      {"record missing", RecordStatus::Message(kErrRecordMissing), true, 37, SpecifyMsg(2001, 37)},
      {"record exists", RecordStatus::Message(kErrRecordExists), true, 38, SpecifyMsg(2001, 38)},
      {"bad block", RecordStatus::Message(kErrBadRecordBlock), true, 7, SpecifyMsg(2001, 7)},
      {"disk full", RecordStatus::System(kDiskFullErr, ENOSPC), true, kDiskFullErr, 0},
      {"lock not granted", RecordStatus::System(kFileBusyErr), true, kFileBusyErr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // The checks on code and message run only inside the catch, so a status that raises nothing
    // would pass unnoticed without this flag.
    bool raised = false;
    try {
      FailRecordStatus(c.status);
    } catch (const CException& e) {
      raised = true;
      EXPECT_EQ(e.Code(), c.code);
      EXPECT_EQ(e.message, c.message);
    }
    EXPECT_EQ(raised, c.raises);
  }
}

}  // namespace record_failure_test
