#pragma once
// Blocks read lately, by their offset, for as long as the index they were
// read under stays in force. A block the committed index points at is never
// written over, so reading it again needs no call to the system; the owner
// forgets them all whenever the index changes, by this program or another.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <unordered_map>
#include <vector>

namespace recfile {

class BlockCache {
 public:
  // The bytes kept for the block at `offset` when they are `length` long.
  const unsigned char* Find(std::int64_t offset, std::size_t length) const;
  // Keeps a copy, making room by forgetting the oldest.
  void Keep(std::int64_t offset, const unsigned char* bytes, std::size_t length);
  void clear();

  // Bytes kept at most; a block of more than an eighth of this is not kept.
  static constexpr std::size_t kLimit = 1 << 20;

 private:
  std::unordered_map<std::int64_t, std::vector<unsigned char>> blocks;
  std::deque<std::int64_t> order;  // oldest first
  std::size_t bytesKept = 0;
};

}  // namespace recfile
