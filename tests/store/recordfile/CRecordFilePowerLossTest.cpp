// Power loss at any step of a commit: the bytes the index on disk points at
// are never written before the index that stops pointing at them is
// committed, so a journal that never fully reached the disk leaves the file
// as it was before the change, every record whole.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <random>

#include "store/recordfile/CRecordFile.h"
#include "store/recordfile/IndexJournal.h"
#include "tests/store/recordfile/RecordFileTestSupport.h"

namespace c_record_file_power_loss_test {

using namespace rftest;
using Step = CRecordFile::CommitStep;
using LockKind = CRecordFile::LockKind;

using State = std::map<std::int32_t, Parsed>;

// The whole file, read into `bytes`, whose storage serves every step: a
// buffer made and zero-filled afresh at each of a thousand steps cost, under
// the sanitizers, more than all the commits the test checks.
void ReadFileBytes(int fd, Bytes* bytes) {
  struct stat st {};
  fstat(fd, &st);
  bytes->resize(std::size_t(st.st_size));
  if (!bytes->empty() && pread(fd, bytes->data(), bytes->size(), 0) != ssize_t(bytes->size())) bytes->clear();
}

// `bytes` as the file at `path`, written over the one there rather than
// into a file emptied first, so its pages are kept from step to step.
void WriteCopy(const std::string& path, const Bytes& bytes) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT, 0600);
  ASSERT_GE(fd, 0) << path;
  EXPECT_EQ(pwrite(fd, bytes.data(), bytes.size(), 0), ssize_t(bytes.size()));
  EXPECT_EQ(ftruncate(fd, off_t(bytes.size())), 0);
  close(fd);
}

// Every block the index in `bytes` points at must still hold a whole record
// with the entry's id. Answers what is wrong, or nothing.
std::string CheckBlocks(const Bytes& bytes) {
  const OnDisk d = Decode(bytes);
  for (const RecordIndex& e : d.entries) {
    if (e.offset < 0 || e.End() > std::int64_t(bytes.size())) return "entry points outside the file";
    const auto parsed = ParsePayload(bytes.data() + e.offset, std::size_t(e.length));
    if (!parsed || parsed->id != e.recordID) return "block of record " + std::to_string(e.recordID) + " overwritten";
  }
  return {};
}

// The index in `bytes` with the journal at its end laid over it, into
// `applied`, when there is a whole one.
bool WithJournal(int fd, const Bytes& bytes, Bytes* applied) {
  std::optional<recfile::IndexJournal> journal;
  if (recfile::ReadJournal(fd, std::int64_t(bytes.size()), 12, 0, &journal).Failed() || !journal) return false;
  applied->assign(bytes.begin(), bytes.end());
  journal->ApplyTo(applied->data(), 0, std::size_t(journal->start));
  return true;
}

// The newest record of the index log, as [start, end) in `bytes`, and
// where the first block it names lies; nothing when the file has no log.
struct LogTail {
  std::size_t start = 0, end = 0;
  std::optional<std::pair<std::size_t, std::size_t>> block;
};
std::optional<LogTail> NewestLogRecord(const Bytes& bytes) {
  const OnDisk d = Decode(bytes);
  std::size_t used = d.indexLength;
  if (!d.entries.empty()) used = std::max(used, std::size_t(d.entries.back().End()));
  std::size_t at = (used + 511) / 512 * 512;
  if (at + 32 > bytes.size() || std::string(bytes.begin() + std::ptrdiff_t(at), bytes.begin() + std::ptrdiff_t(at) + 8) != "VQIXLOG1")
    return std::nullopt;
  const std::size_t logEnd = std::min(bytes.size(), at + U32(bytes, at + 20));
  std::optional<LogTail> newest;
  at += 32;
  for (std::uint32_t sequence = 1; at + 12 <= logEnd; ++sequence) {
    const std::size_t size = U32(bytes, at) + 12;
    if (U32(bytes, at + 4) != sequence || size < 36 || at + size > logEnd) break;
    LogTail t{at, at + size, std::nullopt};
    const std::size_t blocks = U32(bytes, at + 28);
    if (blocks > 0) {
      const std::size_t note = at + 8 + 24 + 16 * std::size_t(U32(bytes, at + 20)) + 8 * std::size_t(U32(bytes, at + 24));
      t.block = std::make_pair(std::size_t(U32(bytes, note)), std::size_t(U32(bytes, note + 4)));
    }
    newest = t;
    at += size;
  }
  return newest;
}

