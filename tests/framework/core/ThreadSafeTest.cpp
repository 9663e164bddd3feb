/*
 * Exercises the lock, handle and allocation helpers, using several threads where that matters. The
 * lock test raises a shared counter under a lock that does not exist yet, the block test copies
 * and forgets a handle and provokes a failure, and the last test watches through MemoryRequests
 * how a call that may fail changes the allocation setting and puts it back.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <utility>
#include <thread>
#include <vector>

#include "framework/core/Allocation.h"
#include "framework/core/Failures.h"
#include "framework/core/ThreadSafe.h"
#include "platform/memory/Memory.h"
#include "tests/framework/core/MemoryRequests.h"

namespace thread_safe_test {

// Threads that all take a fresh lock at once must end up sharing one lock:
// were each to make its own, the counter below would lose increments.
TEST(ThreadSafeTest, AFreshLockIsMadeOnceHoweverManyThreadsTakeIt) {
  constexpr int kThreads = 8, kRounds = 20;
  for (int round = 0; round < kRounds; ++round) {
    // The slots are static, so they are null only the first time the test runs in a process. Each
    // round takes the next unused slot and so starts with a lock still to be made.
    static RecursiveLock* locks[kRounds] = {};
    RecursiveLock** lock = &locks[round];
    long counter = 0;
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&] {
        while (!go) std::this_thread::yield();
        for (int i = 0; i < 200; ++i) {
          ThreadLock(lock);
          ThreadLock(lock);  // the same thread may take it again
          // Yielding between the read and the write invites another thread in. If two threads held
          // the lock at once, one increment would overwrite the other and the total would fall
          // short of 8 * 200 = 1600.
          long seen = counter;
          std::this_thread::yield();
          counter = seen + 1;
          ThreadUnlock(lock);
          ThreadUnlock(lock);
        }
      });
    }
    // The threads spin until this is set, so they reach the null lock close together instead of
    // one by one as they are started.
    go = true;
    for (auto& th : threads) th.join();
    ASSERT_EQ(counter, kThreads * 200) << "round " << round;
  }
}

TEST(ThreadSafeTest, GuardedBlocks) {
  Handle h = NewHandleSafe(4);
  ASSERT_NE(h, nullptr);
  std::memcpy(*h, "abcd", 4);
  // HandToHandSafe puts the copy's handle in h, so the first block can be disposed of only through
  // this second pointer.
  Handle original = h;
  EXPECT_EQ(HandToHandSafe(&h), plat::noErr);
  EXPECT_NE(h, original);
  EXPECT_EQ(std::memcmp(*h, "abcd", 4), 0);
  DisposeHandleSafe(original);
  _TCLForgetHandle(&h);
  EXPECT_EQ(h, nullptr);
  _TCLForgetHandle(&h);  // forgetting nothing is fine

  Handle none = nullptr;
  try {
    HandToHandSafe(&none);
    ADD_FAILURE() << "copying no block should fail";
  } catch (const CException& e) {
    EXPECT_EQ(e.Code(), 64);
    EXPECT_EQ(e.message, SpecifyMsg(2001, 64));
  }
  EXPECT_TRUE(OnMainThread());
  bool workerOnMain = true;
  std::thread([&] { workerOnMain = OnMainThread(); }).join();
  EXPECT_FALSE(workerOnMain);
}

TEST(ThreadSafeTest, CanFailAllocationRestoresTheSetting) {
  EXPECT_TRUE(SetAllocation(false)) << "without an application allocations may fail";
  Handle h = nullptr;
  {
    MemoryRequests app;
    const std::vector<bool>& seen = app.requests;
    h = NewHandleCanFail(16);
    EXPECT_NE(h, nullptr);
    EXPECT_FALSE(app.CanFail());
    // One allocation makes two requests: true to let it fail, then false to put the setting back.
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    ResizeHandleCanFail(h, 32);
    EXPECT_EQ(plat::GetHandleSize(h), 32);
    // A size that cannot be met gives null here instead of throwing, and the setting must be
    // restored on this path too.
    EXPECT_EQ(NewHandleCanFail(-1), nullptr);
    EXPECT_FALSE(app.CanFail());
    // SetAllocation returns the setting it replaces: false from before this call, then true from
    // before the next.
    EXPECT_FALSE(SetAllocation(true));
    EXPECT_TRUE(SetAllocation(false));
  }
  DisposeHandleSafe(h);
}

}  // namespace thread_safe_test
