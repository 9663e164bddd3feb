// Loads a price-list product and the office's price preferences from
// arbitrary bytes, as a damaged or hostile shared file, clipboard or drag
// would give them: the first byte chooses the record (its lowest bit) and
// the stream's version (29 to 80, from the rest of it); the other bytes are
// the stream after its version word. A damaged record may only fail as
// damaged data (or name a class its lists cannot make), never read outside
// its bytes; whatever loads must store, load again and store the same bytes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/DamagedLoads.h"
#include "products/records/CPriceObject.h"
#include "products/records/CPricePrefs.h"
#include "store/stream/CDBStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  BusinessRecordsOnce();
  if (size < 1) return 0;
  const long version = kOldestStreamVersion + (data[0] >> 1) % (kStreamVersion - kOldestStreamVersion + 1);
  std::vector<char> bytes{char(version >> 24), char(version >> 16), char(version >> 8), char(version)};
  bytes.insert(bytes.end(), data + 1, data + size);
  if (data[0] & 1) RoundTrip<CPricePrefs>(bytes);
  else RoundTrip<CPriceObject>(bytes);
  return 0;
}
