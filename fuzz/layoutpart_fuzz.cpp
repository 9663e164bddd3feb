// Loads a layout part (the block list and the print record that begin
// every page layout and label sheet) from arbitrary bytes, as a damaged or
// hostile file would give them: the first byte chooses the stream's
// version (29 to 80), the rest is the stream after its version word. A
// damaged layout may only fail as damaged data (or name a block the list
// cannot make); nothing may be read outside the bytes; and whatever loads
// must store, load again and store the same bytes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/DamagedLoads.h"
#include "layout/records/CLayoutDoc.h"
#include "store/stream/CDBStream.h"

namespace {

class FuzzLayoutDoc : public CLayoutDoc {
 public:
  FuzzLayoutDoc() : CLayoutDoc(kPageLayoutTitle, FourCC("QtLt")) {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  BusinessRecordsOnce();
  if (size < 1) return 0;
  const std::vector<char> bytes = VersionedBytes(data[0], data, size, 1);
  RoundTrip<FuzzLayoutDoc>(bytes);
  return 0;
}
