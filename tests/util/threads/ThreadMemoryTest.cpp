/*
 * Checks the guarded memory calls: what they do with null, how blocks grow and keep their bytes,
 * and that a single lock stands behind them. Calls that need a handle raise failure 64 for null,
 * while disposing of null is allowed. The last test holds the lock on one thread to show that a
 * call from another has to wait.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "platform/memory/Memory.h"
#include "util/threads/ThreadMemory.h"

namespace thread_memory_test {

TEST(ThreadMemoryTest, NullBlocksAreAMemoryConflict) {
  Handle h = NewHandleSafe(4);
  struct Case {
    const char* call;
    std::function<void()> run;
  };
  const Case cases[] = {
      {"GetHandleSizeSafe", [] { GetHandleSizeSafe(nullptr); }},
      {"SetHandleSizeSafe", [] { SetHandleSizeSafe(nullptr, 8); }},
      {"PtrAndHandSafe", [] { PtrAndHandSafe("x", nullptr, 1); }},
      {"HandAndHandSafe (source)", [h] { HandAndHandSafe(nullptr, h); }},
      {"HandAndHandSafe (destination)", [h] { HandAndHandSafe(h, nullptr); }},
      {"HLockSafe", [] { HLockSafe(nullptr); }},
      {"HUnlockSafe", [] { HUnlockSafe(nullptr); }},
      {"FailureThreadMemoryConflict", [] { FailureThreadMemoryConflict(); }},
  };
  for (const Case& c : cases) {
    try {
      c.run();
      ADD_FAILURE() << c.call << " accepted no block";
    } catch (const CException& e) {
      EXPECT_EQ(e.Code(), 64) << c.call;
      EXPECT_EQ(e.message, SpecifyMsg(2001, 64)) << c.call;
    }
  }
  DisposeHandleSafe(nullptr);  // nothing to release is not an error
  DisposeHandleSafe(h);
}

TEST(ThreadMemoryTest, GuardedBlocks) {
  Handle a = NewHandleSafe(0);
  ASSERT_EQ(PtrAndHandSafe("abc", a, 3), plat::noErr);
  Handle b = NewHandleSafe(0);
  ASSERT_EQ(HandAndHandSafe(a, b), plat::noErr);
  // The source grows while it is being appended, so "abc" must become "abcabc" without reading
  // from a block that has moved.
  ASSERT_EQ(HandAndHandSafe(b, b), plat::noErr) << "a block appended to itself";
  // The block has no terminating zero, so its size has to be given.
  EXPECT_EQ(std::string(*b, std::size_t(GetHandleSizeSafe(b))), "abcabc");
  HLockSafe(a);
  EXPECT_TRUE(plat::HIsLocked(a));
  HUnlockSafe(a);
  EXPECT_FALSE(plat::HIsLocked(a));
  DisposeHandleSafe(a);
  DisposeHandleSafe(b);

  Ptr p = NewPtrSafe(5);
  ASSERT_NE(p, nullptr);
  std::memcpy(p, "hello", 5);
  EXPECT_EQ(GetPtrSizeSafe(p), 5);
  // The address of p is passed because growing may move the block; the old pointer must not be
  // used afterwards.
  ASSERT_EQ(SetPtrSizeSafe(&p, 50000), plat::noErr);
  EXPECT_EQ(GetPtrSizeSafe(p), 50000);
  EXPECT_EQ(std::string(p, 5), "hello");
  DisposePtrSafe(p);
  DisposePtrSafe(nullptr);
  EXPECT_EQ(GetPtrSizeSafe(nullptr), 0);
}

// The lock is recursive, and while one thread holds it the guarded calls of
// another wait.
TEST(ThreadMemoryTest, OneLockForEveryThread) {
  EXPECT_TRUE(MemoryProcStart());
  EXPECT_TRUE(MemoryProcStart(nullptr, nullptr));
  Handle h = NewHandleSafe(2);  // taken a third time on this thread
  std::atomic<bool> calling{false}, done{false};
  // The first flag is set just before the guarded call and the second only after it returns, so
  // the main thread can tell waiting from not yet started.
  std::thread other([&] {
    calling = true;
    GetHandleSizeSafe(h);
    done = true;
  });
  while (!calling) std::this_thread::yield();
  for (int i = 0; i < 10000; ++i) std::this_thread::yield();
  EXPECT_FALSE(done) << "the other thread got past a held lock";
  // One end for each of the two starts. Joining before both are given back would wait forever,
  // since the other thread needs the lock to finish.
  MemoryProcEnd();
  MemoryProcEnd();
  other.join();
  EXPECT_TRUE(done);
  DisposeHandleSafe(h);
}

}  // namespace thread_memory_test
