// Several users on one file: locks that exclude and time out, changes that
// see each other, and four processes writing at once.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <random>

#include "platform/clock/Ticks.h"
#include "store/recordfile/CRecordFile.h"
#include "tests/store/recordfile/RecordFileTestSupport.h"

namespace c_record_file_concurrency_test {

using namespace rftest;
using LockKind = CRecordFile::LockKind;

class TwoUsers : public ScratchDir {
 protected:
  void SetUp() override {
    ScratchDir::SetUp();
    path = PathOf("shared");
    ASSERT_TRUE(a.CreateFile(path).Ok());
    ASSERT_TRUE(b.OpenFile(path, true).Ok());
    plat::UseManualClock(true);
  }
  void TearDown() override {
    plat::UseManualClock(false);
    ScratchDir::TearDown();
  }
  std::string path;
  CRecordFile a, b;
};

TEST_F(TwoUsers, AHeldLockIsWaitedForABoundedTimeThenReported) {
  struct Case {
    LockKind heldByA;
    bool bCanRead;
    bool bCanWrite;
  };
  const Case cases[] = {
      {LockKind::shared, true, false},
      {LockKind::exclusive, false, false},
      {LockKind::none, true, true},
  };
  b.SetLockWait(30);
  for (const Case& c : cases) {
    if (c.heldByA != LockKind::none) {
      ASSERT_TRUE(a.HoldFile(c.heldByA).Ok());
    }
    const plat::UInt32 began = plat::TickCount();
    Rec r;
    const RecordStatus read = b.GetRecordCopy(&r, kCust, 1);
    EXPECT_EQ(read.Ok(), c.bCanRead);
    if (!c.bCanRead) {
      EXPECT_EQ(read.OSError(), kFileBusyErr);
    }
    Rec w(kCust, int(c.heldByA) + 10, Bytes(20, 1));
    const RecordStatus write = b.AddRecord(&w);
    EXPECT_EQ(write.Ok(), c.bCanWrite);
    if (!c.bCanWrite) {
      EXPECT_EQ(write.OSError(), kFileBusyErr);
      EXPECT_GE(plat::TickCount() - began, 30u);
    }
    ASSERT_TRUE(a.ReleaseFile().Ok());
  }
}

// The times this thread has gone to sleep of its own accord.
long VoluntarySwitches() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return usage.ru_nvcsw;
}

// On the real clock a waiter sleeps in pauses that grow to a few
// milliseconds. Trying every half millisecond, eight waiters kept the
// holder from the CPU on two cores, so it took many times longer to let go.
TEST_F(TwoUsers, AWaitForAHeldLockSleepsInGrowingPausesAndEndsOnTime) {
  plat::UseManualClock(false);
  for (const LockKind held : {LockKind::exclusive, LockKind::shared}) {
    SCOPED_TRACE(held == LockKind::exclusive ? "exclusive held" : "shared held");
    ASSERT_TRUE(a.HoldFile(held).Ok());
    b.SetLockWait(30);
    const long slept = VoluntarySwitches();
    const plat::UInt32 began = plat::TickCount();
    EXPECT_EQ(b.HoldFile(LockKind::exclusive).OSError(), kFileBusyErr);
    EXPECT_GE(plat::TickCount() - began, 30u);
    // Half a second of pauses of at most 4 ms is about 130 of them; of
    // half a millisecond, about a thousand.
    EXPECT_LT(VoluntarySwitches() - slept, 300);
    ASSERT_TRUE(a.ReleaseFile().Ok());
    EXPECT_TRUE(b.HoldFile(LockKind::exclusive).Ok()) << "a released lock is had at once";
    ASSERT_TRUE(b.ReleaseFile().Ok());
  }
}

TEST_F(TwoUsers, EachChangeStartsFromWhatTheOtherLastWrote) {
  for (int i = 0; i < 60; ++i) {
    CRecordFile& user = i % 2 ? b : a;
    Rec r(kCust, i, Payload(i, 1, 30 + i));
    ASSERT_TRUE(user.AddRecord(&r).Ok()) << i;
  }
  ASSERT_TRUE(a.RemoveRecord(kCust, 1).Ok());
  Rec changed(kCust, 2, Payload(2, 2, 500));
  ASSERT_TRUE(b.UpdateRecord(&changed).Ok());
  std::int32_t count = 0;
  ASSERT_TRUE(b.CountRecords(kCust, &count).Ok());
  EXPECT_EQ(count, 59);
  Rec r;
  ASSERT_TRUE(a.GetRecordCopy(&r, kCust, 2).Ok());
  EXPECT_EQ(BytesOf(r), Payload(2, 2, 500));
  ASSERT_TRUE(a.GetRecordCopy(&r, kCust, 59).Ok());
  EXPECT_EQ(BytesOf(r), Payload(59, 1, 89));
}

