#pragma once
// What the record fuzz targets ask of a load from damaged bytes: it loads,
// or fails as damaged data (or as a stream naming a class its lists cannot
// make); any other failure stops the target.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "contacts/records/BusinessRecords.h"
#include "framework/core/CException.h"
#include "prefs/CLocale.h"
#include "store/objects/StoreIds.h"
#include "store/stream/CDBStream.h"

template <typename Fn>
bool LoadsOrFailsAsDamaged(Fn&& load) {
  try {
    load();
    return true;
  } catch (const CException& e) {
    if (e.Code() != kFailEndOfData && e.Code() != kErrWrongClassTag && e.Code() != kErrUnknownTagLoading) {
      std::fprintf(stderr, "failed with %d\n", int(e.Code()));
      std::abort();
    }
    return false;
  }
}

// A stream of a version the first input byte chooses among those the
// program reads, followed by the input from `from` on.
inline long FuzzStreamVersion(unsigned versionByte) {
  return kOldestStreamVersion + long(versionByte % unsigned(kStreamVersion - kOldestStreamVersion + 1));
}
inline std::vector<char> VersionedBytes(unsigned versionByte, const uint8_t* data, size_t size, size_t from) {
  const long version = FuzzStreamVersion(versionByte);
  std::vector<char> bytes{char(version >> 24), char(version >> 16), char(version >> 8), char(version)};
  if (from < size) bytes.insert(bytes.end(), data + from, data + size);
  return bytes;
}

// The business record classes registered once for the run, with the locale
// the currencies' number formats follow.
inline void BusinessRecordsOnce() {
  static CLocale locale;
  static const bool registered = (RegisterBusinessRecords(), true);
  (void)registered;
}

// What a record stored (`first`) loads into a fresh one, `again`, through
// `load`, and stores through `store` as the same bytes; anything else stops
// the target.
template <typename Record, typename Load, typename Store>
void LoadsAgainAsStored(const std::string& first, Record& again, Load&& load, Store&& store) {
  if (!LoadsOrFailsAsDamaged([&] {
        CDBStream in(first.data(), long(first.size()));
        load(again, &in);
      }))
    std::abort();  // what was stored must load
  if (store(again) != first) std::abort();  // and load as it was
}

// The bytes a record stores at the program's own version.
template <typename Record>
std::string StoredBytes(Record& record) {
  CDBStream out(kStreamVersion);
  record.StoreDB(&out);
  return std::string(*out.GetDBHandle(), std::size_t(out.GetStoredLength()));
}

// The round every plain record target makes: `bytes` loads into a fresh
// record or fails as damaged; what it stores then loads into another fresh
// one and stores as the same bytes.
template <typename Record>
void RoundTrip(const std::vector<char>& bytes) {
  auto loaded = std::make_unique<Record>();
  if (!LoadsOrFailsAsDamaged([&] {
        CDBStream in(bytes.data(), long(bytes.size()));
        loaded->LoadDB(&in);
      }))
    return;
  const std::string first = StoredBytes(*loaded);
  loaded.reset();  // the form stored must not lean on the loaded record
  auto again = std::make_unique<Record>();
  LoadsAgainAsStored(first, *again, [](Record& record, CDBStream* in) { record.LoadDB(in); }, StoredBytes<Record>);
}
