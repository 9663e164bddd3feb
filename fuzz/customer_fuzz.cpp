// Loads a customer as the contact index and the group files list it (its
// stream form at data depth 1, packed list entry included) from arbitrary
// bytes, as a damaged or hostile file would give them: the first byte
// chooses the stream's version (29 to 80), the rest is the stream after
// its version word. A damaged customer may only fail as damaged data (or
// name a class its lists cannot make); nothing may be read outside the
// bytes, whether loading or answering from the entry that was taken; and
// whatever loads must store and load again.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "contacts/records/CCustHandle.h"
#include "contacts/records/CCustomer.h"
#include "contacts/records/ContactRecords.h"
#include "fuzz/DamagedLoads.h"
#include "store/stream/CDBStream.h"

namespace {

// Every reader of the entry, over fields and indexes in and out of range.
void AskEverything(CCustomer& customer) {
  CCustHandle* entry = customer.GetListData();
  if (!entry->HasData()) return;
  for (long field = -1; field <= 70; ++field)
    for (long index = -2; index <= 4; ++index) (void)entry->GetStringData(field, index);
  for (long field = 0; field <= 7; ++field) (void)entry->GetNumber(field);
  for (long index = -1; index <= 4; ++index) (void)entry->GetAddressStruct(index);
  for (long id : {0L, 1L, 5L}) {
    (void)entry->GetAddrIndexByID(id);
    CString name;
    (void)entry->HasChildLink(nullptr, id, name);
  }
  for (const char* code : {"", "VIP", "\xC2\xA4Prt"}) {
    const long pos = entry->GetPropStartPos(code, 0);
    (void)entry->GetPropType(pos);
    (void)entry->GetBoolValue(pos);
    (void)entry->GetNumValue(pos);
    (void)entry->GetDateValue(pos);
    (void)entry->GetValueName(pos);
  }
  (void)customer.GetPhone(0);
  (void)customer.GetName();
  (void)customer.GetNumAddresses();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registered = (RegisterContactRecords(), true);
  (void)registered;
  if (size < 1) return 0;
  std::vector<char> bytes = VersionedBytes(data[0], data, size, 1);

  CCustomer customer(true);
  if (!LoadsOrFailsAsDamaged([&] {
        CDBStream in(bytes.data(), long(bytes.size()));
        in.SetDataDepth(1);
        customer.LoadDB(&in);
      }))
    return 0;
  AskEverything(customer);

  CDBStream out(kStreamVersion);
  out.SetDataDepth(1);
  customer.StoreDB(&out);
  CCustomer again(true);
  if (!LoadsOrFailsAsDamaged([&] {
        CDBStream in(*out.GetDBHandle(), out.GetStoredLength());
        in.SetDataDepth(1);
        again.LoadDB(&in);
      }))
    std::abort();  // what was stored must load
  if (again.GetListData()->Block() != customer.GetListData()->Block()) std::abort();
  return 0;
}
