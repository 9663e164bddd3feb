// Writers killed at every step of a change, and at random moments: the file
// still opens, whole, with every change that had been acknowledged.

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <random>

#include "store/recordfile/CRecordFile.h"
#include "store/recordfile/IndexJournal.h"
#include "tests/store/recordfile/RecordFileTestSupport.h"

namespace c_record_file_crash_test {

using namespace rftest;
using Step = CRecordFile::CommitStep;
using LockKind = CRecordFile::LockKind;

using State = std::map<std::int32_t, Parsed>;

// Opens the file as the next user would, and reads every record back.
State ReadState(const std::string& path) {
  State state;
  CRecordFile file;
  EXPECT_TRUE(file.OpenFile(path, true).Ok());
  EXPECT_TRUE(file.HoldFile(LockKind::exclusive).Ok());
  CRecordFile::Cursor cursor;
  for (;;) {
    Rec r;
    bool found = false;
    const RecordStatus st = file.NextRecordCopy(&r, kCust, &cursor, &found);
    EXPECT_TRUE(st.Ok()) << "the file does not open: " << st.Message() << " " << st.OSError();
    if (st.Failed() || !found) break;
    const Bytes b = BytesOf(r);
    const auto parsed = ParsePayload(b.data(), b.size());
    EXPECT_TRUE(parsed && parsed->id == r.id) << "record " << r.id << " is damaged";
    if (parsed) state[r.id] = *parsed;
  }
  EXPECT_TRUE(file.ReleaseFile().Ok());
  return state;
}

// ---- kills at each step of a commit ----

Step gKillAt = Step::blocksFlushed;
bool gTear = false;

void KillHook(int fd, Step step) {
  if (step != gKillAt) return;
  if (gTear) {
    // The index write was cut short: garbage over half of every range it
    // was about to write.
    struct stat st {};
    fstat(fd, &st);
    std::optional<recfile::IndexJournal> journal;
    if (recfile::ReadJournal(fd, st.st_size, 12, 0, &journal).Ok() && journal) {
      for (const auto& piece : journal->pieces) {
        const Bytes junk(piece.span.length / 2 + 1, 0xA5);
        (void)!pwrite(fd, junk.data(), junk.size(), piece.span.offset);
      }
    }
  }
  raise(SIGKILL);
}

enum class Change { add, grow, remove, compact };
struct StepCase {
  const char* what;
  Change change;
  Step step;
  bool tear;
  bool lands;  // whether the change must be in the file afterwards
};
const StepCase stepCases[] = {
    {"add, killed after its block", Change::add, Step::blocksFlushed, false, false},
    {"add, killed after the journal", Change::add, Step::journalWritten, false, true},
    {"add, index torn", Change::add, Step::journalWritten, true, true},
    {"add, killed before the journal is spent", Change::add, Step::indexWritten, false, true},
    {"edit, killed after its block", Change::grow, Step::blocksFlushed, false, false},
    {"edit, index torn", Change::grow, Step::journalWritten, true, true},
    {"remove, index torn", Change::remove, Step::journalWritten, true, true},
    {"remove, killed before the journal is spent", Change::remove, Step::indexWritten, false, true},
    {"compaction, killed after moving blocks", Change::compact, Step::blocksFlushed, false, true},
    {"compaction, index torn", Change::compact, Step::journalWritten, true, true},
    {"compaction, killed before the journal is spent", Change::compact, Step::indexWritten, false, true},
};

class KilledWriter : public ScratchDir {
 protected:
  void KillAtRandom(bool logged);
};

// Each case with the index area rewritten at every commit, and with the
// changes kept in the index log (whose commits have no step after the
// journal: the log is the journal).
TEST_F(KilledWriter, AtEachStepLeavesTheFileBeforeOrAfterTheChange) {
  for (const bool logged : {false, true})
  for (const StepCase& c : stepCases) {
    if (logged && c.step == Step::indexWritten && c.change != Change::compact) continue;
    const long logFrom = logged ? 0 : 1L << 30;
    const std::string path = PathOf("f");
    std::filesystem::remove(path);
    State before;
    {
      CRecordFile file;
      ASSERT_TRUE(file.CreateFile(path).Ok());
      file.SetCompactionThreshold(CRecordFile::kNeverCompact);
      file.SetLogFrom(logFrom);
      for (int i = 1; i <= 60; ++i) {
        Rec r(kCust, i, Payload(i, 1, 20 + 7 * i));
        ASSERT_TRUE(file.AddRecord(&r).Ok());
        before[i] = {i, 1};
      }
      for (int i = 2; i <= 60; i += 2) {
        ASSERT_TRUE(file.RemoveRecord(kCust, i).Ok());
        before.erase(i);
      }
    }
    State after = before;
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      CRecordFile file;
      if (file.OpenFile(path, true).Failed()) _exit(2);
      file.SetCompactionThreshold(CRecordFile::kNeverCompact);
      file.SetLogFrom(logFrom);
      gKillAt = c.step;
      gTear = c.tear;
      CRecordFile::SetCommitHook(KillHook);
      RecordStatus st;
      Rec added(kCust, 100, Payload(100, 1, 333));
      Rec grown(kCust, 1, Payload(1, 2, 4000));
      switch (c.change) {
        case Change::add: st = file.AddRecord(&added); break;
        case Change::grow: st = file.UpdateRecord(&grown); break;
        case Change::remove: st = file.RemoveRecord(kCust, 3); break;
        case Change::compact:
          file.SetCompactionThreshold(CRecordFile::kDefaultCompactionThreshold);
          st = file.CompactFile();
          break;
      }
      _exit(st.Ok() ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    const char* mode = logged ? " (logged)" : "";
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << c.what << mode << ": not killed, " << status;
    switch (c.change) {
      case Change::add: after[100] = {100, 1}; break;
      case Change::grow: after[1] = {1, 2}; break;
      case Change::remove: after.erase(3); break;
      case Change::compact: break;
    }
    const State state = ReadState(path);
    EXPECT_EQ(state, c.lands ? after : before) << c.what << mode;
    // The recovered file is an ordinary one: no journal left, and a second
    // user reads the same.
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    const int fd = ::open(path.c_str(), O_RDONLY);
    std::optional<recfile::IndexJournal> journal;
    ASSERT_TRUE(recfile::ReadJournal(fd, st.st_size, 12, 0, &journal).Ok());
    ::close(fd);
    EXPECT_FALSE(journal.has_value()) << c.what << mode;
    EXPECT_EQ(ReadState(path), state) << c.what << mode;
  }
}

// ---- kills at random moments ----

enum Op : std::uint8_t { opAdd = 1, opUpdate, opRemove };
struct Logged {
  std::uint8_t acknowledged;
  Op op;
  std::int32_t id;
  std::uint32_t version;
  std::uint32_t length;
};

void Tell(int pipe, const Logged& l) {
  if (write(pipe, &l, sizeof l) != ssize_t(sizeof l)) _exit(4);
}

// Changes the file without pause, saying before each change what it is
// about to do and after it that it was acknowledged.
[[noreturn]] void ChangeForever(const std::string& path, const State& state, std::int32_t nextID, unsigned seed,
                                bool logged, int pipe) {
  CRecordFile file;
  if (file.OpenFile(path, true).Failed()) _exit(2);
  file.SetLogFrom(logged ? 0 : 1L << 30);
  std::mt19937 rng(seed);
  std::vector<std::int32_t> ids;
  std::map<std::int32_t, std::uint32_t> versions;
  for (const auto& [id, p] : state) {
    ids.push_back(id);
    versions[id] = p.version;
  }
  for (;;) {
    const unsigned pick = rng() % 10;
    Logged l{};
    if (ids.empty() || pick < 4) {
      l = {0, opAdd, nextID++, 1, std::uint32_t(16 + rng() % 400)};
    } else {
      const std::size_t at = rng() % ids.size();
      if (pick < 7) {
        l = {0, opUpdate, ids[at], versions[ids[at]] + 1, std::uint32_t(16 + rng() % 600)};
      } else {
        l = {0, opRemove, ids[at], 0, 0};
        ids.erase(ids.begin() + std::ptrdiff_t(at));
      }
    }
    Tell(pipe, l);
    RecordStatus st;
    if (l.op == opRemove) {
      st = file.RemoveRecord(kCust, l.id);
    } else {
      Rec r(kCust, l.id, Payload(l.id, l.version, l.length));
      st = l.op == opAdd ? file.AddRecord(&r) : file.UpdateRecord(&r);
      if (l.op == opAdd) ids.push_back(l.id);
      versions[l.id] = l.version;
    }
    if (st.Failed()) _exit(3);
    l.acknowledged = 1;
    Tell(pipe, l);
  }
}

TEST_F(KilledWriter, AtRandomMomentsLosesNoAcknowledgedChange) {
  for (const bool logged : {false, true}) {
    SCOPED_TRACE(logged ? "logged" : "index area rewritten");
    KillAtRandom(logged);
  }
}

void KilledWriter::KillAtRandom(bool logged) {
  constexpr int kKills = 80;
  const std::string path = PathOf(logged ? "logged" : "f");
  {
    CRecordFile file;
    ASSERT_TRUE(file.CreateFile(path).Ok());
  }
  State state;
  std::int32_t nextID = 1;
  std::mt19937 rng(2024);
  int caughtMidChange = 0;
  for (int round = 0; round < kKills; ++round) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(fds[0]);
      ChangeForever(path, state, nextID, unsigned(round), logged, fds[1]);
    }
    ::close(fds[1]);
    // Once the writer is under way, let it run for a moment of random
    // length, then pull the plug.
    Logged first{};
    ASSERT_EQ(read(fds[0], &first, sizeof first), ssize_t(sizeof first));
    const timespec pause{0, long(rng() % 8'000'000)};
    nanosleep(&pause, nullptr);
    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself: " << status;

    // Replay what the writer said; at most the last change is unanswered.
    State expected = state;
    std::optional<Logged> inFlight;
    Logged l = first;
    for (bool more = true; more; more = read(fds[0], &l, sizeof l) == ssize_t(sizeof l)) {
      if (!l.acknowledged) {
        inFlight = l;
        if (l.op == opAdd) nextID = l.id + 1;
        continue;
      }
      inFlight.reset();
      if (l.op == opRemove) {
        expected.erase(l.id);
      } else {
        expected[l.id] = {l.id, l.version};
      }
    }
    ::close(fds[0]);

    const State found = ReadState(path);
    State landed = expected;
    if (inFlight) {
      if (inFlight->op == opRemove) {
        landed.erase(inFlight->id);
      } else {
        landed[inFlight->id] = {inFlight->id, inFlight->version};
      }
    }
    ASSERT_TRUE(found == expected || found == landed) << "after kill " << round;
    if (inFlight) ++caughtMidChange;
    state = found;
  }
  // The writer spends nearly all its time inside changes, so most kills
  // must have caught one under way, or the test proved little.
  EXPECT_GT(caughtMidChange, kKills / 4);
}

}  // namespace c_record_file_crash_test
