/*
 * Tests relocatable memory blocks reached through handles: sizing, locking, copying and appending.
 * A resize may move the block, so the tests go through *h afresh after each one. Failures are
 * reported through MemError and leave the block as it was.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/memory/Memory.h"

namespace memory_test {

using namespace plat;

TEST(Memory, HandleKeepsItsBytesAcrossResizes) {
  Handle h = NewHandle(4);
  ASSERT_NE(h, nullptr);
  std::memcpy(*h, "abcd", 4);
  SetHandleSize(h, 100000);  // large enough that the block has to move
  ASSERT_EQ(MemError(), noErr);
  EXPECT_EQ(GetHandleSize(h), 100000);
  EXPECT_EQ(std::memcmp(*h, "abcd", 4), 0);
  SetHandleSize(h, 2);
  EXPECT_EQ(GetHandleSize(h), 2);
  EXPECT_EQ(std::memcmp(*h, "ab", 2), 0);
  // Only the first two bytes are compared: the shrink to 2 gave up the others, and nothing is
  // promised about what regrowing puts there.
  SetHandleSize(h, 4);
  EXPECT_EQ(std::memcmp(*h, "ab", 2), 0);
  DisposeHandle(h);
}

TEST(Memory, FailedAllocationReportsInsteadOfAborting) {
  struct Case {
    Size size;
  };
  // Covers a negative size, one byte over the limit, and 2^60, far beyond it.
  const Case cases[] = {{-1}, {kMaxBlockSize + 1}, {Size(1) << 60}};
  for (const auto& c : cases) {
    EXPECT_EQ(NewHandle(c.size), nullptr) << c.size;
    EXPECT_EQ(MemError(), memFullErr) << c.size;
  }
  Handle h = NewHandleClear(8);
  ASSERT_NE(h, nullptr);
  // A successful call must clear the memFullErr left by the failures above.
  EXPECT_EQ(MemError(), noErr);
  SetHandleSize(h, Size(1) << 60);
  EXPECT_EQ(MemError(), memFullErr);
  EXPECT_EQ(GetHandleSize(h), 8);  // the block is as it was
  DisposeHandle(h);
}

TEST(Memory, LockedBlockDoesNotMove) {
  Handle h = NewHandleClear(16);
  ASSERT_NE(h, nullptr);
  HLock(h);
  char* before = *h;
  SetHandleSize(h, 8);
  EXPECT_EQ(MemError(), noErr);
  SetHandleSize(h, 16);  // back within its room: allowed in place
  EXPECT_EQ(MemError(), noErr);
  // A megabyte does not fit in the room of 16, and the lock forbids moving, so this fails. The
  // same request succeeds once the handle is unlocked.
  SetHandleSize(h, 1 << 20);
  EXPECT_EQ(MemError(), memFullErr);
  EXPECT_EQ(*h, before);
  EXPECT_EQ(GetHandleSize(h), 16);
  HUnlock(h);
  SetHandleSize(h, 1 << 20);
  EXPECT_EQ(MemError(), noErr);
  DisposeHandle(h);
}

TEST(Memory, CopiesAndAppends) {
  Handle h = nullptr;
  // Allocates the handle itself, which is why it takes the address of h; appending two bytes to
  // three then gives a size of 5.
  ASSERT_EQ(PtrToHand("abc", &h, 3), noErr);
  ASSERT_EQ(PtrAndHand("de", h, 2), noErr);
  Handle copy = HandToHand(h);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(GetHandleSize(copy), 5);
  EXPECT_EQ(std::memcmp(*copy, "abcde", 5), 0);
  EXPECT_EQ(PtrAndHand("x", nullptr, 1), nilHandleErr);
  DisposeHandle(h);
  DisposeHandle(copy);
}

// Small blocks start inside their master record and move to the heap when
// they outgrow it; the bytes must survive every step across that edge, in
// both directions, and a locked block must never leave its place.
TEST(Memory, BlocksKeepTheirBytesAcrossTheEdgeOfTheRecordsRoom) {
  const Size steps[] = {0, 1, 8, 40, 47, 48, 49, 64, 200, 48, 3, 5000, 10};
  Handle h = NewHandle(0);
  ASSERT_NE(h, nullptr);
  Size held = 0;
  for (Size size : steps) {
    SetHandleSize(h, size);
    ASSERT_EQ(MemError(), noErr) << size;
    ASSERT_EQ(GetHandleSize(h), size);
    // Only the bytes common to the old and new size can be checked: going from 200 to 48 compares
    // 48, from 3 to 5000 compares 3. The loop after it refills the whole block for the next step.
    for (Size i = 0; i < std::min(held, size); ++i) ASSERT_EQ((*h)[i], char('a' + i % 26)) << size << " at " << i;
    for (Size i = 0; i < size; ++i) (*h)[i] = char('a' + i % 26);
    held = size;
  }
  Handle copy = HandToHand(h);
  ASSERT_NE(copy, nullptr);
  // The last step left 10 bytes.
  EXPECT_EQ(std::memcmp(*copy, *h, 10), 0);
  DisposeHandle(h);
  DisposeHandle(copy);

  // Cleared and uncleared blocks are allocated by different calls, so both go through the locked
  // refusal and the unlocked move. Only the cleared one has contents to check at the start.
  for (bool clear : {false, true}) {
    Handle small = clear ? NewHandleClear(24) : NewHandle(24);
    ASSERT_NE(small, nullptr);
    if (clear) {
      EXPECT_EQ(std::memcmp(*small, std::string(24, '\0').data(), 24), 0);
    }
    HLock(small);
    char* before = *small;
    SetHandleSize(small, 4096);
    EXPECT_EQ(MemError(), memFullErr);
    EXPECT_EQ(*small, before);
    EXPECT_EQ(GetHandleSize(small), 24);
    HUnlock(small);
    std::memset(*small, 'z', 24);
    SetHandleSize(small, 4096);
    ASSERT_EQ(MemError(), noErr);
    EXPECT_EQ(std::memcmp(*small, std::string(24, 'z').data(), 24), 0);
    DisposeHandle(small);
  }
}

}  // namespace memory_test
