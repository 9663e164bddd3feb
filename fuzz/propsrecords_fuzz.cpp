// Loads the properties file's records from arbitrary bytes, as a damaged or
// hostile shared file would give them: the first byte chooses the record
// (a user, a privilege array, the defaults record, the user entries of an
// older defaults record), the rest is its stream. A damaged record may only
// fail as damaged data, never read outside its bytes; whatever loads must
// store and load again. A stream that names another class, or a class its
// lists cannot make, fails as such.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "documents/office/CPropsDocDefs.h"
#include "documents/office/CPropsUserList.h"
#include "documents/office/CUser.h"
#include "documents/privileges/CPrivList.h"
#include "fuzz/DamagedLoads.h"
#include "store/objects/StoreIds.h"
#include "store/stream/CDBStream.h"

namespace {

template <typename Record, typename Make>
void RoundTrip(const char* bytes, long length, Make make) {
  Record* loaded = make();
  if (LoadsOrFailsAsDamaged([&] {
        CDBStream in(bytes, length);
        loaded->LoadDB(&in);
      })) {
    CDBStream out(80);
    loaded->StoreDB(&out);
    Record* again = make();
    if (!LoadsOrFailsAsDamaged([&] {
          CDBStream in(*out.GetDBHandle(), out.GetStoredLength());
          again->LoadDB(&in);
        }))
      std::abort();  // what was stored must load
    delete again;
  }
  delete loaded;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const char* bytes = reinterpret_cast<const char*>(data + 1);
  const long length = long(size - 1);
  switch (data[0] % 4) {
    case 0:
      RoundTrip<CUser>(bytes, length, [] { return new CUser(nullptr, (unsigned long)1); });
      break;
    case 1:
      RoundTrip<CPrivList>(bytes, length, [] { return new CPrivList; });
      break;
    case 2:
      RoundTrip<CPropsDocDefs>(bytes, length, [] { return new CPropsDocDefs(nullptr); });
      break;
    default: {
      CPropsUserList users;
      const long before = users.GetNumUsers();
      if (!LoadsOrFailsAsDamaged([&] {
            CDBStream in(bytes, length);
            users.ReadOldUserEntries(&in);
          }) &&
          users.GetNumUsers() != before)
        std::abort();  // a damaged list adds nothing
      break;
    }
  }
  return 0;
}
