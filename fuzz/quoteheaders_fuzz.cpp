// Loads the quote and invoice records of a customer's file from arbitrary
// bytes, as a damaged or hostile file would give them: the first byte
// chooses the stream's version (29 to 80), the second the record (a quote
// or invoice header, alone or in its customer's list, with or without its
// customer; a quote or invoice body), the rest is the stream after its
// version word. A damaged record may only fail as damaged data (or name a
// class its list cannot make); nothing may be read outside the bytes; and
// whatever loads must store, load again and store the same bytes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "contacts/records/CCustomer.h"
#include "contacts/records/ContactRecords.h"
#include "fuzz/DamagedLoads.h"
#include "quotes/records/CInvoice.h"
#include "quotes/records/CInvoiceHeader.h"
#include "quotes/records/CQuoteHeader.h"
#include "quotes/records/CQuoteObject.h"
#include "quotes/records/QuoteRecords.h"
#include "store/objects/ListFactories.h"
#include "store/stream/CDBStream.h"

namespace {

std::vector<char> StoredBytes(CDBObject& object) {
  CDBStream out(kStreamVersion);
  object.StoreDB(&out);
  return std::vector<char>(*out.GetDBHandle(), *out.GetDBHandle() + out.GetStoredLength());
}

// A record alone or one of the customer's lists, made empty.
std::unique_ptr<CDBObject> Make(unsigned choice, CCustomer* customer) {
  static const char* const lists[] = {"CCustomer_itsQteHeaderList", "CCustomer_itsInvHeaderList",
                                      "CCustomer_itsQuoteList", "CCustomer_itsInvoiceList"};
  switch (choice % 6) {
    case 0: {
      auto header = std::make_unique<CQuoteHeader>();
      if (choice & 8) header->SetCustomer(customer);
      return header;
    }
    case 1: {
      auto header = std::make_unique<CInvoiceHeader>();
      if (choice & 8) header->SetCustomer(customer);
      return header;
    }
    case 2:
      return std::make_unique<CQuoteObject>();
    case 3:
      return std::make_unique<CInvoice>();
    default: {
      // Header lists only: a body is a record of its own and reads to the
      // end of its stream.
      auto list = std::make_unique<CObjectList>(true, false, false, false);
      list->SetMasterProc(FindListFactory(lists[(choice % 6) - 4]));
      return list;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registered = (RegisterContactRecords(), RegisterQuoteRecords(), true);
  (void)registered;
  if (size < 2) return 0;
  const unsigned choice = data[1];
  const long version = FuzzStreamVersion(data[0]);
  std::vector<char> bytes = VersionedBytes(data[0], data, size, 2);

  static CCustomer customer(false);
  std::unique_ptr<CDBObject> object = Make(choice, &customer);
  if (!LoadsOrFailsAsDamaged([&] {
        CDBStream in(bytes.data(), long(bytes.size()));
        object->LoadDB(&in);
      }))
    return 0;

  // Kept bytes of an older form are never written as the current one
  // (quotebody_fuzz holds the bodies to that).
  if (auto* body = dynamic_cast<CQuoteObject*>(object.get()); body && body->IsKeptAsStored() && version != kStreamVersion)
    return 0;
  const std::vector<char> first = StoredBytes(*object);
  std::unique_ptr<CDBObject> again = Make(choice, &customer);
  if (!LoadsOrFailsAsDamaged([&] {
        CDBStream in(first.data(), long(first.size()));
        again->LoadDB(&in);
      }))
    std::abort();  // what was stored must load
  if (StoredBytes(*again) != first) std::abort();
  return 0;
}
