// Reads arbitrary bytes as a product icon record, as clipboard data of
// each icon type (another program's), as a stored-price entry, and as a
// catalogue item with and without its own taxes. The first byte chooses
// which and the stream's version. An icon, entry or item that loads must
// give, stored and read again, the same bytes; an icon pasted
// from any flavours is repaired into six types of their right lengths, and
// every conversion between its types stays inside the data.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/records/CCatObject.h"
#include "catalogue/records/CCatTaxObject.h"
#include "catalogue/records/CIconPart.h"
#include "catalogue/records/CProductIcon.h"
#include "catalogue/records/CStoredPriceEntry.h"
#include "fuzz/DamagedLoads.h"
#include "platform/resources/Resource.h"
#include "platform/resources/Resources.h"
#include "store/stream/CDBStream.h"

namespace {

template <class T>
std::string Bytes(T& object) {
  CDBStream out(kStreamVersion);
  object.StoreDB(&out);
  return std::string(*out.GetDBHandle(), std::size_t(out.GetStoredLength()));
}

template <class T>
void ReadTwice(const std::vector<char>& bytes) {
  auto first = std::make_unique<T>();
  if (!LoadsOrFailsAsDamaged([&] {
        CDBStream in(bytes.data(), long(bytes.size()));
        first->LoadDB(&in);
      }))
    return;
  const std::string stored = Bytes(*first);
  auto again = std::make_unique<T>();
  if (!LoadsOrFailsAsDamaged([&] {
        CDBStream in(stored.data(), long(stored.size()));
        again->LoadDB(&in);
      }))
    std::abort();  // what was written must read
  if (Bytes(*again) != stored) std::abort();  // and read as it was
}

// The input cut into six flavours, as a clipboard of another program might
// hold them; then repaired and converted every way.
void PasteFlavours(const uint8_t* data, size_t size) {
  CProductIcon icon;
  plat::IconFamily* f = icon.GetSuitePtr();
  size_t at = 0;
  for (OSType t : kProductIconTypes) {
    if (at >= size) break;
    const size_t n = std::min<size_t>(size - at, size_t(data[at]) * 8);
    ++at;
    f->Part(t)->assign(data + at, data + at + std::min(n, size - at));
    at += std::min(n, size - at);
  }
  icon.ValidateAllHandles();
  for (OSType t : kProductIconTypes)
    if (f->Part(t)->size() != IconTypeSize(t)) std::abort();
  for (OSType from : kProductIconTypes)
    for (OSType to : {FourCC("ICN#"), FourCC("ics8"), kLargeMaskType, kSmallMaskType, FourCC("icl4")}) {
      CIconPart source(icon[from], false);
      icon[to] <= source;
      icon[to].OverLay(source, short(size % 40) - 4, short(size % 23) - 3, &source);
    }
}

bool Ready() {
  BusinessRecordsOnce();
  // The stand-in of a missing type, as the application's resources have it.
  for (OSType t : kProductIconTypes) {
    plat::Resource r;
    r.type = t;
    r.id = kStandInIconID;
    r.data = nlohmann::json{{"hex", std::string(IconTypeSize(t) * 2, '0')}};
    plat::AddResource(r);
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = Ready();
  (void)ready;
  if (size < 1) return 0;
  switch (data[0] % 5) {
    case 0: ReadTwice<CProductIcon>(VersionedBytes(data[0] / 5, data, size, 1)); break;
    case 1: ReadTwice<CStoredPriceEntry>(VersionedBytes(data[0] / 5, data, size, 1)); break;
    case 2: ReadTwice<CCatObject>(VersionedBytes(data[0] / 5, data, size, 1)); break;
    case 3: ReadTwice<CCatTaxObject>(VersionedBytes(data[0] / 5, data, size, 1)); break;
    default: PasteFlavours(data + 1, size - 1); break;
  }
  return 0;
}