// A reader keeps the blocks it read while nothing changes. Here the other
// user moves record 1 and puts record 2, just as long, where record 1 was:
// the reader must see both as they now are, in a file that logs its changes
// as in one that rewrites its index.
TEST_F(TwoUsers, BlocksReadBeforeAreNotServedOnceTheirPlaceHoldsAnother) {
  for (const long logFrom : {0L, CRecordFile::kDefaultLogFrom}) {
    SCOPED_TRACE(logFrom);
    a.SetLogFrom(logFrom);
    b.SetLogFrom(logFrom);
    const std::int32_t first = int(logFrom) + 1, second = first + 1;
    Rec one(kCust, first, Payload(first, 1, 200)), two(kCust, second, Payload(second, 1, 200));
    ASSERT_TRUE(a.AddRecord(&one).Ok());
    ASSERT_TRUE(a.AddRecord(&two).Ok());
    Rec seen;
    for (int twice = 0; twice < 2; ++twice) {
      ASSERT_TRUE(b.GetRecordCopy(&seen, kCust, first).Ok());
      ASSERT_TRUE(b.GetRecordCopy(&seen, kCust, second).Ok());
    }
    std::int32_t firstAt = 0, secondAt = 0, length = 0;
    ASSERT_TRUE(a.FindRecord(kCust, first, &firstAt, &length).Ok());
    Rec moved(kCust, first, Payload(first, 2, 300)), into(kCust, second, Payload(second, 2, 200));
    ASSERT_TRUE(a.UpdateRecord(&moved).Ok());
    ASSERT_TRUE(a.UpdateRecord(&into).Ok());
    ASSERT_TRUE(a.FindRecord(kCust, second, &secondAt, &length).Ok());
    ASSERT_EQ(secondAt, firstAt) << "the test needs the old place taken again";
    ASSERT_TRUE(b.GetRecordCopy(&seen, kCust, second).Ok());
    EXPECT_EQ(BytesOf(seen), Payload(second, 2, 200));
    ASSERT_TRUE(b.GetRecordCopy(&seen, kCust, first).Ok());
    EXPECT_EQ(BytesOf(seen), Payload(first, 2, 300));
  }
}

// ---- two readers that both turn writer ----

class TwoReaders : public ScratchDir {};

// Each holds the shared lock, and once both do, changes the file. Answers
// 0 when its change went through.
int ReaderTurnedWriter(const std::string& path, std::int32_t id, int ready, int go) {
  CRecordFile file;
  if (file.OpenFile(path, true).Failed()) return 10;
  file.SetLockWait(20 * 60);
  if (file.HoldFile(LockKind::shared).Failed()) return 11;
  bool has = true;
  if (file.HasRecord(kCust, id, &has).Failed() || has) return 12;
  char c = 'r';
  if (write(ready, &c, 1) != 1 || read(go, &c, 1) != 1) return 13;
  Rec r(kCust, id, Payload(id, 1, 100));
  const RecordStatus st = file.AddRecord(&r);
  if (file.ReleaseFile().Failed()) return 14;
  return st.Ok() ? 0 : st.OSError() == kFileBusyErr ? 1 : 2;
}

TEST_F(TwoReaders, ThatBothUpgradeBothGetThrough) {
  const std::string path = PathOf("shared");
  {
    CRecordFile f;
    ASSERT_TRUE(f.CreateFile(path).Ok());
  }
  int ready[2], go[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(go), 0);
  std::vector<pid_t> children;
  for (std::int32_t id : {1, 2}) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) _exit(ReaderTurnedWriter(path, id, ready[1], go[0]));
    children.push_back(pid);
  }
  char c = 0;
  // Both hold the shared lock before either tries to change the file.
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  ASSERT_EQ(write(go[1], "gg", 2), 2);
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a change failed: " << status;
  }
  for (int fd : {ready[0], ready[1], go[0], go[1]}) ::close(fd);
  CRecordFile file;
  ASSERT_TRUE(file.OpenFile(path, false).Ok());
  std::int32_t count = 0;
  ASSERT_TRUE(file.CountRecords(kCust, &count).Ok());
  EXPECT_EQ(count, 2);
}

