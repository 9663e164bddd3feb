// Loads a user's columns record of a price list ('pHed') from arbitrary
// bytes, as a damaged or hostile shared file would give it: the first byte
// chooses the stream's version (29 to 80), the other bytes are the stream
// after its version word. A record cut short may only fail as damaged
// data, never read outside its bytes; one with more columns than the table
// has loads as missing and leaves the list's defaults; whatever loads must
// store, load again into another list and store the same bytes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/DamagedLoads.h"
#include "products/records/CPriceColumns.h"
#include "products/records/CPriceList.h"
#include "store/stream/CDBStream.h"

namespace {

std::string Stored(CPriceList& list) {
  CPriceColumns columns(&list);
  CDBStream out(kStreamVersion);
  columns.StoreDB(&out);
  return std::string(*out.GetDBHandle(), std::size_t(out.GetStoredLength()));
}

std::unique_ptr<CPriceList> NewList() {
  auto list = std::make_unique<CPriceList>();
  list->SetBuildsWindow(false);
  return list;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  BusinessRecordsOnce();
  if (size < 1) return 0;
  std::vector<char> bytes = VersionedBytes(data[0], data, size, 1);

  auto loaded = NewList();
  bool damaged = false;
  if (!LoadsOrFailsAsDamaged([&] {
        CPriceColumns columns(loaded.get());
        CDBStream in(bytes.data(), long(bytes.size()));
        columns.LoadDB(&in);
        damaged = columns.IsDamaged();
      }))
    return 0;
  const std::string first = Stored(*loaded);
  if (damaged && first != Stored(*NewList())) std::abort();  // a damaged record changes nothing
  loaded.reset();  // the copy stored must not lean on the loaded list
  auto again = NewList();
  LoadsAgainAsStored(
      first, *again,
      [](CPriceList& list, CDBStream* in) {
        CPriceColumns columns(&list);
        columns.LoadDB(in);
        if (columns.IsDamaged()) std::abort();
      },
      Stored);
  return 0;
}
