/*
 * Checks the functions that raise a CException and the record of the last failure they leave in
 * gLastError and gLastMessage. Caught runs a piece of work and hands back a copy of what it threw,
 * which is compared with the record. The record outlasts a test, so the fixture zeroes it first;
 * otherwise an old message would be kept by SetFailInfo. The thread test relies on each thread
 * having a record of its own.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "framework/core/Failures.h"
#include "platform/memory/Memory.h"
#include "platform/resources/Resource.h"
#include "platform/resources/Resources.h"

namespace failures_test {

using plat::FourCC;

class FailuresTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gLastError = 0;
    gLastMessage = 0;
    plat::ClearResources();
  }
  void TearDown() override { plat::ClearResources(); }
};

// Runs `raise` and answers the failure it threw.
template <class Fn>
CException Caught(Fn raise) {
  // The exception is copied out, so the caller can inspect it after the handler ends. If nothing
  // is thrown, the test is marked as failed and a default exception lets the caller carry on.
  try {
    raise();
  } catch (const CException& e) {
    return e;
  }
  ADD_FAILURE() << "nothing was raised";
  return {};
}

TEST_F(FailuresTest, MessageReferencesPackListAndIndex) {
  struct Case {
    short list, index;
    long packed;
    short listBack, indexBack;
  };
  // The high 16 bits hold the list id less 1,024 and the low 16 the index: 2001 becomes 977, and
  // 131 becomes -893, which is FC83 in 16 bits. List 0 packs as a zero high part and so reads back
  // as 131.
  const Case cases[] = {
      {2001, 7, (977L << 16) | 7, 2001, 7},
      {0, 8, 8, 131, 8},             // high part 0 names the general messages
      {131, 2, long(std::int32_t(0xFC830002u)), 131, 2},  // a list below 1,024 packs a negative high part
      {2001, 0, 977L << 16, 2001, 0},
      {4120, 3, (3096L << 16) | 3, 4120, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.list << "," << c.index);
    long m = SpecifyMsg(c.list, c.index);
    EXPECT_EQ(m, c.packed);
    EXPECT_EQ(MessageListId(m), c.listBack);
    EXPECT_EQ(MessageIndex(m), c.indexBack);
  }
}

TEST_F(FailuresTest, EachCheckRaisesItsCodeAndRecordsIt) {
  int dummy = 0;
  plat::AddResource({FourCC("STR "), 1, "", "text"});
  struct Case {
    const char* name;
    std::function<void()> raise;
    short code;
    long message;
  };
  // The checks for resource and memory errors take no code; they read what the last platform call
  // left behind. Each entry therefore makes its own failing call first and doesn't depend on the
  // entries before it.
  const Case cases[] = {
      {"Failure", [] { Failure(-39, SpecifyMsg(2001, 7)); }, -39, SpecifyMsg(2001, 7)},
      {"Fail", [] { Fail(18); }, 18, 0},
      {"FailOSErr", [] { FailOSErr(-43); }, -43, 0},
      {"FailNIL", [] { FailNIL(nullptr); }, -108, 0},
      {"FailEvent", [] { FailEvent(); }, -1708, 0},
      {"FailEventMsg", [] { FailEventMsg(SpecifyMsg(0, 3)); }, -1708, 3},
      {"FailNILRes, missing", [] { FailNILRes(plat::GetResource(FourCC("STR "), 999)); }, -192, 0},
      {"FailNILRes, no resource error",
       [] {
         plat::GetResource(FourCC("STR "), 1);  // found: the resource error is 0 now
         FailNILRes(nullptr);
       },
       -192, 0},
      {"FailResError",
       [] {
         plat::GetResource(FourCC("STR "), 999);
         FailResError();
       },
       -192, 0},
      {"FailMemError",
       [] {
         plat::NewHandle(-1);
         FailMemError();
       },
       -108, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Zeroed for each case, so a match below proves that this very check wrote the record.
    gLastError = 0;
    gLastMessage = 0;
    CException e = Caught(c.raise);
    EXPECT_EQ(e.Code(), c.code);
    EXPECT_EQ(e.message, c.message);
    EXPECT_EQ(gLastError, c.code);
    EXPECT_EQ(gLastMessage, c.message);
  }
  // The checks stay quiet when all is well.
  EXPECT_EQ(FailOSErr(0), 0);
  EXPECT_NO_THROW(FailNIL(&dummy));
  EXPECT_NO_THROW(FailNILRes(&dummy));
  // A lookup that succeeds, and below it an allocation that succeeds, sets the platform's error
  // back to 0. Without them the failures provoked by the table would still be pending.
  plat::GetResource(FourCC("STR "), 1);
  EXPECT_NO_THROW(FailResError());
  plat::Handle h = plat::NewHandle(4);
  EXPECT_NO_THROW(FailMemError());
  plat::DisposeHandle(h);
}

TEST_F(FailuresTest, SetFailInfoKeepsAnEarlierMessage) {
  // Leaves -39 and a message in the record. The next call replaces the code with -43 but not the
  // message, since one is already there; after the message is zeroed, the new one is taken.
  Caught([] { Failure(-39, SpecifyMsg(2001, 7)); });
  SetFailInfo(-43, SpecifyMsg(2001, 9));
  EXPECT_EQ(gLastError, -43);
  EXPECT_EQ(gLastMessage, SpecifyMsg(2001, 7));

  gLastMessage = 0;
  SetFailInfo(-36, SpecifyMsg(2001, 9));
  EXPECT_EQ(gLastMessage, SpecifyMsg(2001, 9));
}

// Failures in flight on several threads at once each keep their own code:
// one shared exception object would let a thread catch another's.
TEST_F(FailuresTest, ThreadsFailingAtOnceKeepTheirOwnFailure) {
  constexpr int kThreads = 8, kRounds = 2000;
  // Each worker touches only its own element, so the counts need no lock, and they are read after
  // all threads have been joined.
  std::vector<int> wrong(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &wrong] {
      // Thread t fails with code 100 + t and message t, so a value from another thread is
      // recognised at once.
      const short code = short(100 + t);
      for (int i = 0; i < kRounds; ++i) {
        try {
          Failure(code, t);
        } catch (const CException& e) {
          if (e.Code() != code || e.message != t || gLastError != code) ++wrong[t];
        }
      }
    });
  }
  for (auto& th : threads) th.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(wrong[t], 0) << "thread " << t;
  EXPECT_EQ(gLastError, 0) << "a worker's failure reached the main thread's record";
}

}  // namespace failures_test