// ---- four writers ----

enum Op : std::uint8_t { opAdd = 1, opUpdate, opRemove };
struct Logged {
  Op op;
  std::int32_t id;
  std::uint32_t version;
  std::uint32_t length;
  short message = 0;  // for the shared records: the store's answer
};

// Records every writer adds, edits and removes, so that they contend for
// the same ids and some changes are refused with 37 or 38.
constexpr std::int32_t kSharedIDs[] = {0x7E000001, 0x7E000002, 0x7E000003};

double Now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// A change of a record all writers share, made while holding the file, so
// that the shared log lists the changes in the order they reached the file,
// with what the store answered.
int ChangeShared(CRecordFile& file, std::mt19937& rng, int user, std::uint32_t* counter, int sharedLog) {
  if (file.HoldFile(LockKind::exclusive).OSError() == kFileBusyErr) return 0;
  if (file.Held() != LockKind::exclusive) return 20;
  const std::int32_t id = kSharedIDs[rng() % std::size(kSharedIDs)];
  const unsigned pick = rng() % 3;
  Logged l{pick == 0 ? opAdd : pick == 1 ? opUpdate : opRemove, id, std::uint32_t(user + 1) << 20 | ++*counter,
           std::uint32_t(16 + rng() % 500)};
  RecordStatus st;
  if (l.op == opRemove) {
    st = file.RemoveRecord(kCust, id);
  } else {
    Rec r(kCust, id, Payload(id, l.version, l.length));
    st = l.op == opAdd ? file.AddRecord(&r) : file.UpdateRecord(&r);
  }
  if (st.Failed() && st.Message() != kErrRecordMissing && st.Message() != kErrRecordExists) return 21;
  l.message = st.Message();
  if (write(sharedLog, &l, sizeof l) != ssize_t(sizeof l)) return 22;
  return file.ReleaseFile().Ok() ? 0 : 23;
}

// One user's program: adds, edits, reads and removes its own records in the
// shared file until the time is up, and contends with the others for the
// shared records; logs every change that was acknowledged.
int Writer(const std::string& path, const std::string& logPath, const std::string& sharedLogPath, int user,
           double seconds, bool logged) {
  CRecordFile file;
  if (file.OpenFile(path, true).Failed()) return 10;
  file.SetLogFrom(logged ? 0 : 1L << 30);
  const int log = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0644);
  const int sharedLog = ::open(sharedLogPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (log < 0 || sharedLog < 0) return 11;
  std::mt19937 rng(std::uint32_t(user) * 7919u);
  std::map<std::int32_t, Logged> mine;
  std::int32_t next = 0;
  std::uint32_t sharedCounter = 0;
  const double until = Now() + seconds;
  while (Now() < until) {
    const unsigned pick = rng() % 10;
    Logged l{};
    RecordStatus st;
    if (rng() % 4 == 0) {
      if (const int failed = ChangeShared(file, rng, user, &sharedCounter, sharedLog)) return failed;
      continue;
    }
    if (mine.empty() || pick < 4) {
      l = {opAdd, (user + 1) << 24 | ++next, 1, std::uint32_t(16 + rng() % 700)};
      Rec r(kCust, l.id, Payload(l.id, l.version, l.length));
      st = file.AddRecord(&r);
    } else {
      auto it = mine.begin();
      std::advance(it, rng() % mine.size());
      if (pick < 7) {
        l = {opUpdate, it->first, it->second.version + 1, std::uint32_t(16 + rng() % 900)};
        Rec r(kCust, l.id, Payload(l.id, l.version, l.length));
        st = file.UpdateRecord(&r);
      } else if (pick < 9) {
        Rec r;
        st = file.GetRecordCopy(&r, kCust, it->first);
        if (st.Ok() && BytesOf(r) != Payload(it->first, it->second.version, it->second.length)) return 12;
        continue;
      } else {
        l = {opRemove, it->first, 0, 0};
        st = file.RemoveRecord(kCust, l.id);
      }
    }
    if (st.OSError() == kFileBusyErr) continue;  // not acknowledged; the user would try again
    if (st.Failed()) {
      fprintf(stderr, "change %d of record %x failed: %d %d\n", int(l.op), unsigned(l.id), st.Message(), st.OSError());
      return 13;
    }
    if (l.op == opRemove) {
      mine.erase(l.id);
    } else {
      mine[l.id] = l;
    }
    if (write(log, &l, sizeof l) != ssize_t(sizeof l)) return 14;
  }
  ::close(log);
  ::close(sharedLog);
  return 0;
}

