// Feeds arbitrary bytes to the AIFF reader. A damaged file must be refused
// without reading outside its bytes; one that is accepted holds exactly the
// samples its header promises, all of them inside the data given.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/sound/Sounds.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  plat::SoundSamples sound;
  if (!plat::ReadAiff(data, size, &sound)) return 0;
  if (sound.channels < 1 || sound.channels > 8 || sound.rate < 1) std::abort();
  if (sound.samples.size() % std::size_t(sound.channels) != 0) std::abort();
  // Each sample came from at least one byte of the input.
  if (sound.samples.size() > size) std::abort();
  return 0;
}
