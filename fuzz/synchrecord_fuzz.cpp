// Reads arbitrary bytes as synchronisation reads records: a record's
// header with and without its name (a sub-file's name from the image it
// holds), a sub-file record's customer name, and the stored forms of a
// synchronisation entry and of a file's last-synchronisation record. The
// first byte chooses the record type and the stream version. Nothing may
// be read outside the bytes; a header may only fail as too old (14) or cut
// short (7), a stored form only as damaged data, and a last-synchronisation
// record cut anywhere from its alias on loads without a failure.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "contacts/records/CCustGroupDoc.h"
#include "documents/base/CBaseDoc.h"
#include "documents/shared/CLastSynchList.h"
#include "documents/shared/CSynchRecord.h"
#include "fuzz/DamagedLoads.h"
#include "platform/memory/Memory.h"
#include "store/recordfile/ObjRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  BusinessRecordsOnce();
  if (size < 1) return 0;
  const unsigned choice = data[0];
  const std::vector<unsigned char> bytes(data + 1, data + size);

  ObjRecord record;
  record.type = (choice & 1) ? kSubFileRecordType : FourCC("aDOb");
  record.id = 1;
  record.data = plat::NewHandle(plat::Size(bytes.size()));
  if (!bytes.empty()) std::memcpy(*record.data, bytes.data(), bytes.size());
  for (bool withName : {false, true}) {
    try {
      const CSynchRecord state(&record, withName);
    } catch (const CException& e) {
      if (e.Code() != kErrFileTooOld && e.Code() != kFailEndOfData) std::abort();
    }
  }
  ForgetRecord(&record);
  // Exactly the bytes, so that a read past them is caught.
  const std::vector<unsigned char> exact(bytes);
  (void)SubFileCustomerName(exact.data(), long(exact.size()));
  (void)RecordHeaderName(exact.data(), long(exact.size()));

  const std::vector<char> stream = VersionedBytes(choice >> 1, data, size, 1);
  CSynchRecord entry;
  (void)LoadsOrFailsAsDamaged([&] {
    CDBStream in(stream.data(), long(stream.size()));
    entry.LoadDB(&in);
  });
  CLastSynchList last;
  (void)LoadsOrFailsAsDamaged([&] {
    CDBStream in(stream.data(), long(stream.size()));
    last.LoadDB(&in);
  });
  return 0;
}
