// Reads arbitrary bytes as the records of a shared file's list, the way a
// document loads them (another program's records, an older version's, or
// damaged ones): the stream version is judged before an object reads a
// byte, the object's stored form is read through the data stream, and a
// record that cannot be read gets its placeholder's string id from byte 14.
// Nothing may be read outside a record's bytes; a record either loads or
// fails with 7, 12, 13 or 14; a placeholder's id lies within the record.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "framework/core/CException.h"
#include "framework/core/CString.h"
#include "platform/memory/Memory.h"
#include "documents/shared/RecordLoading.h"
#include "store/stream/CDBStream.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

constexpr unsigned short kTag = 0x0100;

// A record with a string id, a name and a number, read as its class reads
// itself: tag, stamp and flags, the tag again, the texts, the number.
short ReadRecord(const std::vector<unsigned char>& bytes) {
  plat::Handle data = plat::NewHandle(plat::Size(bytes.size()));
  if (!data) return 0;
  if (!bytes.empty()) std::memcpy(*data, bytes.data(), bytes.size());
  CDBStream stream(data, true);
  try {
    unsigned short tag = 0;
    stream.LoadBlockStart(&tag);
    if (tag != kTag) return 12;
    unsigned long stamp = 0;
    stream.LoadUnsignedLong(&stamp);
    short flags = 0;
    stream.LoadShort(&flags);
    stream.LoadBlockStart(&tag);
    if (tag != kTag) return 12;
    CString id, name;
    stream.LoadCString(id);
    stream.LoadCString(name);
    long number = 0;
    stream.LoadLong(&number);
  } catch (const CException& e) {
    return e.Code();
  }
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Records one after another, each a 16-bit length and its bytes.
  std::size_t at = 0;
  while (at + 2 <= size) {
    const std::size_t length = std::min<std::size_t>(std::size_t(data[at]) << 8 | data[at + 1], size - at - 2);
    // A copy of exactly the record's bytes, so that a read past them is caught.
    const std::vector<unsigned char> record(data + at + 2, data + at + 2 + length);
    at += 2 + length;

    unsigned long version = 0;
    const recordload::Verdict verdict = recordload::CheckVersion(record.data(), long(record.size()), &version);
    short code = recordload::VerdictFailure(verdict);
    if (verdict == recordload::Verdict::load) {
      Check(code == 0 && version >= 29 && version <= 80);
      code = ReadRecord(record);
      Check(code == 0 || code == 7 || code == 12);
    } else {
      Check(code == 7 || code == 13 || code == 14);
    }
    if (recordload::IsDamage(code)) {
      const std::string id = recordload::PlaceholderStringID(record.data(), long(record.size()));
      Check(id.size() + recordload::kStringIDAt <= record.size() || id.empty());
      Check(id.find('\0') == std::string::npos);
      Check(recordload::IsForeign(code) == (code == 12));
    }
  }
  return 0;
}
