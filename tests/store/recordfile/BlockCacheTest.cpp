#include "store/recordfile/BlockCache.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace block_cache_test {

std::vector<unsigned char> BlockBytes(std::int64_t offset, std::size_t length) {
  std::vector<unsigned char> b(length);
  for (std::size_t i = 0; i < length; ++i) b[i] = static_cast<unsigned char>(offset * 31 + std::int64_t(i));
  return b;
}

bool Holds(const recfile::BlockCache& cache, std::int64_t offset, std::size_t length) {
  const unsigned char* kept = cache.Find(offset, length);
  if (!kept) return false;
  const std::vector<unsigned char> expected = BlockBytes(offset, length);
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), kept)) << "offset " << offset;
  return true;
}

// Whatever is found is the bytes kept for that block; what the ring has
// gone round over since, a block asked for at another length, and anything
// kept before a clear are not found.
TEST(BlockCache, FindsOnlyBytesStillKept) {
  recfile::BlockCache cache;
  EXPECT_FALSE(cache.Find(100, 10));
  for (std::int64_t offset = 1000; offset < 1000 + 300 * 1000; offset += 1000) {
    const auto b = BlockBytes(offset, 300);
    cache.Keep(offset, b.data(), b.size());
  }
  // 90,000 bytes kept: all still in the ring.
  EXPECT_TRUE(Holds(cache, 1000, 300));
  EXPECT_TRUE(Holds(cache, 300000, 300));
  EXPECT_FALSE(cache.Find(1000, 299));
  // Four more megabytes go round the ring: the first blocks are gone, the
  // last ones are there, and nothing found is anything but its own bytes.
  for (std::int64_t offset = 10'000'000; offset < 10'000'000 + 14'000 * 300; offset += 300) {
    const auto b = BlockBytes(offset, 300);
    cache.Keep(offset, b.data(), b.size());
  }
  EXPECT_FALSE(cache.Find(1000, 300));
  int found = 0;
  for (std::int64_t offset = 10'000'000; offset < 10'000'000 + 14'000 * 300; offset += 300)
    found += Holds(cache, offset, 300);
  EXPECT_GT(found, 1000);
  EXPECT_LE(found * 300, int(recfile::BlockCache::kLimit));
  const std::int64_t last = 10'000'000 + 13'999 * 300;
  EXPECT_TRUE(Holds(cache, last, 300));
  // A block too large for it is not kept.
  const auto large = BlockBytes(5, recfile::BlockCache::kLimit / 8 + 1);
  cache.Keep(5, large.data(), large.size());
  EXPECT_FALSE(cache.Find(5, large.size()));
  cache.clear();
  EXPECT_FALSE(cache.Find(last, 300));
}

}  // namespace block_cache_test
