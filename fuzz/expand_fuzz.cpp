// Feeds arbitrary bytes to the block expander, which must never read or
// write out of bounds, and checks that compressing the same bytes and
// expanding the block gives them back exactly.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "store/compress/StringCompressor.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The first two bytes choose the room given to the expander, so that both
  // too little and plenty are tried.
  unsigned long capacity = 0;
  if (size >= 2) {
    capacity = (unsigned long)data[0] << 8 | data[1];
    data += 2;
    size -= 2;
  }
  // Heap buffers of exactly the stated sizes, so the sanitizer sees a
  // single byte out of place.
  std::vector<unsigned char> block(data, data + size);
  std::vector<unsigned char> out(capacity);
  auto produced = expand_block(block.data(), out.data(), block.size(), capacity);
  if (produced && *produced > capacity) std::abort();

  if (size > kMaxBlockInput) return 0;
  std::vector<unsigned char> packed(size + kCompressSlack);
  const unsigned long n = compress_block(block.data(), packed.data(), size);
  if (n == 0 || n > size + 1) std::abort();
  packed.resize(n);
  std::vector<unsigned char> back(size);
  auto restored = expand_block(packed.data(), back.data(), n, size);
  if (!restored || *restored != size) std::abort();
  if (size > 0 && std::memcmp(back.data(), block.data(), size) != 0) std::abort();
  return 0;
}
