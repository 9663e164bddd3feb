#include "store/recordfile/BlockCache.h"

#include <cstring>

namespace recfile {

std::size_t BlockCache::SlotOf(std::int64_t offset) {
  return std::size_t((std::uint64_t(offset) * 0x9E3779B97F4A7C15u) >> (64 - kSlotBits));
}

const unsigned char* BlockCache::Find(std::int64_t offset, std::size_t length) const {
  if (!slots) return nullptr;
  const Slot& s = slots[SlotOf(offset)];
  // Bytes kept more than a ring ago have been written over since.
  if (s.offset != offset || s.length != length || s.generation != generation || head - s.at > kLimit)
    return nullptr;
  return ring.get() + s.at % kLimit;
}

void BlockCache::Keep(std::int64_t offset, const unsigned char* bytes, std::size_t length) {
  if (length == 0 || length > kLimit / 8) return;
  if (!ring) {
    // Only bytes a slot names are ever read, and those are written first,
    // so the megabyte is not cleared at every open.
    ring = std::make_unique_for_overwrite<unsigned char[]>(kLimit);
    slots = std::make_unique<Slot[]>(std::size_t(1) << kSlotBits);
  }
  // A block never wraps round the ring's end.
  if (head % kLimit + length > kLimit) head += kLimit - head % kLimit;
  std::memcpy(ring.get() + head % kLimit, bytes, length);
  slots[SlotOf(offset)] = {offset, head, std::uint32_t(length), generation};
  head += length;
}

}  // namespace recfile
