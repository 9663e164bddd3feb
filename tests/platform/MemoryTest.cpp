#include <gtest/gtest.h>

#include <cstring>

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
  SetHandleSize(h, 4);
  EXPECT_EQ(std::memcmp(*h, "ab", 2), 0);
  DisposeHandle(h);
}

TEST(Memory, FailedAllocationReportsInsteadOfAborting) {
  struct Case {
    Size size;
  };
  const Case cases[] = {{-1}, {kMaxBlockSize + 1}, {Size(1) << 60}};
  for (const auto& c : cases) {
    EXPECT_EQ(NewHandle(c.size), nullptr) << c.size;
    EXPECT_EQ(MemError(), memFullErr) << c.size;
  }
  Handle h = NewHandleClear(8);
  ASSERT_NE(h, nullptr);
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

}  // namespace memory_test
