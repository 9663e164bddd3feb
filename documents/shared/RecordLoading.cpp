/*
 * Judges from a record's first bytes whether an object may read it, sorts failure codes, and
 * recovers a text from data that could not be read.
 */
#include "documents/shared/RecordLoading.h"

#include <cstring>

namespace recordload {

Verdict CheckVersion(const unsigned char* data, long size, unsigned long* version) {
  *version = 0;
  if (!data || size < 4) return Verdict::noData;
  *version = (unsigned long)data[0] << 24 | (unsigned long)data[1] << 16 | (unsigned long)data[2] << 8 | data[3];
  if (*version < unsigned(kOldestVersion)) return Verdict::tooOld;
  // Both bounds are included: 28 is too old, 29 and 80 load, 81 is too new. The comparison is
  // unsigned, so a version with its top bit set is too new.
  if (*version > unsigned(kCurrentVersion)) return Verdict::tooNew;
  return Verdict::load;
}

short VerdictFailure(Verdict verdict) {
  switch (verdict) {
    case Verdict::noData:
      return 7;
    case Verdict::tooOld:
      return 14;
    case Verdict::tooNew:
      return 13;
    case Verdict::load:
      break;
  }
  return 0;
}

bool IsDamage(short code) { return code == 7 || code == 9 || code == 12 || code == -39; }

bool IsForeign(short code) { return code == 9 || code == 12; }

std::string PlaceholderStringID(const unsigned char* data, long size) {
  if (!data || size <= kStringIDAt) return std::string();
  const auto* start = reinterpret_cast<const char*>(data) + kStringIDAt;
  const std::size_t room = std::size_t(size - kStringIDAt);
  const void* end = std::memchr(start, 0, room);
  // Without a zero byte the text runs to the end of the data: 17 bytes leave room for 3
  // characters.
  return std::string(start, end ? std::size_t(static_cast<const char*>(end) - start) : room);
}

}  // namespace recordload
