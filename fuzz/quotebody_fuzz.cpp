// Loads quote and invoice bodies and their parts from arbitrary bytes, as
// a damaged or hostile customer file would give them: the first byte
// chooses the stream's version (29 to 80), the second the record (a quote
// body, an invoice body, a quote page, an invoice line, a binder, a pick
// supplier, a quote line, a bundle's item), the rest is the stream after its version word. A damaged
// record may only fail as damaged data (or name a class its list cannot
// make, or, for a part read alone, hold a line kept only as stored bytes);
// nothing may be read outside the bytes; whatever loads must store, load
// again and store the same bytes. A body kept as the stored bytes of an
// older form refuses to be written as the current one.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "catalogue/records/CBundleEntry.h"
#include "framework/core/CException.h"
#include "fuzz/DamagedLoads.h"
#include "quotes/records/CBinderQuote.h"
#include "quotes/records/CInvoice.h"
#include "quotes/records/CInvoiceEntry.h"
#include "quotes/records/CPageQuote.h"
#include "quotes/records/CPickSupplier.h"
#include "quotes/records/CQuoteEntry.h"
#include "quotes/records/CQuoteObject.h"
#include "store/stream/CDBStream.h"

namespace {

std::vector<char> StoredBytes(CDBObject& object) {
  CDBStream out(kStreamVersion);
  object.StoreDB(&out);
  return std::vector<char>(*out.GetDBHandle(), *out.GetDBHandle() + out.GetStoredLength());
}

std::unique_ptr<CDBObject> Make(unsigned choice) {
  switch (choice % 8) {
    case 0:
      return std::make_unique<CQuoteObject>();
    case 1:
      return std::make_unique<CInvoice>();
    case 2:
      return std::make_unique<CPageQuote>();
    case 3:
      return std::make_unique<CInvoiceEntry>();
    case 4:
      return std::make_unique<CBinderQuote>();
    case 5:
      return std::make_unique<CPickSupplier>();
    case 6:
      return std::make_unique<CQuoteEntry>();
    default:
      return std::make_unique<CBundleEntry>();
  }
}

// A part read alone that holds a line kept only as stored bytes fails as
// the body would keep it.
template <typename Fn>
bool Loads(Fn&& load) {
  try {
    load();
    return true;
  } catch (const CException& e) {
    if (e.Code() == kErrQuoteFormKept) return false;
    return LoadsOrFailsAsDamaged([&] { throw; });
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  BusinessRecordsOnce();
  if (size < 2) return 0;
  const unsigned choice = data[1];
  const long version = FuzzStreamVersion(data[0]);
  std::vector<char> bytes = VersionedBytes(data[0], data, size, 2);

  std::unique_ptr<CDBObject> object = Make(choice);
  if (!Loads([&] {
        CDBStream in(bytes.data(), long(bytes.size()));
        object->LoadDB(&in);
      }))
    return 0;

  auto* body = dynamic_cast<CQuoteObject*>(object.get());
  if (body && body->IsKeptAsStored() && version != kStreamVersion) {
    try {
      StoredBytes(*body);
    } catch (const CException& e) {
      if (e.Code() == 14) return 0;
    }
    std::abort();  // old kept bytes must never pass for the current form
  }
  const std::vector<char> first = StoredBytes(*object);
  object.reset();  // the copy stored must not lean on the loaded record
  std::unique_ptr<CDBObject> again = Make(choice);
  if (!Loads([&] {
        CDBStream in(first.data(), long(first.size()));
        again->LoadDB(&in);
      }))
    std::abort();  // what was stored must load
  if (StoredBytes(*again) != first) std::abort();
  return 0;
}
