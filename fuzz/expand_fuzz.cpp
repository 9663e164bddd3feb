// Feeds arbitrary bytes to the block expander, which must never read or
// write out of bounds, and checks that compressing the same bytes, and a
// long text made of them, and expanding the block gives them back exactly.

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

  // The same bytes over and over, each copy changed in one place, make a
  // text long enough to be compressed in two halves.
  if (size == 0) return 0;
  std::vector<unsigned char> text;
  for (std::size_t copy = 0; text.size() < 3000 + 37 * size && text.size() + size <= kMaxBlockInput; ++copy) {
    text.insert(text.end(), data, data + size);
    text[text.size() - 1 - copy % size] ^= static_cast<unsigned char>(copy);
  }
  std::vector<unsigned char> longPacked(text.size() + kCompressSlack);
  const unsigned long m = compress_block(text.data(), longPacked.data(), text.size());
  if (m == 0 || m > text.size() + 1) std::abort();
  std::vector<unsigned char> longBack(text.size());
  auto longRestored = expand_block(longPacked.data(), longBack.data(), m, text.size());
  if (!longRestored || *longRestored != text.size() || longBack != text) std::abort();
  return 0;
}
