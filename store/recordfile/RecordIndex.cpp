/*
 * Tells which record types stay out of synchronisation and converts index entries, either in place
 * as whole structs or field by field to and from their 16 stored bytes.
 */
#include "store/recordfile/RecordIndex.h"

#include "store/recordfile/BigEndian.h"
#include "util/files/ByteOrder.h"

namespace {

constexpr plat::OSType kNeverSynched[] = {
    kHistoryType,
    kDeletedRecordsType,
    kUserPrefsType,
    kOldIDsType,
    plat::FourCC("pVur"),  // version record of the old resource-fork files
    plat::FourCC("synk"),
    plat::FourCC("cSum"),
    plat::FourCC("toDH"),
    plat::FourCC("pHed"),
};

}  // namespace

bool IsSynchRecord(plat::OSType type) {
  for (plat::OSType t : kNeverSynched)
    if (t == type) return false;
  return true;
}

void PCNum(RecordIndex* entries, long count) {
  for (long i = 0; i < count; ++i) {
    RecordIndex& e = entries[i];
    PCNum(&e.recordID);
    PCNum(&e.recordType);
    PCNum(&e.offset);
    PCNum(&e.length);
  }
}

// The id comes before the type here, while a removed key in the index log has its type first.
// Writing each field at a fixed place keeps the stored form independent of how the struct is laid
// out in memory.
void StoreIndexEntry(unsigned char* out, const RecordIndex& entry) {
  recfile::PutI32(out, entry.recordID);
  recfile::PutU32(out + 4, entry.recordType);
  recfile::PutI32(out + 8, entry.offset);
  recfile::PutI32(out + 12, entry.length);
}

RecordIndex LoadIndexEntry(const unsigned char* in) {
  return RecordIndex{.recordID = recfile::GetI32(in),
                     .recordType = recfile::GetU32(in + 4),
                     .offset = recfile::GetI32(in + 8),
                     .length = recfile::GetI32(in + 12)};
}