class FourWriters : public ScratchDir {
 protected:
  void Run(bool logged);
};

// With every commit rewriting the index area, and with the changes logged;
// either way the file the last writer closes is in the plain layout.
TEST_F(FourWriters, LeaveAWholeFileWithEveryAcknowledgedChange) {
  for (const bool logged : {false, true}) {
    SCOPED_TRACE(logged ? "logged" : "index area rewritten");
    Run(logged);
  }
}

void FourWriters::Run(bool logged) {
  constexpr int kWriters = 4;
  const std::string mode = logged ? "logged-" : "";
  const std::string path = PathOf(mode + "shared");
  {
    CRecordFile f;
    ASSERT_TRUE(f.CreateFile(path).Ok());
  }
  std::vector<pid_t> children;
  for (int user = 0; user < kWriters; ++user) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0)
      _exit(Writer(path, PathOf(mode + "log" + std::to_string(user)), PathOf(mode + "shared-log"), user, 1.5, logged));
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "writer failed: " << status;
  }

  std::map<std::int32_t, Logged> expected;
  std::size_t changes = 0;
  for (int user = 0; user < kWriters; ++user) {
    const Bytes log = ReadFile(PathOf(mode + "log" + std::to_string(user)));
    ASSERT_EQ(log.size() % sizeof(Logged), 0u);
    for (std::size_t at = 0; at < log.size(); at += sizeof(Logged)) {
      Logged l;
      std::memcpy(&l, log.data() + at, sizeof l);
      ++changes;
      if (l.op == opRemove) {
        expected.erase(l.id);
      } else {
        expected[l.id] = l;
      }
    }
  }
  EXPECT_GT(changes, 40u) << "the writers hardly ran";

  // The shared records: every answer, 37 and 38 included, fits the order in
  // which the changes reached the file.
  const Bytes sharedLog = ReadFile(PathOf(mode + "shared-log"));
  ASSERT_EQ(sharedLog.size() % sizeof(Logged), 0u);
  int refused = 0;
  for (std::size_t at = 0; at < sharedLog.size(); at += sizeof(Logged)) {
    Logged l;
    std::memcpy(&l, sharedLog.data() + at, sizeof l);
    const bool present = expected.count(l.id) > 0;
    const short should = l.op == opAdd ? (present ? kErrRecordExists : 0) : (present ? 0 : kErrRecordMissing);
    ASSERT_EQ(l.message, should) << "shared change " << at / sizeof(Logged) << " of record " << l.id;
    refused += l.message != 0;
    if (l.message != 0) continue;
    if (l.op == opRemove) {
      expected.erase(l.id);
    } else {
      expected[l.id] = l;
    }
  }
  EXPECT_GT(refused, 5) << "the writers hardly contended";

  const OnDisk d = Decode(ReadFile(path));
  std::int64_t end = d.indexLength;
  for (const RecordIndex& e : d.entries) {
    EXPECT_GE(e.offset, end) << "entries out of order or overlapping";
    end = e.End();
  }
  EXPECT_LE(std::size_t(end), d.fileLength);

  CRecordFile file;
  ASSERT_TRUE(file.OpenFile(path, false).Ok());
  ASSERT_TRUE(file.HoldFile(LockKind::shared).Ok());
  std::map<std::int32_t, Logged> found;
  CRecordFile::Cursor cursor;
  for (bool more = true; more;) {
    Rec r;
    ASSERT_TRUE(file.NextRecordCopy(&r, kCust, &cursor, &more).Ok());
    if (!more) break;
    const Bytes b = BytesOf(r);
    const auto parsed = ParsePayload(b.data(), b.size());
    ASSERT_TRUE(parsed.has_value()) << "record " << r.id << " does not parse";
    EXPECT_EQ(parsed->id, r.id);
    found[r.id] = {opAdd, r.id, parsed->version, std::uint32_t(b.size())};
  }
  ASSERT_EQ(found.size(), expected.size());
  for (const auto& [id, l] : expected) {
    ASSERT_TRUE(found.count(id)) << "acknowledged record " << id << " is missing";
    EXPECT_EQ(found[id].version, l.version) << id;
    EXPECT_EQ(found[id].length, std::max<std::uint32_t>(l.length, 16)) << id;
  }
}

}  // namespace c_record_file_concurrency_test
