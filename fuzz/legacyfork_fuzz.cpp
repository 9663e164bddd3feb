// Feeds arbitrary bytes to the reader of resource forks that arrive in an
// AppleDouble companion file. A damaged fork must be refused whole without
// reading past its bytes; one that is accepted answers every resource it
// lists, and a lookup never reaches outside what was read.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/resources/LegacyResFork.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  plat::LegacyResFork fork;
  const plat::OSErr err = fork.ReadAppleDouble(std::string(reinterpret_cast<const char*>(data), size));
  if (err != plat::noErr) {
    if (fork.CountTypes() != 0) __builtin_trap();
    return 0;
  }
  for (int t = 1; t <= fork.CountTypes(); ++t) {
    const plat::OSType type = fork.GetIndType(t);
    const int count = fork.CountResources(type);
    for (int i = 1; i <= count; ++i) {
      const plat::LegacyResource* r = fork.GetIndResource(type, i);
      if (!r || r->type != type) __builtin_trap();
      if (fork.Get(type, r->id) == nullptr) __builtin_trap();
    }
    if (fork.GetIndResource(type, count + 1) != nullptr) __builtin_trap();
  }
  return 0;
}
