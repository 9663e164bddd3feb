// Reads the contact index's content from arbitrary bytes, as a damaged or
// hostile index would give it: the first byte chooses the version (28 to
// 81, so the refused ones are tried too), the rest is the stream after its
// version word. A damaged index may only fail as damaged data (or name a
// class its lists cannot make), and only in its customer list; nothing may
// be read outside the bytes; and what was read must store and read again
// to the same customers, groups, limbo customers and stamp.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "contacts/records/CCustomerList.h"
#include "contacts/records/CLimboCustomer.h"
#include "contacts/records/ContactIndexForm.h"
#include "contacts/records/ContactRecords.h"
#include "fuzz/DamagedLoads.h"
#include "store/stream/CDBStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registered = (RegisterContactRecords(), true);
  (void)registered;
  if (size < 1) return 0;
  const long version = contactindex::kOldestIndexVersion - 1 +
                       data[0] % (contactindex::kIndexVersion - contactindex::kOldestIndexVersion + 3);
  std::vector<char> bytes{char(version >> 24), char(version >> 16), char(version >> 8), char(version)};
  bytes.insert(bytes.end(), data + 1, data + size);

  CCustomerList customers;
  CLimboList limbos;
  contactindex::Content content;
  if (!LoadsOrFailsAsDamaged([&] {
        CDBStream in(bytes.data(), long(bytes.size()));
        content = contactindex::LoadContent(&in, &customers, &limbos);
      })) {
    if (customers.GetNumItems() != 0 || limbos.GetNumItems() != 0) std::abort();  // a failed read keeps nothing
    return 0;
  }

  CDBStream out(contactindex::kIndexVersion);
  contactindex::StoreContent(&out, &customers, content.groups, &limbos, content.registryStamp);
  CCustomerList customersAgain;
  CLimboList limbosAgain;
  contactindex::Content again;
  if (!LoadsOrFailsAsDamaged([&] {
        CDBStream in(*out.GetDBHandle(), out.GetStoredLength());
        again = contactindex::LoadContent(&in, &customersAgain, &limbosAgain);
      }))
    std::abort();  // what was stored must read
  if (again.groupsDamaged || again.groups.size() != content.groups.size() ||
      again.registryStamp != content.registryStamp || customersAgain.GetNumItems() != customers.GetNumItems() ||
      limbosAgain.GetNumItems() != limbos.GetNumItems())
    std::abort();
  for (long i = 1; i <= limbos.GetNumItems(); ++i)
    if (static_cast<CLimboCustomer*>(limbos.NthItem(i))->GetLimboTime() !=
        static_cast<CLimboCustomer*>(limbosAgain.NthItem(i))->GetLimboTime())
      std::abort();
  return 0;
}
