// Loads the machine preferences file's fields and a user's preference
// record from arbitrary bytes, as a damaged file or a hostile shared
// properties file would give them: the first byte chooses which, the rest
// is its stream. Damaged data may only fail as such, never read outside its
// bytes; a user record that loads must store and load again.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/DamagedLoads.h"
#include "platform/resources/Resources.h"
#include "prefs/CUserPrefs.h"
#include "prefs/PrefsRegistration.h"
#include "prefs/PrefsStorage.h"
#include "store/stream/CDBStream.h"

namespace {

bool LoadsUserRecord(const char* bytes, long length, CUserPrefs* into) {
  into->CreateNewPrefs();
  return LoadsOrFailsAsDamaged([&] {
    CDBStream in(bytes, length);
    into->LoadDB(&in);
  });
}

bool Ready() {
  for (const char* file : {"/preferences.json", "/officefiles.json", "/dates.json"})
    if (plat::LoadResourceFile(std::string(plat::SourceResourceFolder()) + file) != plat::noErr) return false;
  RegisterPrefsClasses();
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = Ready();
  if (!ready) std::abort();
  if (size < 1) return 0;
  const char* bytes = reinterpret_cast<const char*>(data + 1);
  const long length = long(size - 1);
  if (data[0] % 2 == 0) {
    LoadsOrFailsAsDamaged([&] {
      CDBStream in(bytes, length);
      prefsfile::MachineFields fields;
      prefsfile::LoadMachineFields(&in, &fields);
    });
    return 0;
  }
  CUserPrefs loaded;
  if (LoadsUserRecord(bytes, length, &loaded)) {
    CDBStream out(80);
    loaded.StoreDB(&out);
    const std::string stored(*out.GetDBHandle(), std::size_t(out.GetStoredLength()));
    CUserPrefs again;
    if (!LoadsUserRecord(stored.data(), long(stored.size()), &again)) std::abort();  // what was stored must load
  }
  return 0;
}
