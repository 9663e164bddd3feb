#pragma once
// Where the record layer meets the framework's failures. The layer answers
// a RecordStatus and never raises; the document above calls it through this,
// so that a failed status becomes the framework's failure with the same
// number: a store failure with its message in list 2001, a system error as
// the platform's code.

#include "store/recordfile/RecordStatus.h"

// Raises the status when it failed; does nothing otherwise.
void FailRecordStatus(RecordStatus status);
