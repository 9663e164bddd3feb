// Loads a change-log archive from arbitrary bytes, as a damaged or foreign
// file in "Log archives" would give it. The load may fail only with 7;
// whatever loads describes each entry's change without reading outside the
// descriptions, and stores and loads again to the same entries.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "framework/core/CException.h"
#include "documents/office/CLogList.h"
#include "documents/office/CLogRecord.h"
#include "documents/office/LogChange.h"
#include "store/stream/CDBStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::unique_ptr<CLogList> log;
  try {
    log = LoadLogArchiveBytes(reinterpret_cast<const char*>(data), long(size));
  } catch (const CException& e) {
    if (e.Code() != 7) std::abort();
    return 0;
  }
  for (long i = 1; i <= log->GetNumRecords(); ++i) {
    CLogRecord* entry = log->NthRecord(i);
    (void)GetChangeDesc(entry->kind, &entry->change);
  }
  CDBStream out(80);
  log->StoreDB(&out);
  std::unique_ptr<CLogList> again;
  try {
    again = LoadLogArchiveBytes(*out.GetDBHandle(), out.GetStoredLength());
  } catch (const CException&) {
    std::abort();  // what was stored must load
  }
  if (again->GetNumRecords() != log->GetNumRecords() || again->archiveNumber != log->archiveNumber) std::abort();
  return 0;
}