State ReadStateAsWriter(const std::string& path, std::string* problem) {
  State state;
  CRecordFile file;
  if (file.OpenFile(path, true).Failed() || file.HoldFile(LockKind::exclusive).Failed()) {
    *problem = "does not open";
    return state;
  }
  CRecordFile::Cursor cursor;
  for (;;) {
    Rec r;
    bool found = false;
    const RecordStatus st = file.NextRecordCopy(&r, kCust, &cursor, &found);
    if (st.Failed()) {
      *problem = "fails to read: " + std::to_string(st.Message()) + " " + std::to_string(st.OSError());
      break;
    }
    if (!found) break;
    const Bytes b = BytesOf(r);
    const auto parsed = ParsePayload(b.data(), b.size());
    if (!parsed || parsed->id != r.id) *problem = "record " + std::to_string(r.id) + " damaged";
    if (parsed) state[r.id] = *parsed;
  }
  (void)file.ReleaseFile();
  return state;
}

// What the hooks compare with, set by the test around each operation.
struct Watch {
  State before, after;
  std::string copyPath;
  std::vector<std::string> failures;
  int checks = 0, losses = 0;
  bool inside = false;  // the hook's own record file commits too
  unsigned cut = 0;
  int op = 0;
  bool logged = false;
  int logRecordsLost = 0;
  // The file as read at a step, and with its journal applied.
  Bytes bytes, applied;
};
Watch* gWatch = nullptr;

const char* StepName(Step step) {
  switch (step) {
    case Step::blocksFlushed: return "blocks flushed";
    case Step::journalWritten: return "journal written";
    case Step::indexWritten: return "index written";
  }
  return "?";
}

void CheckingHook(int fd, Step step) {
  Watch& w = *gWatch;
  if (w.inside) return;
  ++w.checks;
  ReadFileBytes(fd, &w.bytes);
  const Bytes& bytes = w.bytes;
  std::string problem;
  // Without a log the index area alone is what is committed, with a whole
  // journal laid over it or not.
  if (!w.logged) problem = CheckBlocks(bytes);
  if (problem.empty() && !w.logged) {
    if (WithJournal(fd, bytes, &w.applied)) problem = CheckBlocks(w.applied);
  }
  // What the next user would find had the power gone now.
  if (problem.empty()) {
    WriteCopy(w.copyPath, bytes);
    w.inside = true;
    ReadStateAsWriter(w.copyPath, &problem);
    w.inside = false;
  }
  if (!problem.empty()) w.failures.push_back("operation " + std::to_string(w.op) + ", " + StepName(step) + ": " + problem);
}

// The power goes at this step; what had not reached the disk is lost: the
// journal's tail, or the whole of it as zeros.
void PowerLossHook(int fd, Step step) {
  Watch& w = *gWatch;
  if (w.inside) return;
  ReadFileBytes(fd, &w.bytes);
  Bytes& bytes = w.bytes;
  std::optional<recfile::IndexJournal> journal;
  (void)recfile::ReadJournal(fd, std::int64_t(bytes.size()), 12, 0, &journal);
  const unsigned how = w.cut++ % 3;
  // A log record just written and flushed: had the power gone during the
  // flush, the record or the blocks it names may not all be there.
  std::optional<LogTail> record;
  if (w.logged && step == Step::journalWritten && !journal) record = NewestLogRecord(bytes);
  if (record) {
    ++w.logRecordsLost;
    auto zero = [&](std::size_t from, std::size_t to) {
      std::fill(bytes.begin() + std::ptrdiff_t(from), bytes.begin() + std::ptrdiff_t(to), 0);
    };
    if (how == 0) zero(record->start + (record->end - record->start) / 2, record->end);  // torn
    if (how == 1) zero(record->start, record->end);                                        // never written
    if (how == 2 && record->block) zero(record->block->first, record->block->first + record->block->second);
    if (how == 2 && !record->block) zero(record->end - 4, record->end);
  }
  if (journal) {
    const std::size_t start = std::size_t(journal->start), length = bytes.size() - start;
    if (how == 0) bytes.resize(bytes.size() - 1 - (w.cut * 7) % length);  // the tail cut off
    if (how == 1) std::fill(bytes.begin() + std::ptrdiff_t(start), bytes.end(), 0);  // never written
    if (how == 2) std::fill(bytes.end() - 4, bytes.end(), 0);                       // trailer torn
  }
  WriteCopy(w.copyPath, bytes);
  ++w.losses;
  w.inside = true;
  std::string problem;
  const State found = ReadStateAsWriter(w.copyPath, &problem);
  w.inside = false;
  // Once the index area is written the change stands; before, only a whole
  // journal carries it.
  const bool mayBeAfter = step == Step::indexWritten || (step == Step::journalWritten && !journal && !record);
  if (problem.empty() && found != w.before && !(mayBeAfter && found == w.after))
    problem = "the records are neither those before nor after the change";
  if (problem.empty() && step != Step::indexWritten && (journal || record) && found != w.before)
    problem = "a torn journal was taken";
  if (!problem.empty())
    w.failures.push_back("operation " + std::to_string(w.op) + ", " + StepName(step) + " (cut " +
                         std::to_string(how) + "): " + problem);
  // The change stands; commits that follow in the same call (a compaction
  // on letting the file go) keep the records as they are.
  if (step == Step::indexWritten || (step == Step::journalWritten && !journal)) w.before = w.after;
}

