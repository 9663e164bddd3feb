#include "store/recordfile/BlockCache.h"

namespace recfile {

const unsigned char* BlockCache::Find(std::int64_t offset, std::size_t length) const {
  const auto found = blocks.find(offset);
  return found != blocks.end() && found->second.size() == length ? found->second.data() : nullptr;
}

void BlockCache::Keep(std::int64_t offset, const unsigned char* bytes, std::size_t length) {
  if (length == 0 || length > kLimit / 8) return;
  auto [at, added] = blocks.try_emplace(offset);
  if (added) order.push_back(offset);
  bytesKept -= at->second.size();
  at->second.assign(bytes, bytes + length);
  bytesKept += length;
  // Every offset in `order` is kept, and the one just kept is far smaller
  // than the limit, so this ends.
  while (bytesKept > kLimit) {
    const std::int64_t oldest = order.front();
    order.pop_front();
    if (oldest == offset) {
      order.push_back(oldest);
      continue;
    }
    const auto gone = blocks.find(oldest);
    bytesKept -= gone->second.size();
    blocks.erase(gone);
  }
}

void BlockCache::clear() {
  blocks.clear();
  order.clear();
  bytesKept = 0;
}

}  // namespace recfile
