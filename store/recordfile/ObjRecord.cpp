/*
 * Frees a record's data handle; clearing it makes a repeated call do nothing.
 */
#include "store/recordfile/ObjRecord.h"

#include "platform/memory/Memory.h"

void ForgetRecord(ObjRecord* record) {
  if (record && record->data) {
    plat::DisposeHandle(record->data);
    record->data = nullptr;
  }
}
