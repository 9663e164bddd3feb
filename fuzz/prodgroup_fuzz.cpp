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

#include "fuzz/DamagedLoads.h"
#include "products/records/CProdGroup.h"
#include "store/stream/CDBStream.h"

namespace {

std::string Stored(CProdGroup& group) {
  CDBStream out(kStreamVersion);
  group.StoreDB(&out);
  return std::string(*out.GetDBHandle(), std::size_t(out.GetStoredLength()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  BusinessRecordsOnce();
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
  LoadsAgainAsStored(first, *again, [](CProdGroup& group, CDBStream* in) { group.LoadDB(in); }, Stored);
  return 0;
}
