// Loads a price list's product group from arbitrary bytes, as a damaged or
// hostile shared file, clipboard or drag would give it: the first byte
// chooses the stream's version (29 to 80), the other bytes are the stream
// after its version word. A damaged group may only fail as damaged data (or
// name a class its lists cannot make), never read outside its bytes;
// whatever loads must store, load again and store the same bytes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "contacts/records/BusinessRecords.h"
#include "fuzz/DamagedLoads.h"
#include "prefs/CLocale.h"
#include "products/records/CProdGroup.h"
#include "store/stream/CDBStream.h"

namespace {

std::string Stored(CProdGroup& group) {
  CDBStream out(kStreamVersion);
  group.StoreDB(&out);
  return std::string(*out.GetDBHandle(), std::size_t(out.GetStoredLength()));
}

bool Ready() {
  static CLocale locale;
  RegisterBusinessRecords();
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = Ready();
  (void)ready;
  if (size < 1) return 0;
  std::vector<char> bytes = VersionedBytes(data[0], data, size, 1);

  auto loaded = std::make_unique<CProdGroup>();
  if (!LoadsOrFailsAsDamaged([&] {
        CDBStream in(bytes.data(), long(bytes.size()));
        loaded->LoadDB(&in);
      }))
    return 0;
  const std::string first = Stored(*loaded);
  loaded.reset();  // the form stored must not lean on the loaded group
  auto again = std::make_unique<CProdGroup>();
  if (!LoadsOrFailsAsDamaged([&] {
        CDBStream in(first.data(), long(first.size()));
        again->LoadDB(&in);
      }))
    std::abort();  // what was stored must load
  if (Stored(*again) != first) std::abort();  // and load as it was
  return 0;
}
