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

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  BusinessRecordsOnce();
  if (size < 1) return 0;
  const std::vector<char> bytes = VersionedBytes(data[0], data, size, 1);
  RoundTrip<CProdGroup>(bytes);
  return 0;
}
