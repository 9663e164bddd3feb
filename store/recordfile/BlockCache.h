#pragma once
// Blocks read lately, by their offset, for as long as the index they were
// read under stays in force. A block the committed index points at is never
// written over, so reading it again needs no call to the system; the owner
// forgets them all whenever the index changes, by this program or another.
//
// The bytes go round a ring of kLimit bytes and a table of slots, one per
// offset's hash, says where: keeping a block and forgetting everything each
// cost the same however much is kept, with no allocation after the first.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace recfile {

class BlockCache {
 public:
  // The bytes kept for the block at `offset` when they are `length` long.
  const unsigned char* Find(std::int64_t offset, std::size_t length) const;
  // Keeps a copy in place of the oldest bytes.
  void Keep(std::int64_t offset, const unsigned char* bytes, std::size_t length);
  void clear() { ++generation; }

  // Bytes kept at most; a block of more than an eighth of this is not kept.
  static constexpr std::size_t kLimit = 1 << 20;

 private:
  static constexpr unsigned kSlotBits = 12;
  struct Slot {
    std::int64_t offset = -1;
    std::uint64_t at = 0;  // where its bytes began in the ring, counted from the first byte ever kept
    std::uint32_t length = 0;
    std::uint32_t generation = 0;
  };
  static std::size_t SlotOf(std::int64_t offset);

  std::unique_ptr<unsigned char[]> ring;
  std::unique_ptr<Slot[]> slots;
  std::uint64_t head = 0;  // bytes ever put in the ring
  std::uint32_t generation = 1;
};

}  // namespace recfile