class PowerLoss : public ScratchDir {
 protected:
  void TearDown() override {
    CRecordFile::SetCommitHook(nullptr);
    gWatch = nullptr;
    ScratchDir::TearDown();
  }

  // Adds, edits that grow, shrink or keep the size, removes, saves of
  // several records as one commit and compactions, drawn at random; the
  // hook runs at every commit step.
  void RunRandomOperations(CRecordFile::CommitHook hook, int operations, bool logged, Watch* w) {
    const std::string path = PathOf("f");
    w->copyPath = PathOf("copy");
    w->logged = logged;
    gWatch = w;
    CRecordFile file;
    ASSERT_TRUE(file.CreateFile(path).Ok());
    // A small slack puts the journal close behind the last blocks.
    file.SetCacheSizes(120, 8, 1000);
    // Every commit goes to the index log, or each rewrites the index area.
    file.SetLogFrom(logged ? 0 : 1L << 30);
    CRecordFile::SetCommitHook(hook);
    std::mt19937 rng(77);
    State state;
    std::int32_t nextID = 1;
    for (int op = 0; op < operations; ++op) {
      const unsigned pick = rng() % 20;
      w->before = w->after = state;
      w->op = op;
      RecordStatus st;
      if (state.empty() || pick < 7) {
        const std::int32_t id = nextID++;
        w->after[id] = {id, 1};
        Rec r(kCust, id, Payload(id, 1, 16 + rng() % 300));
        st = file.AddRecord(&r);
      } else if (pick < 17) {
        auto it = state.begin();
        std::advance(it, rng() % state.size());
        const std::int32_t id = it->first;
        if (pick < 12) {
          w->after[id] = {id, it->second.version + 1};
          Rec r(kCust, id, Payload(id, it->second.version + 1, 16 + rng() % 400));
          st = file.UpdateRecord(&r);
        } else {
          w->after.erase(id);
          st = file.RemoveRecord(kCust, id);
        }
      } else if (pick == 17) {
        // A save: its blocks go to the file together, some records changed
        // twice, and the batch's writes joined where they lie close.
        st = file.BeginChanges();
        for (unsigned k = 0, n = 2 + rng() % 12; k < n && st.Ok(); ++k) {
          auto it = w->after.begin();
          std::advance(it, rng() % w->after.size());
          const std::int32_t id = it->first;
          const std::uint32_t version = it->second.version + 1;
          it->second.version = version;
          Rec r(kCust, id, Payload(id, version, 16 + rng() % 400));
          st = file.UpdateRecord(&r);
        }
        if (st.Ok()) st = file.CommitChanges();
        const RecordStatus released = file.ReleaseFile();
        if (st.Ok()) st = released;
      } else {
        file.SetCompactionThreshold(std::int16_t(rng() % 40));
        st = file.CompactFile();
        file.SetCompactionThreshold(CRecordFile::kDefaultCompactionThreshold);
      }
      ASSERT_TRUE(st.Ok()) << "operation " << op;
      state = w->after;
    }
  }
};

TEST_F(PowerLoss, NoCommitStepWritesOverABlockTheIndexOnDiskPointsAt) {
  for (const bool logged : {false, true}) {
    Watch w;
    RunRandomOperations(CheckingHook, 400, logged, &w);
    EXPECT_GT(w.checks, 600);
    for (const std::string& f : w.failures) ADD_FAILURE() << (logged ? "logged, " : "") << f;
    std::filesystem::remove(PathOf("f"));
  }
}

TEST_F(PowerLoss, WithTheJournalCutOrZeroedLeavesEveryCommittedRecordWhole) {
  for (const bool logged : {false, true}) {
    Watch w;
    RunRandomOperations(PowerLossHook, 250, logged, &w);
    EXPECT_GT(w.losses, 375);
    if (logged) {
      EXPECT_GT(w.logRecordsLost, 100);
    }
    for (const std::string& f : w.failures) ADD_FAILURE() << (logged ? "logged, " : "") << f;
    std::filesystem::remove(PathOf("f"));
  }
}

}  // namespace c_record_file_power_loss_test
