#pragma once
// One entry of a record file's index, the reserved record types, and the
// byte-order conversion of entries. The layout is in store/FORMATS.md.

#include <cstddef>

#include "platform/types.h"

struct RecordIndex {
  plat::SInt32 recordID = 0;
  plat::OSType recordType = 0;
  plat::SInt32 offset = -1;  // -1 only while an add has not placed the block yet
  plat::SInt32 length = 0;

  plat::SInt64 End() const { return plat::SInt64(offset) + length; }
  friend bool operator==(const RecordIndex&, const RecordIndex&) = default;
};

constexpr std::size_t kIndexHeaderSize = 12;
constexpr std::size_t kIndexEntrySize = 16;

// Versions of the format this layer reads; it writes only the newest.
constexpr plat::UInt32 kRecordFileVersion = 80;
constexpr plat::UInt32 kOldestRecordFileVersion = 29;

// Reserved records.
constexpr plat::OSType kHistoryType = plat::FourCC("cHst");
constexpr plat::SInt32 kHistoryID = 100;
constexpr plat::OSType kDeletedRecordsType = plat::FourCC("delR");
constexpr plat::SInt32 kDeletedRecordsID = 1;
constexpr plat::OSType kUserPrefsType = plat::FourCC("mPrf");
constexpr plat::OSType kOldIDsType = plat::FourCC("LIDs");
constexpr plat::SInt32 kOldIDsID = 100;

// False for the record types that synchronisation never copies between
// files (the file's own bookkeeping and per-user records), true otherwise.
bool IsSynchRecord(plat::OSType type);

// Converts `count` entries between the file's byte order and the
// processor's, in place; the conversion is its own inverse.
void PCNum(RecordIndex* entries, long count);

// The 16 bytes of an entry as the file holds them, and back.
void StoreIndexEntry(unsigned char* out, const RecordIndex& entry);
RecordIndex LoadIndexEntry(const unsigned char* in);
