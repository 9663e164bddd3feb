/*
 * Raises a failed status, a store message number taking precedence over a system error.
 */
#include "store/recordfile/RecordFailure.h"

#include "framework/core/Failures.h"

void FailRecordStatus(RecordStatus status) {
  if (status.Ok()) return;
  if (status.Message() != 0) Failure(status.Message(), SpecifyMsg(kStoreMessageList, status.Message()));
  FailOSErr(status.OSError());
}
