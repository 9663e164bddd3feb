#pragma once
// One record in memory: its type, its id and a handle holding its data.

#include "platform/types.h"

struct ObjRecord {
  plat::OSType type = 0;
  plat::SInt32 id = 0;
  plat::Handle data = nullptr;  // owned; none when the record was not found
};

// Disposes the record's data and leaves it without any.
void ForgetRecord(ObjRecord* record);
