#include "store/recordfile/CRecordFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <unordered_set>

#include "platform/clock/Ticks.h"
#include "platform/memory/Memory.h"
#include "store/recordfile/BigEndian.h"
#include "store/recordfile/FileIO.h"
#include "store/recordfile/IndexJournal.h"
#include "store/recordfile/IndexLog.h"

using plat::OSType;
using plat::SInt32;
using plat::SInt64;
using plat::UInt32;

namespace {

CRecordFile::CommitHook gCommitHook = nullptr;

constexpr SInt64 kMaxOffset = std::numeric_limits<SInt32>::max();
// Seconds from the start of 1904, the platform's date origin, to 1970.
constexpr SInt64 kSecondsFrom1904To1970 = 2082844800;
// Stream versions from this one on carry a modification stamp at byte 6.
constexpr UInt32 kFirstStampedVersion = 35;
constexpr std::size_t kStampOffset = 6;
constexpr UInt32 kNoStamp = 0xFFFFFFFF;
// Index sizes below this many entries are searched by a plain scan.
constexpr std::size_t kLookupFrom = 64;
// Compaction moves blocks in batches of about this many bytes, each batch
// behind one index commit or two.
constexpr SInt64 kCompactionBatchBytes = 1 << 20;
constexpr std::size_t kCompactionBatchBlocks = 1 << 16;
// Free bytes between two blocks that compaction reads along with them rather
// than reading each block on its own.
constexpr SInt64 kCopyGapTaken = 16 * 1024;
// How far ahead a large file grows when a block needs room behind the last.
constexpr SInt64 kGrowthStep = 64 * 1024;
// Record bytes a batch of changes keeps back before writing them, at most.
constexpr std::size_t kDeferredBytesLimit = 4 << 20;
// Deferred writes less than this far apart go to the file as one: no page
// lies wholly between them.
constexpr SInt64 kJoinedGap = 4096;
// Entries first fit looks at for one block, at most.
constexpr SInt64 kFitWindow = 2048;

plat::UInt64 KeyOf(OSType type, SInt32 id) { return plat::UInt64(type) << 32 | UInt32(id); }

SInt64 IndexLengthFor(SInt64 entries, long growth) {
  return SInt64(kIndexHeaderSize) + SInt64(kIndexEntrySize) * (entries + growth);
}

}  // namespace

// Takes the lock an operation needs unless the file is held well enough, and
// gives it back afterwards. A failed change forgets the loaded index, which
// may already hold part of the change; the file itself still has the index
// of the last commit.
class CRecordFile::Scope {
 public:
  explicit Scope(CRecordFile& file) : file(file) {}
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;

  RecordStatus Enter(LockKind need) {
    before = file.held;
    changing = need == LockKind::exclusive;
    // An exclusive hold serves a read as well (and is only ever taken on a
    // file open for writing).
    if (file.held == LockKind::exclusive) return {};
    return file.HoldFile(need);
  }

  RecordStatus Leave(RecordStatus result) {
    if (result.Failed() && (changing || file.held == LockKind::exclusive)) file.DiscardIndex();
    if (before == LockKind::none && file.held != LockKind::none) {
      RecordStatus released = file.ReleaseFile();
      if (result.Ok()) result = released;
    } else if (before == LockKind::shared && file.held == LockKind::exclusive) {
      // Giving back the upgrade is always granted.
      (void)recfile::SetFileLock(file.fd, LockKind::shared, 0);
      file.held = LockKind::shared;
    }
    return result;
  }

 private:
  CRecordFile& file;
  LockKind before = LockKind::none;
  bool changing = false;
};

// Runs the body (a block that returns a RecordStatus) under the lock `kind`.
#define VQ_SCOPED(kind, ...)                  \
  Scope scope(*this);                         \
  {                                           \
    RecordStatus entered = scope.Enter(kind); \
    if (entered.Failed()) return entered;     \
  }                                           \
  return scope.Leave([&]() -> RecordStatus __VA_ARGS__())

void CRecordFile::SetCommitHook(CommitHook hook) { gCommitHook = hook; }

CRecordFile::~CRecordFile() { CloseFile(); }

// ---- the file ----

RecordStatus CRecordFile::CreateFile(const std::string& path) {
  CloseFile();
  const int created = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (created < 0) return RecordStatus::FromErrno(errno);
  fd = created;
  writable = true;
  RecordStatus st = WriteEmptyHeader();
  // The new name is an entry of the folder: without flushing the folder a
  // crash can lose the file although its bytes reached the disk.
  if (st.Ok()) st = FlushFolderOf(path);
  return st;
}

RecordStatus CRecordFile::StartEmptyFile() {
  if (fd < 0) return RecordStatus::System(plat::paramErr);
  if (held != LockKind::exclusive) return RecordStatus::System(kWritePermErr);
  plat::SInt64 end = 0;
  VQ_RETURN_IF_FAILED(FileEnd(&end));
  if (end > baseOffset) return RecordStatus::System(plat::paramErr);
  DiscardIndex();
  return WriteEmptyHeader();
}

RecordStatus CRecordFile::WriteEmptyHeader() {
  unsigned char header[kIndexHeaderSize];
  recfile::PutU32(header, kRecordFileVersion);
  recfile::PutU32(header + 4, kIndexHeaderSize);
  recfile::PutU32(header + 8, 0);
  RecordStatus st = WriteAt(header, sizeof header, baseOffset);
  if (st.Ok()) st = Flush();
  return st;
}

RecordStatus CRecordFile::OpenFile(const std::string& path, bool forWriting) {
  CloseFile();
  const int opened = ::open(path.c_str(), (forWriting ? O_RDWR : O_RDONLY) | O_CLOEXEC);
  if (opened < 0) return RecordStatus::FromErrno(errno);
  fd = opened;
  writable = forWriting;
  return {};
}

void CRecordFile::CloseFile() {
  if (fd < 0) return;
  if (held != LockKind::none) (void)ReleaseFile();
  // A file this program logged changes to is left in the plain layout; one
  // that cannot be had now keeps its log for the next writer.
  if (wroteLog || grewAhead) (void)FoldLog();
  wroteLog = grewAhead = false;
  ::close(fd);  // drops any lock of this open file as well
  fd = -1;
  writable = false;
  imageCommitted = false;
  DiscardIndex();
  committed.clear();
  deferred.shrink_to_fit();
  deferredBytes.shrink_to_fit();
  joinedRun = {};
}

RecordStatus CRecordFile::FoldLog() {
  VQ_SCOPED(LockKind::exclusive, {
    VQ_RETURN_IF_FAILED(LoadIndex());
    const bool hadLog = log.active;
    if (!hadLog && !grewAhead) return {};
    if (hadLog) VQ_RETURN_IF_FAILED(Checkpoint(false));
    VQ_RETURN_IF_FAILED(TestToShrinkFile());
    if (hadLog) VQ_RETURN_IF_FAILED(StartLog(false));
    return Flush();
  });
}

void CRecordFile::SetBaseOffset(SInt32 offset, SInt32 length) {
  baseOffset = offset;
  rangeLength = length;
  imageCommitted = false;
  DiscardIndex();
  committed.clear();
}

RecordStatus CRecordFile::FlushFolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return RecordStatus::FromErrno(errno);
  const int synced = fsync(dir);
  const int err = errno;
  ::close(dir);
  return synced == 0 ? RecordStatus() : RecordStatus::FromErrno(err);
}

RecordStatus CRecordFile::FileEnd(SInt64* end) {
  // While this program holds the lock no other writer changes the file, so
  // its length is asked of the system once per hold and then followed
  // through this program's own writes, those kept back included.
  if (held != LockKind::none && knownEnd >= 0) {
    *end = knownEnd;
    return {};
  }
  VQ_RETURN_IF_FAILED(WriteDeferred());
  struct stat st {};
  if (fstat(fd, &st) != 0) return RecordStatus::FromErrno(errno);
  *end = st.st_size;
  if (held != LockKind::none) knownEnd = st.st_size;
  return {};
}

RecordStatus CRecordFile::ReadAt(void* buffer, std::size_t length, SInt64 offset) {
  VQ_RETURN_IF_FAILED(WriteDeferred());
  return recfile::ReadAt(fd, buffer, length, offset);
}

RecordStatus CRecordFile::WriteAt(const void* buffer, std::size_t length, SInt64 offset) {
  VQ_RETURN_IF_FAILED(WriteDeferred());
  const RecordStatus st = recfile::WriteAt(fd, buffer, length, offset);
  NoteWritten(offset, length, st.Ok());
  return st;
}

void CRecordFile::NoteWritten(SInt64 offset, std::size_t length, bool ok) {
  if (!ok)
    knownEnd = -1;
  else if (knownEnd >= 0)
    knownEnd = std::max(knownEnd, offset + SInt64(length));
  // A write not followed may have made the file longer.
  if (knownEnd < 0) endAtRelease = -1;
  // Bytes within the length last loaded leave it as it was.
  if (!ok || offset + SInt64(length) > SInt64(baseOffset) + loadedLength) loadedLength = -1;
}

RecordStatus CRecordFile::WriteDeferred() {
  if (deferred.empty()) return {};
  // The buffers keep their room from one save to the next: fresh room of
  // this size costs more in page faults than the writes themselves.
  struct Spent {
    CRecordFile& file;
    ~Spent() {
      file.deferred.clear();
      file.deferredBytes.clear();
    }
  } spent{*this};
  std::vector<DeferredWrite>& writes = deferred;
  const std::vector<unsigned char>& bytes = deferredBytes;
  std::stable_sort(writes.begin(), writes.end(),
                   [](const DeferredWrite& a, const DeferredWrite& b) { return a.offset < b.offset; });
  std::vector<unsigned char>& run = joinedRun;
  std::vector<std::size_t> made;
  for (std::size_t i = 0; i < writes.size();) {
    // Writes less than a page apart go as one, the bytes between them
    // written back as they stand (read just before, under the same
    // exclusive lock). Every page those bytes touch holds part of one of the
    // writes, so the pages the file system writes out are the same as for
    // separate writes; only the number of calls differs.
    std::size_t j = i + 1;
    SInt64 end = writes[i].offset + SInt64(writes[i].length);
    bool gaps = false, inPlace = true;
    while (j < writes.size() && writes[j].offset < end + kJoinedGap) {
      gaps = gaps || writes[j].offset > end;
      inPlace = inPlace && writes[j].offset == end && writes[j].at == writes[j - 1].at + writes[j - 1].length;
      end = std::max(end, writes[j].offset + SInt64(writes[j].length));
      ++j;
    }
    const SInt64 start = writes[i].offset;
    const std::size_t length = std::size_t(end - start);
    const unsigned char* from = bytes.data() + writes[i].at;
    if (!inPlace) {
      if (run.size() < length) run.resize(length);
      if (gaps) VQ_RETURN_IF_FAILED(ReadExisting(run.data(), length, start));
      // Overlapping writes land in the order they were made.
      made.clear();
      for (std::size_t k = i; k < j; ++k) made.push_back(k);
      std::sort(made.begin(), made.end(), [&](std::size_t a, std::size_t b) { return writes[a].at < writes[b].at; });
      for (const std::size_t k : made)
        std::copy_n(bytes.data() + writes[k].at, writes[k].length, run.data() + (writes[k].offset - start));
      from = run.data();
    }
    const RecordStatus st = recfile::WriteAt(fd, from, length, start);
    NoteWritten(start, length, st.Ok());
    if (st.Failed()) return st;
    i = j;
  }
  return {};
}

RecordStatus CRecordFile::ReadExisting(unsigned char* buffer, std::size_t length, SInt64 offset) {
  // Bytes past the file's end read as the zeros a write there would leave.
  std::size_t got = 0;
  VQ_RETURN_IF_FAILED(recfile::ReadUpTo(fd, buffer, length, offset, &got));
  std::fill_n(buffer + got, length - got, 0);
  return {};
}

RecordStatus CRecordFile::Flush() {
  VQ_RETURN_IF_FAILED(WriteDeferred());
  if (fdatasync(fd) != 0) return RecordStatus::FromErrno(errno);
  return {};
}

RecordStatus CRecordFile::GetFileLen(SInt32* length) {
  if (rangeLength >= 0) {
    *length = rangeLength;
    return {};
  }
  SInt64 end = 0;
  VQ_RETURN_IF_FAILED(FileEnd(&end));
  *length = SInt32(std::clamp<SInt64>(end - baseOffset, 0, kMaxOffset));
  return {};
}

RecordStatus CRecordFile::SetFileLen(SInt32 length) {
  if (length < 0) return RecordStatus::System(plat::paramErr);
  VQ_RETURN_IF_FAILED(WriteDeferred());
  loadedLength = -1;
  knownEnd = -1;
  endAtRelease = -1;
  if (rangeLength >= 0) {
    if (rangeFixed && length > rangeLength) return RecordStatus::System(kDiskFullErr);
    // Inside another file the bytes behind the range are someone else's:
    // the file may grow to hold the range, never be cut.
    SInt64 end = 0;
    VQ_RETURN_IF_FAILED(FileEnd(&end));
    knownEnd = -1;
    if (SInt64(baseOffset) + length > end && ftruncate(fd, SInt64(baseOffset) + length) != 0)
      return RecordStatus::FromErrno(errno);
    rangeLength = length;
    return {};
  }
  if (ftruncate(fd, SInt64(baseOffset) + length) != 0) return RecordStatus::FromErrno(errno);
  return {};
}

RecordStatus CRecordFile::RangeEnd(SInt64* end) {
  SInt32 length = 0;
  VQ_RETURN_IF_FAILED(GetFileLen(&length));
  *end = SInt64(baseOffset) + length;
  return {};
}

void CRecordFile::SetCacheSizes(long slack, long growth, long limit) {
  fileSlack = std::max(0L, slack);
  indexGrowth = std::max(0L, growth);
  historyLimit = limit;
}

// ---- holding ----

RecordStatus CRecordFile::HoldFile(LockKind kind) {
  if (kind == LockKind::none) return ReleaseFile();
  if (fd < 0) return RecordStatus::System(plat::paramErr);
  if (kind == LockKind::exclusive && !writable) return RecordStatus::System(kWritePermErr);
  if (kind == held) return {};
  if (kind == LockKind::exclusive) {
    // What a shared hold let this program assume of the file ends here.
    heldLength = -1;
    aheadLength = 0;
    aheadAt = -1;
  }
  if (held == LockKind::shared && kind == LockKind::exclusive) {
    // Two holders of the shared lock that both wait to upgrade would each
    // keep the other out. One that cannot upgrade at once lets go and waits
    // in line; the file may change meanwhile, so the index is read afresh.
    if (recfile::SetFileLock(fd, LockKind::exclusive, 0).Ok()) {
      if (journalPending) DiscardIndex();
      held = kind;
      return {};
    }
    (void)recfile::SetFileLock(fd, LockKind::none, 0);
    held = LockKind::none;
    DiscardIndex();
    RecordStatus st = recfile::SetFileLock(fd, LockKind::exclusive, lockWaitTicks);
    if (st.Failed()) {
      // Back to the hold the caller had, if it can still be had.
      if (recfile::SetFileLock(fd, LockKind::shared, lockWaitTicks).Ok()) held = LockKind::shared;
      return st;
    }
    held = kind;
    return {};
  }
  VQ_RETURN_IF_FAILED(recfile::SetFileLock(fd, kind, lockWaitTicks));
  // Giving up the exclusive part of a hold keeps the lock throughout, so the
  // index stays good, unless a crashed writer's journal still waits to be
  // applied.
  if (held == LockKind::none || journalPending) DiscardIndex();
  held = kind;
  return {};
}

RecordStatus CRecordFile::ReleaseFile() {
  if (held == LockKind::none) return {};
  RecordStatus committedBatch = CommitChanges();
  if (held == LockKind::exclusive && compactionDue && committedBatch.Ok()) {
    compactionDue = false;
    // A compaction that fails leaves a sound, uncompacted file.
    (void)CompactFile();
  }
  const RecordStatus st = recfile::SetFileLock(fd, LockKind::none, 0);
  held = LockKind::none;
  DiscardIndex();
  return committedBatch.Failed() ? committedBatch : st;
}

RecordStatus CRecordFile::BeginChanges() {
  VQ_RETURN_IF_FAILED(HoldFile(LockKind::exclusive));
  batching = true;
  return {};
}

RecordStatus CRecordFile::CommitChanges() {
  if (!batching) return {};
  batching = false;
  if (!batchPending) return {};
  batchPending = false;
  if (held != LockKind::exclusive || !indexLoaded) return {};
  const RecordStatus st = WriteIndex();
  if (st.Failed()) DiscardIndex();
  return st;
}

void CRecordFile::AbandonChanges() { DiscardIndex(); }

void CRecordFile::DiscardIndex() {
  // The image is kept while it says what the file holds: the next load
  // then only looks for what is new, in the log or in the index area.
  indexLoaded = false;
  journalPending = false;
  if (!imageCommitted)
    endAtRelease = -1;
  else if (knownEnd >= 0)
    endAtRelease = knownEnd;
  knownEnd = -1;
  // Blocks of a change that is given up were never pointed at.
  deferred.clear();
  deferredBytes.clear();
  if (!imageCommitted) {
    lookupValid = false;
    imageIsCheckpoint = false;
    log = {};
    ForgetGaps();
    recentBlocks.clear();
  }
  pinned.clear();
  blocksPending = false;
  changedKeys.clear();
  newBlocks.clear();
  batching = batchPending = false;
  heldLength = -1;
  aheadLength = 0;
  aheadAt = -1;
}

void CRecordFile::Changed() {
  imageCommitted = false;
  imageIsCheckpoint = false;
  recentBlocks.clear();
}

plat::UInt64 CRecordFile::KeyAt(std::size_t position) const {
  const RecordIndex& e = image.entries[position];
  return KeyOf(e.recordType, e.recordID);
}

void CRecordFile::NoteEntry(const RecordIndex& entry) {
  const plat::UInt64 key = KeyOf(entry.recordType, entry.recordID);
  if (lookupValid) lookup[key] = entry.offset;
  changedKeys.push_back(key);
  Changed();
}

void CRecordFile::EraseEntry(std::size_t position) {
  const plat::UInt64 key = KeyAt(position);
  blockBytes -= image.entries[position].length;
  if (lookupValid) lookup.erase(key);
  changedKeys.push_back(key);
  image.entries.erase(position);
  Changed();
}

void CRecordFile::InsertByOffset(const RecordIndex& entry) {
  auto& entries = image.entries;
  const auto at = std::upper_bound(entries.begin(), entries.end(), entry.offset,
                                   [](SInt32 offset, const RecordIndex& e) { return offset < e.offset; });
  entries.insert(std::size_t(at - entries.begin()), entry);
  blockBytes += entry.length;
  NoteEntry(entry);
}

bool CRecordFile::LogMode() const {
  // A file that has a log keeps it until it is folded, however small its
  // index becomes meanwhile.
  return !compacting && (log.active || SInt64(image.indexLength) >= SInt64(logFrom));
}

// ---- the index ----

RecordStatus CRecordFile::LoadIndex() {
  if (indexLoaded || fd < 0) return {};
  if (imageCommitted && log.active && loadedLength >= 0) {
    bool unchanged = false;
    VQ_RETURN_IF_FAILED(NothingNew(&unchanged));
    if (unchanged) {
      indexLoaded = true;
      if (held == LockKind::shared) heldLength = loadedLength;
      // Nobody committed since this program let go, so the length it knew
      // then still holds for every block it can place: bytes another
      // writer added past it uncommitted are nobody's.
      if (held != LockKind::none) knownEnd = endAtRelease;
      return {};
    }
  }
  // Something may have changed: blocks read before may since have been
  // freed and written over.
  recentBlocks.clear();
  loadedLength = -1;
  SInt64 end = 0;
  VQ_RETURN_IF_FAILED(RangeEnd(&end));
  const SInt64 rangeLength = end - baseOffset;
  if (imageCommitted && log.active && log.start + SInt64(recfile::kLogHeaderSize) <= rangeLength) {
    // Only the log can have grown, unless a checkpoint retired it: the
    // header tells, without reading the index.
    unsigned char header[recfile::kLogHeaderSize];
    recfile::LogHeader h;
    VQ_RETURN_IF_FAILED(ReadAt(header, sizeof header, SInt64(baseOffset) + log.start));
    if (recfile::DecodeLogHeader(header, &h) && h.epoch == log.epoch && h.generation == log.generation &&
        h.base == UInt32(baseOffset)) {
      bool stale = false;
      VQ_RETURN_IF_FAILED(ReplayLog(rangeLength, &stale));
      if (!stale) {
        indexLoaded = true;
        loadedLength = rangeLength;
        if (held == LockKind::shared) heldLength = rangeLength;
        return {};
      }
    }
  }
  RecordStatus st;
  // A log record that does not fit, or whose blocks never reached the disk,
  // ends the log: load once more, stopping before it.
  for (int tries = 0; st.Ok() && !indexLoaded; ++tries) {
    if (tries == 64) st = RecordStatus::Message(kErrIndexDamaged);
    imageCommitted = false;
    log = {};
    if (st.Ok()) st = LoadFromDisk(end);
  }
  replayLimit = 0;
  if (st.Failed()) {
    imageCommitted = false;
    imageIsCheckpoint = false;
    log = {};
    return st;
  }
  loadedLength = rangeLength;
  return {};
}

RecordStatus CRecordFile::NothingNew(bool* unchanged) {
  // Every commit either appends the next record to the log in force or
  // retires that log, so one read of the log's header and of the first
  // bytes behind its last known record says whether anything changed, with
  // neither the index nor even the file's length asked for. The length last
  // seen still bounds every block this program knows of: a writer only
  // cuts a file down to the end of its blocks and its log, plus the slack.
  *unchanged = false;
  constexpr SInt64 kSequenceEnd = 8;  // a record's length and sequence number
  const SInt64 logEnd = std::min<SInt64>(log.start + log.capacity, loadedLength);
  const bool roomForMore = log.next + SInt64(recfile::kLogRecordOverhead) <= logEnd;
  const SInt64 together = log.next + kSequenceEnd - log.start;
  unsigned char near[4096];
  unsigned char tail[kSequenceEnd];
  const unsigned char* header = near;
  // A read that fails (the file cut shorter, say) leaves it to the full load.
  if (roomForMore && together <= SInt64(sizeof near)) {
    if (ReadAt(near, std::size_t(together), SInt64(baseOffset) + log.start).Failed()) return {};
    std::memcpy(tail, near + (together - kSequenceEnd), sizeof tail);
  } else {
    if (ReadAt(near, recfile::kLogHeaderSize, SInt64(baseOffset) + log.start).Failed()) return {};
    if (roomForMore && ReadAt(tail, sizeof tail, SInt64(baseOffset) + log.next).Failed()) return {};
  }
  recfile::LogHeader h;
  if (!recfile::DecodeLogHeader(header, &h) || h.epoch != log.epoch || h.generation != log.generation ||
      h.base != UInt32(baseOffset))
    return {};
  // A record numbered next may be new, or a torn one: the whole replay decides.
  if (roomForMore && recfile::GetU32(tail + 4) == log.sequence + 1) return {};
  *unchanged = true;
  return {};
}

RecordStatus CRecordFile::LoadFromDisk(SInt64 end) {
  const SInt64 base = baseOffset;

  // A journal at the end is a writer's commit that was cut short: the index
  // area may be torn, and the journal holds what it was becoming.
  std::optional<recfile::IndexJournal> journal;
  VQ_RETURN_IF_FAILED(recfile::ReadJournal(fd, end, base + SInt64(kIndexHeaderSize), UInt32(baseOffset), &journal));

  std::vector<unsigned char> raw;
  RecordStatus st = RecordStatus::Message(kErrIndexDamaged);
  if (journal) st = ParseIndex(&*journal, journal->start - base, &raw);
  if (st.Message() == kErrIndexDamaged) {
    // A journal that would give a damaged index is not one of ours.
    journal.reset();
    st = ParseIndex(nullptr, end - base, &raw);
  }
  if (st.Failed()) return st;

  if (journal) {
    if (held == LockKind::exclusive && writable) {
      VQ_RETURN_IF_FAILED(RetireLogOnDisk(journal->start - base));
      for (const auto& piece : journal->pieces)
        VQ_RETURN_IF_FAILED(WriteAt(journal->body.data() + piece.at, piece.span.length,
                                    base + SInt64(piece.span.offset)));
      VQ_RETURN_IF_FAILED(Flush());
      VQ_RETURN_IF_FAILED(recfile::SpendJournal(fd, end));
      VQ_RETURN_IF_FAILED(Flush());
    } else {
      // Readers use the journal's index as it stands; the next writer
      // applies it to the file.
      journalPending = true;
    }
  }
  imageCommitted = true;
  VQ_RETURN_IF_FAILED(FindLog(end - base));
  if (!imageCommitted) return {};  // loaded again by the caller
  indexLoaded = true;
  if (held == LockKind::shared) heldLength = end - base;
  pinned.clear();
  blocksPending = false;
  return {};
}

RecordStatus CRecordFile::FindLog(SInt64 rangeLength) {
  log = {};
  const SInt64 lastEnd = image.entries.empty() ? 0 : image.entries.back().End();
  const SInt64 start = recfile::LogStartFor(image.indexLength, lastEnd);
  if (start + SInt64(recfile::kLogHeaderSize) > rangeLength) return {};
  unsigned char header[recfile::kLogHeaderSize];
  VQ_RETURN_IF_FAILED(ReadAt(header, sizeof header, SInt64(baseOffset) + start));
  recfile::LogHeader h;
  if (!recfile::DecodeLogHeader(header, &h) || h.base != UInt32(baseOffset)) return {};
  lastGeneration = std::max(lastGeneration, h.generation);
  // The log follows this very index area, or it is an old one.
  if (h.epoch != recfile::Crc32(0, committed.data(), committed.size())) return {};
  log.active = true;
  log.start = start;
  log.capacity = UInt32(std::min<SInt64>(h.capacity, rangeLength - start));
  log.epoch = h.epoch;
  log.generation = h.generation;
  log.next = start + SInt64(recfile::kLogHeaderSize);
  log.sequence = 0;
  log.chain = recfile::Crc32(0, header, sizeof header);
  bool stale = false;
  VQ_RETURN_IF_FAILED(ReplayLog(rangeLength, &stale));
  if (stale) imageCommitted = false;
  return {};
}

RecordStatus CRecordFile::ReplayLog(SInt64 rangeLength, bool* stale) {
  *stale = false;
  const SInt64 logEnd = std::min<SInt64>(log.start + log.capacity, rangeLength);
  std::vector<unsigned char> chunk;
  recfile::LogChange change, last;
  bool applied = false;
  UInt32 lastSequence = 0;
  while (log.next + SInt64(recfile::kLogRecordOverhead) <= logEnd) {
    if (replayLimit && log.sequence + 1 >= replayLimit) break;
    // Most of the time nothing is new: one small read says so.
    const std::size_t want = std::size_t(std::min<SInt64>(logEnd - log.next, 512));
    chunk.resize(want);
    VQ_RETURN_IF_FAILED(ReadAt(chunk.data(), want, SInt64(baseOffset) + log.next));
    const std::size_t claimed = recfile::ClaimedLogRecordSize(chunk.data());
    if (claimed > want) {
      if (SInt64(claimed) > logEnd - log.next) break;
      chunk.resize(claimed);
      VQ_RETURN_IF_FAILED(ReadAt(chunk.data(), claimed, SInt64(baseOffset) + log.next));
    }
    std::size_t at = 0;
    bool more = true;
    while (more) {
      if (replayLimit && log.sequence + 1 >= replayLimit) break;
      UInt32 crc = 0;
      const std::size_t used =
          recfile::DecodeLogRecord(chunk.data() + at, chunk.size() - at, log.sequence + 1, log.chain, &change, &crc);
      if (used == 0) {
        more = false;
        break;
      }
      if (!ApplyLogChange(change)) {
        replayLimit = log.sequence + 1;
        *stale = true;
        return {};
      }
      ++log.sequence;
      log.chain = crc;
      log.next += SInt64(used);
      at += used;
      applied = true;
      lastSequence = log.sequence;
      std::swap(last, change);
    }
    if (at == 0) break;
  }
  if (applied && !image.entries.empty() && image.entries.back().End() > rangeLength) {
    replayLimit = lastSequence;
    *stale = true;
    return {};
  }
  if (applied) {
    // The blocks of the newest record were written with it and flushed
    // together: after a power loss they may not have reached the disk, and
    // then neither has the change.
    std::vector<unsigned char> block;
    for (const recfile::BlockNote& b : last.blocks) {
      block.resize(std::size_t(b.length));
      if (b.offset < 0 || b.length < 0 || SInt64(b.offset) + b.length > rangeLength ||
          ReadAt(block.data(), block.size(), SInt64(baseOffset) + b.offset).Failed() ||
          recfile::Crc32(0, block.data(), block.size()) != b.crc) {
        replayLimit = lastSequence;
        *stale = true;
        return {};
      }
    }
    imageIsCheckpoint = false;
  }
  return {};
}

bool CRecordFile::ApplyLogChange(const recfile::LogChange& change) {
  ForgetGaps();
  for (const auto& k : change.removed) {
    const SInt32 at = FindRecordsIndex(k.type, k.id);
    if (at >= 0) EraseEntry(std::size_t(at));
  }
  for (const RecordIndex& e : change.entries) {
    const SInt32 at = FindRecordsIndex(e.recordType, e.recordID);
    if (at >= 0) EraseEntry(std::size_t(at));
    InsertByOffset(e);
  }
  changedKeys.clear();
  image.version = change.version;
  image.indexLength = change.indexLength;
  // Whatever the record says, the index must still be one this layer reads.
  const auto& entries = image.entries;
  if (change.count != entries.size()) return false;
  if (SInt64(image.indexLength) < SInt64(kIndexHeaderSize) + SInt64(kIndexEntrySize) * SInt64(entries.size()))
    return false;
  if (image.version < kOldestRecordFileVersion || image.version > kRecordFileVersion) return false;
  if (!entries.empty() && entries.front().offset < SInt64(image.indexLength)) return false;
  const SInt64 logEnd = log.start + log.capacity;
  for (const RecordIndex& e : change.entries) {
    const SInt32 at = FindRecordsIndex(e.recordType, e.recordID);
    // Against the file's length only the end result counts: a block an
    // older record placed may since have moved and the file been shortened.
    if (at < 0 || e.offset < 0 || e.length < 0 || e.End() > kMaxOffset) return false;
    if (e.length > 0 && e.offset < logEnd && log.start < e.End()) return false;
    if (at > 0 && entries[std::size_t(at) - 1].End() > e.offset) return false;
    if (std::size_t(at) + 1 < entries.size() && e.End() > entries[std::size_t(at) + 1].offset) return false;
  }
  imageCommitted = true;
  return true;
}

RecordStatus CRecordFile::ParseIndex(const recfile::IndexJournal* journal, SInt64 fileLength,
                                     std::vector<unsigned char>* raw) {
  const auto damaged = RecordStatus::Message(kErrIndexDamaged);
  if (fileLength < SInt64(kIndexHeaderSize)) return damaged;
  unsigned char header[kIndexHeaderSize];
  VQ_RETURN_IF_FAILED(ReadAt(header, sizeof header, baseOffset));
  if (journal) journal->ApplyTo(header, 0, sizeof header);
  const UInt32 version = recfile::GetU32(header);
  const UInt32 indexLength = recfile::GetU32(header + 4);
  const SInt32 count = recfile::GetI32(header + 8);
  if (version < kOldestRecordFileVersion || version > kRecordFileVersion) return damaged;
  if (count < 0) return damaged;
  const SInt64 usedEnd = SInt64(kIndexHeaderSize) + SInt64(kIndexEntrySize) * count;
  if (SInt64(indexLength) < usedEnd || SInt64(indexLength) > fileLength) return damaged;
  // A journal writes only the index area; one that names other bytes, even
  // with a sound checksum, is not ours and would damage records or grow the
  // file without bound.
  if (journal)
    for (const auto& piece : journal->pieces)
      if (SInt64(piece.span.offset) + piece.span.length > SInt64(indexLength)) return damaged;

  // Only now is the size known to lie within the file.
  raw->resize(std::size_t(usedEnd));
  std::memcpy(raw->data(), header, sizeof header);
  if (count > 0)
    VQ_RETURN_IF_FAILED(ReadAt(raw->data() + kIndexHeaderSize, std::size_t(usedEnd) - kIndexHeaderSize,
                               SInt64(baseOffset) + SInt64(kIndexHeaderSize)));
  if (journal) journal->ApplyTo(raw->data(), 0, raw->size());

  if (imageIsCheckpoint && *raw == committed) {
    // The same bytes as last time: the image, its checks and its look-up
    // hold, as long as the file still reaches its last block.
    if (!image.entries.empty() && image.entries.back().End() > fileLength) return damaged;
    return {};
  }

  IndexImage parsed;
  parsed.version = version;
  parsed.indexLength = indexLength;
  SInt64 previousEnd = indexLength;
  for (SInt32 i = 0; i < count; ++i) {
    const RecordIndex e = LoadIndexEntry(raw->data() + kIndexHeaderSize + kIndexEntrySize * std::size_t(i));
    if (e.offset < 0 || e.length < 0) return damaged;
    if (e.offset < previousEnd || e.End() > fileLength) return damaged;  // overlap, disorder or past the end
    previousEnd = e.End();
    parsed.entries.push_back(e);
  }
  image = std::move(parsed);
  ForgetGaps();
  committed = *raw;
  imageCommitted = true;
  imageIsCheckpoint = true;
  lookupValid = false;
  blockBytes = 0;
  for (const RecordIndex& e : image.entries) blockBytes += e.length;
  return {};
}

std::vector<unsigned char> CRecordFile::IndexBytes() const {
  std::vector<unsigned char> out(kIndexHeaderSize + kIndexEntrySize * image.entries.size());
  recfile::PutU32(out.data(), image.version);
  recfile::PutU32(out.data() + 4, image.indexLength);
  recfile::PutI32(out.data() + 8, SInt32(image.entries.size()));
  unsigned char* p = out.data() + kIndexHeaderSize;
  image.entries.ForEach([&p](const RecordIndex& e) {
    StoreIndexEntry(p, e);
    p += kIndexEntrySize;
  });
  return out;
}

RecordStatus CRecordFile::WriteIndex() {
  if (!indexLoaded) return {};
  if (batching && held == LockKind::exclusive) {
    // One commit for the whole batch, when it ends.
    batchPending = true;
    return {};
  }
  image.version = kRecordFileVersion;
  if (LogMode()) {
    bool appended = false;
    VQ_RETURN_IF_FAILED(AppendLog(&appended));
    if (appended) return {};
  }
  return Checkpoint(LogMode());
}

RecordStatus CRecordFile::AppendLog(bool* appended) {
  *appended = false;
  if (!log.active || SInt64(image.indexLength) > log.start) return {};
  const auto& entries = image.entries;
  recfile::LogChange change;
  change.version = image.version;
  change.indexLength = image.indexLength;
  change.count = UInt32(entries.size());
  std::sort(changedKeys.begin(), changedKeys.end());
  changedKeys.erase(std::unique(changedKeys.begin(), changedKeys.end()), changedKeys.end());
  for (const plat::UInt64 key : changedKeys) {
    const OSType type = OSType(key >> 32);
    const SInt32 id = SInt32(UInt32(key));
    const SInt32 at = FindRecordsIndex(type, id);
    if (at >= 0 && entries[std::size_t(at)].offset >= 0)
      change.entries.push_back(entries[std::size_t(at)]);
    else
      change.removed.push_back({type, id});
  }
  // Only the blocks the entries now point at. A block that a later change
  // of the same commit replaced is free once this commit stands, and the
  // next change may write over it before its own record follows this one:
  // were it listed, a power loss then would make this record's blocks fail
  // their checksums, drop the record, and leave its changes' old places,
  // since reused, in force.
  std::unordered_set<plat::UInt64> live;
  live.reserve(change.entries.size());
  for (const RecordIndex& e : change.entries) live.insert(plat::UInt64(UInt32(e.offset)) << 32 | UInt32(e.length));
  change.blocks.reserve(newBlocks.size());
  for (const recfile::BlockNote& b : newBlocks)
    if (live.count(plat::UInt64(UInt32(b.offset)) << 32 | UInt32(b.length))) change.blocks.push_back(b);
  UInt32 crc = 0;
  const std::vector<unsigned char> record = recfile::EncodeLogRecord(change, log.sequence + 1, log.chain, &crc);
  if (log.next + SInt64(record.size()) > log.start + SInt64(log.capacity)) return {};  // full: a checkpoint
  // The blocks are written, not yet flushed: the record carries their
  // checksums, so one flush makes both last, and a reader after a power
  // loss that kept the record but not a block drops the record.
  if (gCommitHook) gCommitHook(fd, CommitStep::blocksFlushed);
  VQ_RETURN_IF_FAILED(WriteAt(record.data(), record.size(), SInt64(baseOffset) + log.next));
  VQ_RETURN_IF_FAILED(Flush());
  if (gCommitHook) gCommitHook(fd, CommitStep::journalWritten);
  log.next += SInt64(record.size());
  ++log.sequence;
  log.chain = crc;
  changedKeys.clear();
  newBlocks.clear();
  pinned.clear();
  GapsCommitted();
  blocksPending = false;
  imageCommitted = true;
  wroteLog = true;
  // Writes past the length last loaded made it unknown (WriteAt); the next
  // lock compares with the length as this commit left it, where that is
  // known without asking the system.
  if (loadedLength < 0) loadedLength = rangeLength >= 0 ? rangeLength : knownEnd >= 0 ? knownEnd - baseOffset : -1;
  *appended = true;
  return {};
}

RecordStatus CRecordFile::ReserveLog() {
  // The log a writer leaves when it closes the file is a marker in the slack
  // with little room. Before this writer's first change it is replaced by one
  // with the full room: the commits to come, a save of many records among
  // them, are then appended rather than each folded into the index area.
  // With no record in it, nothing is lost by replacing it, and no block lies
  // behind it yet; readers find the new generation and read afresh.
  if (!LogMode() || !log.active || log.sequence != 0 || !imageCommitted || rangeLength >= 0) return {};
  if (log.capacity >= recfile::LogCapacityFor(image.indexLength)) return {};
  VQ_RETURN_IF_FAILED(StartLog(true));
  // The room is cut again when the file is closed.
  grewAhead = true;
  return {};
}

RecordStatus CRecordFile::RetireLog() {
  if (!log.active) return {};
  // Readers that kept the log's place find it gone and read the index area.
  // Should the index area since reach over it, the marker lies in spare
  // slots or is about to be written over: zeroing it is harmless either way.
  const unsigned char zeros[8] = {};
  VQ_RETURN_IF_FAILED(WriteAt(zeros, sizeof zeros, SInt64(baseOffset) + log.start));
  log = {};
  return {};
}

RecordStatus CRecordFile::RetireLogOnDisk(SInt64 rangeLength) {
  // Before a crashed checkpoint's journal is applied, the index area is
  // still the one the old log follows, or that log was retired already.
  unsigned char header[kIndexHeaderSize];
  VQ_RETURN_IF_FAILED(ReadAt(header, sizeof header, baseOffset));
  const SInt64 indexLength = recfile::GetU32(header + 4);
  const SInt64 count = recfile::GetI32(header + 8);
  SInt64 lastEnd = 0;
  if (count > 0) {
    const SInt64 at = SInt64(kIndexHeaderSize) + SInt64(kIndexEntrySize) * (count - 1);
    if (at + SInt64(kIndexEntrySize) > rangeLength) return {};
    unsigned char entry[kIndexEntrySize];
    VQ_RETURN_IF_FAILED(ReadAt(entry, sizeof entry, SInt64(baseOffset) + at));
    lastEnd = LoadIndexEntry(entry).End();
  }
  const SInt64 start = recfile::LogStartFor(indexLength, lastEnd);
  if (start < SInt64(kIndexHeaderSize) || start + SInt64(recfile::kLogHeaderSize) > rangeLength) return {};
  unsigned char logHeader[recfile::kLogHeaderSize];
  recfile::LogHeader h;
  VQ_RETURN_IF_FAILED(ReadAt(logHeader, sizeof logHeader, SInt64(baseOffset) + start));
  if (!recfile::DecodeLogHeader(logHeader, &h)) return {};
  const unsigned char zeros[8] = {};
  return WriteAt(zeros, sizeof zeros, SInt64(baseOffset) + start);
}

RecordStatus CRecordFile::StartLog(bool reserve) {
  const SInt64 lastEnd = image.entries.empty() ? 0 : image.entries.back().End();
  const SInt64 start = recfile::LogStartFor(image.indexLength, lastEnd);
  UInt32 capacity = recfile::LogCapacityFor(image.indexLength);
  if (start + SInt64(capacity) > kMaxOffset) return {};
  SInt32 fileLength = 0;
  VQ_RETURN_IF_FAILED(GetFileLen(&fileLength));
  if (!reserve) {
    // Only a marker in the free bytes the file already has, so that readers
    // learn of the next change without reading the index; the next writer
    // reserves the room.
    if (fileLength - start < SInt64(recfile::kLogHeaderSize)) return {};
    capacity = UInt32(std::min<SInt64>(capacity, fileLength - start));
  } else if (fileLength < start + SInt64(capacity)) {
    // Written out, not left a hole: a commit then overwrites bytes the file
    // system has placed already, and its flush has no bookkeeping to do.
    VQ_RETURN_IF_FAILED(WriteZeros(std::max<SInt64>(fileLength, start), start + SInt64(capacity)));
    if (rangeLength >= 0) VQ_RETURN_IF_FAILED(SetFileLen(SInt32(start + SInt64(capacity))));
  }
  recfile::LogHeader h;
  h.base = UInt32(baseOffset);
  h.epoch = recfile::Crc32(0, committed.data(), committed.size());
  h.generation = ++lastGeneration;
  h.capacity = capacity;
  unsigned char header[recfile::kLogHeaderSize];
  recfile::EncodeLogHeader(header, h);
  VQ_RETURN_IF_FAILED(WriteAt(header, sizeof header, SInt64(baseOffset) + start));
  log.active = true;
  log.start = start;
  log.capacity = capacity;
  log.epoch = h.epoch;
  log.generation = h.generation;
  log.next = start + SInt64(sizeof header);
  log.sequence = 0;
  log.chain = recfile::Crc32(0, header, sizeof header);
  return {};
}

SInt64 CRecordFile::JournalFreeFrom() const {
  SInt64 freeFrom = std::max<SInt64>(image.indexLength, SInt64(committed.size()));
  if (!image.entries.empty()) freeFrom = std::max(freeFrom, image.entries.back().End());
  for (const auto& [start, end] : pinned) freeFrom = std::max(freeFrom, end);
  // The log stays in force until the index area holds what it says.
  if (log.active) freeFrom = std::max(freeFrom, log.start + SInt64(log.capacity));
  return freeFrom;
}

RecordStatus CRecordFile::CommitShortfall(SInt64* lacking) {
  *lacking = 0;
  if (held != LockKind::exclusive || !indexLoaded || !batchPending || LogMode()) return {};
  image.version = kRecordFileVersion;
  const std::vector<unsigned char> bytes = IndexBytes();
  const std::vector<recfile::IndexSpan> spans = recfile::ChangedSpans(committed, bytes);
  if (spans.empty()) return {};
  SInt32 length = 0;
  VQ_RETURN_IF_FAILED(GetFileLen(&length));
  // The range first grows to hold the index area, then the journal behind.
  const SInt64 end = std::max<SInt64>(length, image.indexLength);
  const SInt64 room = end - JournalFreeFrom();
  *lacking = (end - length) + std::max<SInt64>(0, SInt64(recfile::JournalSize(spans)) - room);
  return {};
}

RecordStatus CRecordFile::Checkpoint(bool startLog) {
  image.version = kRecordFileVersion;
  std::vector<unsigned char> bytes = IndexBytes();
  const std::vector<recfile::IndexSpan> spans = recfile::ChangedSpans(committed, bytes);

  SInt64 end = 0;
  VQ_RETURN_IF_FAILED(RangeEnd(&end));
  if (end - baseOffset < SInt64(image.indexLength)) {
    VQ_RETURN_IF_FAILED(SetFileLen(SInt32(image.indexLength)));
    VQ_RETURN_IF_FAILED(RangeEnd(&end));
  }
  // The blocks first: the index that points at them must never reach the
  // disk before they do.
  if (blocksPending) {
    VQ_RETURN_IF_FAILED(Flush());
    blocksPending = false;
    if (gCommitHook) gCommitHook(fd, CommitStep::blocksFlushed);
  }
  if (!spans.empty()) {
    const std::vector<unsigned char> journal = recfile::EncodeJournal(bytes, spans, UInt32(baseOffset));
    // The journal ends the file. It goes into the free bytes at the end when
    // they hold it, so that the file's length, and with it the file system's
    // own bookkeeping, need not change on every commit.
    const SInt64 freeFrom = JournalFreeFrom();
    const bool inSlack = end - baseOffset - freeFrom >= SInt64(journal.size());
    const SInt64 at = inSlack ? end - SInt64(journal.size()) : end;
    if (!inSlack) {
      if (end - baseOffset + SInt64(journal.size()) > kMaxOffset) return RecordStatus::System(kDiskFullErr);
      VQ_RETURN_IF_FAILED(SetFileLen(SInt32(end - baseOffset + SInt64(journal.size()))));
    }
    VQ_RETURN_IF_FAILED(WriteAt(journal.data(), journal.size(), at));
    VQ_RETURN_IF_FAILED(Flush());
    // From here on the change survives a crash: the next open completes it.
    if (gCommitHook) gCommitHook(fd, CommitStep::journalWritten);
    // The log goes before the index area changes: readers that kept their
    // place in it must find it gone, even should this writer die now (the
    // next writer retires it then, from the index area still unchanged).
    if (log.active) {
      VQ_RETURN_IF_FAILED(RetireLog());
      VQ_RETURN_IF_FAILED(Flush());
    }
    for (const recfile::IndexSpan& s : spans)
      VQ_RETURN_IF_FAILED(WriteAt(bytes.data() + s.offset, s.length, SInt64(baseOffset) + s.offset));
    VQ_RETURN_IF_FAILED(Flush());
    if (gCommitHook) gCommitHook(fd, CommitStep::indexWritten);
    // A spent journal must never be found again, or a later recovery would
    // undo newer commits with it.
    if (inSlack)
      VQ_RETURN_IF_FAILED(recfile::SpendJournal(fd, at + SInt64(journal.size())));
    else
      VQ_RETURN_IF_FAILED(SetFileLen(SInt32(end - baseOffset)));
  }
  committed = std::move(bytes);
  imageCommitted = true;
  imageIsCheckpoint = true;
  loadedLength = -1;
  pinned.clear();
  GapsCommitted();
  changedKeys.clear();
  newBlocks.clear();
  const bool hadLog = log.active;
  VQ_RETURN_IF_FAILED(RetireLog());  // when no index byte changed
  if (startLog) VQ_RETURN_IF_FAILED(StartLog(true));
  if (hadLog || startLog) VQ_RETURN_IF_FAILED(Flush());
  return {};
}

RecordStatus CRecordFile::SetFileVersion(SInt32 version) {
  VQ_SCOPED(LockKind::exclusive, {
    // The version is written in place: a log kept beside the index area
    // is folded into it first, as the log follows the area's exact bytes.
    VQ_RETURN_IF_FAILED(LoadIndex());
    if (log.active) VQ_RETURN_IF_FAILED(Checkpoint(false));
    unsigned char bytes[4];
    recfile::PutI32(bytes, version);
    VQ_RETURN_IF_FAILED(WriteAt(bytes, sizeof bytes, baseOffset));
    VQ_RETURN_IF_FAILED(Flush());
    if (indexLoaded) image.version = UInt32(version);
    if (committed.size() >= sizeof bytes) std::memcpy(committed.data(), bytes, sizeof bytes);
    return {};
  });
}

RecordStatus CRecordFile::GetFileVersion(SInt32* version) {
  if (indexLoaded) {
    *version = SInt32(image.version);
    return {};
  }
  VQ_SCOPED(LockKind::shared, {
    unsigned char bytes[4];
    VQ_RETURN_IF_FAILED(ReadAt(bytes, sizeof bytes, baseOffset));
    *version = recfile::GetI32(bytes);
    return {};
  });
}

// ---- finding ----

SInt32 CRecordFile::FindRecordsIndex(OSType type, SInt32 id) {
  const auto& entries = image.entries;
  if (entries.size() < kLookupFrom) {
    for (std::size_t i = 0; i < entries.size(); ++i)
      if (entries[i].recordID == id && entries[i].recordType == type) return SInt32(i);
    return -1;
  }
  if (!lookupValid) {
    lookup.clear();
    lookup.reserve(entries.size());
    // Walking backwards leaves the first of any duplicate pair in the map.
    for (std::size_t i = entries.size(); i-- > 0;)
      lookup[KeyOf(entries[i].recordType, entries[i].recordID)] = entries[i].offset;
    lookupValid = true;
  }
  const auto found = lookup.find(KeyOf(type, id));
  if (found == lookup.end()) return -1;
  auto matches = [&](std::size_t i) { return entries[i].recordID == id && entries[i].recordType == type; };
  // The map keeps offsets, which moving entries about leaves alone; the
  // entries are in offset order but for one still being placed at the end.
  std::size_t sorted = entries.size();
  while (sorted > 0 && entries[sorted - 1].offset < 0) --sorted;
  if (found->second >= 0)
    for (std::size_t at = entries.LowerBoundOffset(found->second, sorted); at < sorted && entries[at].offset == found->second;
         ++at)
      if (matches(at)) return SInt32(at);
  for (std::size_t i = entries.size(); i-- > 0;)
    if (matches(i)) return SInt32(i);
  return -1;
}

RecordStatus CRecordFile::HasRecord(OSType type, SInt32 id, bool* has) {
  VQ_SCOPED(LockKind::shared, {
    VQ_RETURN_IF_FAILED(LoadIndex());
    *has = FindRecordsIndex(type, id) >= 0;
    return {};
  });
}

RecordStatus CRecordFile::FindRecord(OSType type, SInt32 id, SInt32* offset, SInt32* length) {
  *offset = *length = -1;
  VQ_SCOPED(LockKind::shared, {
    VQ_RETURN_IF_FAILED(LoadIndex());
    const SInt32 at = FindRecordsIndex(type, id);
    if (at >= 0) {
      *offset = image.entries[std::size_t(at)].offset;
      *length = image.entries[std::size_t(at)].length;
    }
    return {};
  });
}

RecordStatus CRecordFile::FindIndRecord(OSType type, SInt32 n, SInt32* offset, SInt32* length,
                                        SInt32* id) {
  *offset = *length = -1;
  *id = 0;
  VQ_SCOPED(LockKind::shared, {
    VQ_RETURN_IF_FAILED(LoadIndex());
    SInt32 seen = 0;
    for (const RecordIndex& e : image.entries) {
      if (e.recordType != type || ++seen != n) continue;
      *offset = e.offset;
      *length = e.length;
      *id = e.recordID;
      break;
    }
    return {};
  });
}

RecordStatus CRecordFile::CountRecords(OSType type, SInt32* count) {
  *count = 0;
  VQ_SCOPED(LockKind::shared, {
    VQ_RETURN_IF_FAILED(LoadIndex());
    *count = SInt32(std::count_if(image.entries.begin(), image.entries.end(),
                                  [type](const RecordIndex& e) { return e.recordType == type; }));
    return {};
  });
}

// ---- reading ----

RecordStatus CRecordFile::LoadRecord(ObjRecord* record, SInt32 offset, SInt32 length) {
  if (offset == -1) return RecordStatus::Message(kErrRecordMissing);
  if (offset < 0 || length < 1) return RecordStatus::Message(kErrBadRecordBlock);
  // Under a shared hold nobody changes the file, so its length is the one
  // seen when the index was loaded.
  const bool steady = held == LockKind::shared && heldLength >= 0;
  SInt64 end = SInt64(baseOffset) + heldLength;
  if (!steady) VQ_RETURN_IF_FAILED(RangeEnd(&end));
  // Never past the end of the file, whatever the caller was told.
  if (SInt64(offset) + length > end - baseOffset) return RecordStatus::Message(kErrBadRecordBlock);
  ForgetRecord(record);
  plat::Handle h = plat::NewHandle(length);
  if (!h) return RecordStatus::System(plat::memFullErr);
  if (steady && aheadAt >= 0 && offset >= aheadAt && SInt64(offset) + length <= aheadAt + SInt64(aheadLength)) {
    std::memcpy(*h, ahead.get() + (offset - aheadAt), std::size_t(length));
    record->data = h;
    return {};
  }
  if (const unsigned char* kept = recentBlocks.Find(offset, std::size_t(length))) {
    std::memcpy(*h, kept, std::size_t(length));
    record->data = h;
    return {};
  }
  const RecordStatus st = ReadAt(*h, std::size_t(length), SInt64(baseOffset) + offset);
  if (st.Failed()) {
    plat::DisposeHandle(h);
    // Someone cut the file behind the lock's back.
    return st.OSError() == plat::eofErr ? RecordStatus::Message(kErrBadRecordBlock) : st;
  }
  recentBlocks.Keep(offset, reinterpret_cast<const unsigned char*>(*h), std::size_t(length));
  record->data = h;
  return {};
}

RecordStatus CRecordFile::LoadRecords(const std::vector<RecordIndex>& entries,
                                      const std::function<RecordStatus(ObjRecord*)>& each) {
  // Bounds on the memory a batch takes and on the bytes read between two
  // blocks so that they share one read.
  constexpr SInt64 kBatchBytes = 4 << 20;
  constexpr SInt64 kJoinGap = 64 << 10;
  constexpr SInt64 kMostRead = 8 << 20;
  std::vector<std::size_t> byOffset;
  std::vector<std::size_t> at(entries.size(), 0);  // where each block lies in the buffer
  std::vector<unsigned char> buffer;
  ObjRecord record;
  struct Forget {
    ObjRecord& r;
    ~Forget() { ForgetRecord(&r); }
  } forget{record};
  for (std::size_t first = 0; first < entries.size();) {
    SInt64 end = 0;
    VQ_RETURN_IF_FAILED(RangeEnd(&end));
    const SInt64 limit = end - baseOffset;
    // The batch: entries up to the memory bound, the sound ones read in
    // the order of their blocks.
    std::size_t last = first;
    SInt64 bytes = 0;
    byOffset.clear();
    while (last < entries.size() && (last == first || bytes + entries[last].length <= kBatchBytes)) {
      const RecordIndex& e = entries[last];
      if (e.offset >= 0 && e.length >= 1 && e.End() <= limit) {
        byOffset.push_back(last);
        bytes += e.length;
      }
      ++last;
    }
    std::sort(byOffset.begin(), byOffset.end(),
              [&](std::size_t a, std::size_t b) { return entries[a].offset < entries[b].offset; });
    buffer.clear();
    for (std::size_t i = 0; i < byOffset.size();) {
      const SInt64 from = entries[byOffset[i]].offset;
      SInt64 to = entries[byOffset[i]].End();
      std::size_t j = i + 1;
      while (j < byOffset.size()) {
        const RecordIndex& e = entries[byOffset[j]];
        const SInt64 joined = std::max(to, e.End());
        if (e.offset - to > kJoinGap || joined - from > kMostRead) break;
        to = joined;
        ++j;
      }
      const std::size_t base = buffer.size();
      buffer.resize(base + std::size_t(to - from));
      const RecordStatus st = ReadAt(buffer.data() + base, std::size_t(to - from), SInt64(baseOffset) + from);
      if (st.Failed()) return st.OSError() == plat::eofErr ? RecordStatus::Message(kErrBadRecordBlock) : st;
      for (; i < j; ++i) at[byOffset[i]] = base + std::size_t(entries[byOffset[i]].offset - from);
    }
    for (std::size_t n = first; n < last; ++n) {
      const RecordIndex& e = entries[n];
      if (e.offset == -1) return RecordStatus::Message(kErrRecordMissing);
      if (e.offset < 0 || e.length < 1 || e.End() > limit) return RecordStatus::Message(kErrBadRecordBlock);
      if (!record.data) {
        record.data = plat::NewHandle(e.length);
        if (!record.data) return RecordStatus::System(plat::memFullErr);
      } else {
        plat::SetHandleSize(record.data, e.length);
        if (plat::GetHandleSize(record.data) != e.length) return RecordStatus::System(plat::memFullErr);
      }
      std::memcpy(*record.data, buffer.data() + at[n], std::size_t(e.length));
      record.type = e.recordType;
      record.id = e.recordID;
      VQ_RETURN_IF_FAILED(each(&record));
    }
    first = last;
  }
  return {};
}

RecordStatus CRecordFile::GetRecordCopy(ObjRecord* record, OSType type, SInt32 id) {
  ForgetRecord(record);
  record->type = type;
  record->id = id;
  VQ_SCOPED(LockKind::shared, {
    VQ_RETURN_IF_FAILED(LoadIndex());
    const SInt32 at = FindRecordsIndex(type, id);
    if (at < 0) return {};
    const RecordIndex& e = image.entries[std::size_t(at)];
    return LoadRecord(record, e.offset, e.length);
  });
}

RecordStatus CRecordFile::GetIndRecordCopy(ObjRecord* record, OSType type, SInt32 n) {
  ForgetRecord(record);
  record->type = type;
  record->id = 0;
  VQ_SCOPED(LockKind::shared, {
    SInt32 offset = -1, length = -1, id = 0;
    VQ_RETURN_IF_FAILED(FindIndRecord(type, n, &offset, &length, &id));
    if (offset < 0) return RecordStatus::Message(kErrRecordMissing);
    record->id = id;
    return LoadRecord(record, offset, length);
  });
}

RecordStatus CRecordFile::NextRecordCopy(ObjRecord* record, OSType type, Cursor* cursor, bool* found) {
  *found = false;
  VQ_SCOPED(LockKind::shared, {
    VQ_RETURN_IF_FAILED(LoadIndex());
    const auto& entries = image.entries;
    for (std::size_t i = std::size_t(std::max(0, cursor->position)); i < entries.size(); ++i) {
      if (entries[i].recordType != type) continue;
      cursor->position = SInt32(i + 1);
      ForgetRecord(record);
      record->type = type;
      record->id = entries[i].recordID;
      *found = true;
      if (entries[i].length == 0) return {};
      const RecordIndex& e = entries[i];
      if (held == LockKind::shared && heldLength >= 0 && e.offset >= 0 &&
          (aheadAt < 0 || e.offset < aheadAt || e.End() > aheadAt + SInt64(aheadLength))) {
        // The blocks lie in the order of the entries: read on in large
        // pieces rather than one block at a time.
        constexpr SInt64 kReadAhead = 1 << 20;
        const SInt64 want = std::min(std::max<SInt64>(kReadAhead, e.length), heldLength - e.offset);
        if (want >= e.length) {
          if (std::size_t(want) > aheadCapacity) {
            ahead.reset(new unsigned char[std::size_t(want)]);
            aheadCapacity = std::size_t(want);
          }
          aheadLength = std::size_t(want);
          aheadAt = -1;
          if (ReadAt(ahead.get(), aheadLength, SInt64(baseOffset) + e.offset).Ok()) aheadAt = e.offset;
        }
      }
      return LoadRecord(record, e.offset, e.length);
    }
    cursor->position = SInt32(entries.size());
    return {};
  });
}

UInt32 CRecordFile::GetRecTimeStamp(const ObjRecord* record) {
  if (!record || !record->data) return kNoStamp;
  const plat::Size size = plat::GetHandleSize(record->data);
  const auto* p = reinterpret_cast<const unsigned char*>(*record->data);
  if (size < 4 || recfile::GetU32(p) < kFirstStampedVersion) return kNoStamp;
  if (size < plat::Size(kStampOffset + 4)) return kNoStamp;
  return recfile::GetU32(p + kStampOffset);
}

// ---- placing blocks ----

SInt64 CRecordFile::FirstFreeAt(SInt64 from, SInt64 limit, SInt64 size) const {
  // The committed index's used entries may not be written over either.
  SInt64 at = std::max<SInt64>(from, SInt64(committed.size()));
  // Nor the log's bytes, reserved behind the blocks of the last checkpoint.
  const Range logRange{log.active ? log.start : 0, log.active ? log.start + SInt64(log.capacity) : 0};
  auto clear = [&](const Range& r) {
    if (r.end > r.start && at < r.end && r.start < at + std::max<SInt64>(size, 1)) {
      at = r.end;
      return false;
    }
    return true;
  };
  for (bool moved = true; moved;) {
    moved = !clear(logRange);
    // The pinned ranges never overlap each other: the one before `at` and
    // the one after are all that can be in the way.
    auto next = pinned.upper_bound(at);
    if (next != pinned.begin()) moved |= !clear({std::prev(next)->first, std::prev(next)->second});
    next = pinned.upper_bound(at);
    if (next != pinned.end()) moved |= !clear({next->first, next->second});
  }
  return at + size <= limit ? at : -1;
}

void CRecordFile::Pin(const RecordIndex& entry) {
  if (entry.offset < 0 || entry.length <= 0) return;
  SInt64& end = pinned[entry.offset];
  end = std::max(end, entry.End());
}

void CRecordFile::Place(SInt32* position, SInt32 to, SInt64 offset, SInt32 size) {
  if (freeGapsValid) freeGaps.Take(offset, offset + size);
  RecordIndex& e = image.entries[std::size_t(*position)];
  blockBytes += SInt64(size) - e.length;
  e.offset = SInt32(offset);
  e.length = size;
  NoteEntry(e);
  MoveRecordTo(*position, to);
  *position = to;
}

void CRecordFile::MoveRecordTo(SInt32 from, SInt32 to) {
  auto& entries = image.entries;
  if (from == to) return;
  gapHint = std::min(gapHint, std::size_t(std::max(0, std::min(from, to))));
  entries.Move(std::size_t(from), std::size_t(to));
  Changed();
}

void CRecordFile::ForgetGaps() {
  gapHint = 0;
  fitRover = 0;
  maxGap = -1;
  freedOffsets.clear();
  freeGapsValid = false;
  freeGaps.clear();
  freedRuns.clear();
}

void CRecordFile::NoteFreed(SInt32 position) {
  // The bytes stay pinned until the commit; only then are they a gap.
  const auto& entries = image.entries;
  if (position < 0 || std::size_t(position) >= entries.size()) return;
  const RecordIndex& e = entries[std::size_t(position)];
  if (e.offset >= 0 && e.length > 0) {
    freedOffsets.push_back(e.offset);
    freedRuns.push_back({e.offset, e.End()});
  }
}

void CRecordFile::GapsCommitted() {
  // Old places the index area has since grown over are no gaps.
  if (freeGapsValid)
    for (const Range& r : freedRuns) freeGaps.Add(std::max<SInt64>(r.start, image.indexLength), r.end);
  freedRuns.clear();
  if (freeGapsValid && freedOffsets.size() > 1) {
    // The walk of small files learns of these gaps by walking, not by a
    // search for each.
    gapHint = 0;
    maxGap = -1;
    freedOffsets.clear();
    return;
  }
  const auto& entries = image.entries;
  std::size_t sorted = entries.size();
  while (sorted > 0 && entries[sorted - 1].offset < 0) --sorted;
  for (const SInt32 offset : freedOffsets) {
    const std::size_t at = entries.LowerBoundOffset(offset, sorted);
    gapHint = std::min(gapHint, at);
    if (maxGap < 0 || at >= sorted) continue;  // bytes at the end are no gap
    const SInt64 previousEnd = at > 0 ? std::max<SInt64>(image.indexLength, entries[at - 1].End()) : image.indexLength;
    maxGap = std::max(maxGap, entries[at].offset - previousEnd);
  }
  freedOffsets.clear();
}

void CRecordFile::RebuildGaps() {
  freeGaps.clear();
  SInt64 previousEnd = image.indexLength;
  image.entries.ForEach([&](const RecordIndex& e) {
    if (e.offset < 0) return;
    if (e.offset > previousEnd) freeGaps.Add(previousEnd, e.offset);
    previousEnd = std::max(previousEnd, e.End());
  });
  // Bytes that are not to be written, although no entry of the image holds
  // them: the committed index's entries, the log, and old places still pinned.
  freeGaps.Take(0, SInt64(committed.size()));
  if (log.active) freeGaps.Take(log.start, log.start + SInt64(log.capacity));
  for (const auto& [start, end] : pinned) freeGaps.Take(start, end);
  freeGapsValid = true;
}

bool CRecordFile::PlaceInGap(SInt32* position, SInt32 size, SInt64 lastEnd) {
  if (!freeGapsValid) RebuildGaps();
  auto& entries = image.entries;
  const SInt32 pos = *position;
  std::size_t sorted = entries.size();
  while (sorted > 0 && entries[sorted - 1].offset < 0) --sorted;
  for (int tries = 0; tries < 8; ++tries) {
    const recfile::FreeGaps::Run run = freeGaps.Find(size);
    if (run.start < 0) return false;
    // Runs behind the last block are the file's end, which may since have
    // been cut; and a run that no longer holds the block is dropped.
    const SInt64 at = run.end <= lastEnd ? FirstFreeAt(run.start, run.end, size) : -1;
    if (at < 0) {
      freeGaps.Take(run.start, run.end);
      continue;
    }
    // Behind every entry that starts at `at` or before it.
    const SInt32 j = SInt32(entries.LowerBoundOffset(SInt32(at + 1), sorted));
    Place(position, pos >= 0 && pos < j ? j - 1 : j, at, size);
    return true;
  }
  return false;
}

RecordStatus CRecordFile::FindNewBlockLocation(SInt32* position, SInt32 size) {
  auto& entries = image.entries;
  const SInt32 pos = *position;
  const SInt32 last = SInt32(entries.size()) - 1;
  const SInt64 indexEnd = image.indexLength;
  // The entry's own bytes become a gap (kept pinned until the commit).
  NoteFreed(pos);
  if (LogMode() && size > 0) {
    // A large file: the free runs are kept as the blocks come and go.
    SInt64 lastEnd = indexEnd;
    for (SInt32 j = last; j >= 0; --j) {
      const RecordIndex& e = entries[std::size_t(j)];
      if (j == pos || e.offset < 0) continue;
      lastEnd = std::max(lastEnd, e.End());
      break;
    }
    if (PlaceInGap(position, size, lastEnd)) return {};
    SInt32 fileLength = 0;
    VQ_RETURN_IF_FAILED(GetFileLen(&fileLength));
    const SInt64 at = FirstFreeAt(lastEnd, std::numeric_limits<SInt64>::max() / 2, size);
    if (fileLength - at > size) {
      Place(position, last, at, size);
      return {};
    }
    return ExtendFileForBlock(position, size);
  }
  // A small file is walked: first fit, from the first gap there may be, and
  // only when some gap may be large enough, as most blocks follow the one
  // before without a gap. A look goes over a window of entries at most, the
  // next look going on behind it, so that no change walks a long index.
  const SInt32 first = SInt32(std::min<std::size_t>(gapHint, entries.size()));
  const SInt32 from = fitRover > std::size_t(first) && fitRover <= std::size_t(std::max(last, 0)) ? SInt32(fitRover) : first;
  const SInt32 stop = SInt32(std::min<SInt64>(last, SInt64(from) + kFitWindow - 1));
  SInt64 previousEnd = from > 0 ? std::max(indexEnd, entries[std::size_t(from) - 1].End()) : indexEnd;
  if (size > 0 && (maxGap < 0 || size <= maxGap)) {
    SInt64 largest = 0;
    bool contiguous = from == first;
    for (SInt32 j = from; j <= stop; ++j) {
      const RecordIndex& e = entries[std::size_t(j)];
      if (j == pos || e.offset < 0) {
        contiguous = false;
        continue;
      }
      SInt64 gap = e.offset - previousEnd;
      if (gap > 0) contiguous = false;
      if (log.active && gap > 0)  // the log's bytes are no room for blocks
        gap -= std::max<SInt64>(0, std::min<SInt64>(e.offset, log.start + log.capacity) - std::max(previousEnd, log.start));
      if (contiguous) gapHint = std::size_t(j) + 1;
      largest = std::max(largest, gap);
      if (gap >= size) {
        const SInt64 at = FirstFreeAt(previousEnd, e.offset, size);
        if (at >= 0) {
          fitRover = std::size_t(j);
          Place(position, pos < j ? j - 1 : j, at, size);
          return {};
        }
      }
      previousEnd = std::max(previousEnd, e.End());
    }
    if (from == first && stop == last) {
      // No free run of `size` bytes is there now; gaps of old places still
      // pinned are counted again when their commit frees them.
      maxGap = std::min<SInt64>(largest, size - 1);
      fitRover = 0;
    } else {
      fitRover = stop < last ? std::size_t(stop) + 1 : 0;
    }
  }
  // Else behind the last block, wherever the look stopped.
  for (SInt32 j = last; j >= 0; --j) {
    const RecordIndex& e = entries[std::size_t(j)];
    if (j == pos || e.offset < 0) continue;
    previousEnd = std::max(previousEnd, e.End());
    break;
  }
  if (size == 0) {
    // An empty block occupies nothing; it goes last so the order holds.
    Place(position, last, previousEnd, 0);
    return {};
  }
  SInt32 fileLength = 0;
  VQ_RETURN_IF_FAILED(GetFileLen(&fileLength));
  const SInt64 at = FirstFreeAt(previousEnd, std::numeric_limits<SInt64>::max() / 2, size);
  if (fileLength - at > size) {
    Place(position, last, at, size);
    return {};
  }
  return ExtendFileForBlock(position, size);
}

RecordStatus CRecordFile::ExtendFileForBlock(SInt32* position, SInt32 size) {
  auto& entries = image.entries;
  SInt64 lastEnd = image.indexLength;
  for (SInt32 j = SInt32(entries.size()) - 1; j >= 0; --j) {
    const RecordIndex& e = entries[std::size_t(j)];
    if (j == *position || e.offset < 0) continue;
    lastEnd = std::max(lastEnd, e.End());
    break;
  }
  // Behind the last block, never over the entry's own old bytes: they stay
  // what the file's index points at until the next commit.
  const SInt64 at = FirstFreeAt(lastEnd, std::numeric_limits<SInt64>::max() / 2, size);
  const SInt64 wanted = at + size + fileSlack;
  if (wanted > kMaxOffset) return RecordStatus::System(kDiskFullErr);
  SInt32 fileLength = 0;
  VQ_RETURN_IF_FAILED(GetFileLen(&fileLength));
  if (fileLength < wanted) {
    if (LogMode() && rangeLength < 0) {
      // A large file grows a step at a time, its new bytes written out
      // rather than left a hole: the changes that land there then overwrite
      // bytes the file system has placed already, and their flush has no
      // bookkeeping of its own to commit. The room is cut when the writer
      // closes the file.
      VQ_RETURN_IF_FAILED(WriteZeros(fileLength, std::min(kMaxOffset, std::max(wanted, fileLength + kGrowthStep))));
      grewAhead = true;
    } else {
      VQ_RETURN_IF_FAILED(SetFileLen(SInt32(wanted)));
    }
  }
  Place(position, SInt32(entries.size()) - 1, at, size);
  return {};
}

RecordStatus CRecordFile::WriteZeros(SInt64 from, SInt64 to) {
  loadedLength = -1;
  std::vector<unsigned char> zeros(std::size_t(std::clamp<SInt64>(to - from, 0, 1 << 20)));
  for (SInt64 at = from; at < to;) {
    const std::size_t n = std::size_t(std::min<SInt64>(SInt64(zeros.size()), to - at));
    VQ_RETURN_IF_FAILED(WriteAt(zeros.data(), n, SInt64(baseOffset) + at));
    at += SInt64(n);
  }
  return {};
}

RecordStatus CRecordFile::WriteBlock(const RecordIndex& entry, const void* data) {
  if (entry.length <= 0) return {};
  if (batching && held == LockKind::exclusive) {
    // A save's many records go to the file together at its commit.
    const auto* bytes = static_cast<const unsigned char*>(data);
    deferred.push_back({SInt64(baseOffset) + entry.offset, deferredBytes.size(), std::size_t(entry.length)});
    deferredBytes.insert(deferredBytes.end(), bytes, bytes + entry.length);
    NoteWritten(deferred.back().offset, deferred.back().length, true);
    if (deferredBytes.size() >= kDeferredBytesLimit) VQ_RETURN_IF_FAILED(WriteDeferred());
  } else {
    VQ_RETURN_IF_FAILED(WriteAt(data, std::size_t(entry.length), SInt64(baseOffset) + entry.offset));
  }
  blocksPending = true;
  newBlocks.push_back({entry.offset, entry.length,
                       recfile::Crc32(0, static_cast<const unsigned char*>(data), std::size_t(entry.length))});
  return {};
}

RecordStatus CRecordFile::ShiftAndWriteBlock(SInt32* position) {
  const RecordIndex old = image.entries[std::size_t(*position)];
  std::vector<unsigned char> buffer;
  if (old.length > 0) {
    buffer.resize(std::size_t(old.length));
    VQ_RETURN_IF_FAILED(ReadAt(buffer.data(), buffer.size(), SInt64(baseOffset) + old.offset));
  }
  Pin(old);
  VQ_RETURN_IF_FAILED(FindNewBlockLocation(position, old.length));
  return WriteBlock(image.entries[std::size_t(*position)], buffer.data());
}

RecordStatus CRecordFile::GrowIndex(SInt64 length) {
  image.indexLength = UInt32(length);
  ForgetGaps();
  Changed();
  // Blocks in the way of the longer index move behind it first.
  while (!image.entries.empty() && image.entries.front().offset < length) {
    SInt32 first = 0;
    VQ_RETURN_IF_FAILED(ShiftAndWriteBlock(&first));
  }
  return {};
}

RecordStatus CRecordFile::ResizeRecord(SInt32* position, SInt32 newLength) {
  Pin(image.entries[std::size_t(*position)]);
  VQ_RETURN_IF_FAILED(FindNewBlockLocation(position, newLength));
  // The old bytes are a gap once the new index is written.
  compactionDue = true;
  return {};
}

// ---- changing records ----

RecordStatus CRecordFile::AddRecord(ObjRecord* record) {
  const plat::Size size = record->data ? plat::GetHandleSize(record->data) : 0;
  if (size <= 0) return {};
  if (size > kMaxOffset) return RecordStatus::System(plat::paramErr);
  VQ_SCOPED(LockKind::exclusive, {
    VQ_RETURN_IF_FAILED(LoadIndex());
    VQ_RETURN_IF_FAILED(ReserveLog());
    if (FindRecordsIndex(record->type, record->id) >= 0) return RecordStatus::Message(kErrRecordExists);
    auto& entries = image.entries;
    const SInt64 needed = IndexLengthFor(SInt64(entries.size()) + 1, 0);
    if (SInt64(image.indexLength) < needed) {
      const SInt64 grown = std::max(needed, SInt64(image.indexLength) + SInt64(kIndexEntrySize) * indexGrowth);
      if (grown > kMaxOffset) return RecordStatus::System(kDiskFullErr);
      VQ_RETURN_IF_FAILED(GrowIndex(grown));
    }
    entries.push_back({.recordID = record->id, .recordType = record->type, .offset = -1, .length = 0});
    NoteEntry(entries.back());
    SInt32 position = SInt32(entries.size() - 1);
    VQ_RETURN_IF_FAILED(FindNewBlockLocation(&position, SInt32(size)));
    VQ_RETURN_IF_FAILED(WriteBlock(entries[std::size_t(position)], *record->data));
    return WriteIndex();
  });
}

RecordStatus CRecordFile::UpdateRecord(ObjRecord* record) {
  const plat::Size size = record->data ? plat::GetHandleSize(record->data) : 0;
  if (size > kMaxOffset) return RecordStatus::System(plat::paramErr);
  VQ_SCOPED(LockKind::exclusive, {
    VQ_RETURN_IF_FAILED(LoadIndex());
    VQ_RETURN_IF_FAILED(ReserveLog());
    SInt32 position = FindRecordsIndex(record->type, record->id);
    if (position < 0) return RecordStatus::Message(kErrRecordMissing);
    VQ_RETURN_IF_FAILED(ResizeRecord(&position, SInt32(size)));
    if (size > 0) VQ_RETURN_IF_FAILED(WriteBlock(image.entries[std::size_t(position)], *record->data));
    return WriteIndex();
  });
}

RecordStatus CRecordFile::RemoveRecord(OSType type, SInt32 id) {
  VQ_SCOPED(LockKind::exclusive, {
    VQ_RETURN_IF_FAILED(LoadIndex());
    VQ_RETURN_IF_FAILED(ReserveLog());
    const SInt32 position = FindRecordsIndex(type, id);
    if (position < 0) return RecordStatus::Message(kErrRecordMissing);
    auto& entries = image.entries;
    // The index on disk points at the block until the commit: nothing,
    // the journal included, may land there before.
    Pin(entries[std::size_t(position)]);
    NoteFreed(position);
    EraseEntry(std::size_t(position));
    const SInt64 limit = IndexLengthFor(SInt64(entries.size()), indexGrowth);
    if (SInt64(image.indexLength) > limit) {
      image.indexLength = UInt32(limit);
      ForgetGaps();
    }
    Changed();
    compactionDue = true;
    return WriteIndex();
  });
}

RecordStatus CRecordFile::MakeNewRecord(ObjRecord* record, OSType type, SInt32 id, SInt32 size) {
  plat::Handle h = plat::NewHandle(std::max<SInt32>(size, 0));
  if (!h) return RecordStatus::System(plat::memFullErr);
  MakeRecord(record, type, id, h);
  return {};
}

void CRecordFile::MakeRecord(ObjRecord* record, OSType type, SInt32 id, plat::Handle data) {
  ForgetRecord(record);
  record->type = type;
  record->id = id;
  record->data = data;
}

RecordStatus CRecordFile::GetUniqueRecordID(OSType type, const std::function<bool(SInt32)>& takenInList,
                                            SInt32* id) {
  VQ_SCOPED(LockKind::shared, {
    VQ_RETURN_IF_FAILED(LoadIndex());
    constexpr UInt32 kLowMask = 0x00FFFFFF;
    const UInt32 userBase = UInt32(userNumber) << 24;
    auto next = [userBase](UInt32 candidate) {
      // Stay within the user's top byte, and clear of 0 and 1.
      if ((candidate & ~kLowMask) != userBase) candidate = userBase;
      return candidate < 2 ? 2u : candidate;
    };
    UInt32 candidate = next(userBase + (plat::TickCount() & kLowMask) + 1);
    for (UInt32 tries = 0; tries <= kLowMask; ++tries) {
      const SInt32 asID = SInt32(candidate);
      const bool taken = FindRecordsIndex(type, asID) >= 0 || (takenInList && takenInList(asID));
      if (!taken) {
        *id = asID;
        return {};
      }
      candidate = next(candidate + 1);
    }
    return RecordStatus::Message(kErrRecordExists);
  });
}

// ---- shrinking and compacting ----

RecordStatus CRecordFile::TestToShrinkFile() { return ShrinkFile(false); }

RecordStatus CRecordFile::ShrinkFile(bool keepRoom) {
  VQ_SCOPED(LockKind::exclusive, {
    VQ_RETURN_IF_FAILED(LoadIndex());
    SInt64 usedEnd =
        image.entries.empty() ? SInt64(image.indexLength) : std::max<SInt64>(image.indexLength, image.entries.back().End());
    if (log.active) usedEnd = std::max(usedEnd, log.start + SInt64(log.capacity));
    SInt32 fileLength = 0;
    VQ_RETURN_IF_FAILED(GetFileLen(&fileLength));
    const SInt64 wanted = usedEnd + fileSlack;
    // Room a writer grew the file by in advance stays while it writes.
    const SInt64 tolerated = keepRoom ? wanted + kGrowthStep : wanted;
    if (fileLength > tolerated) VQ_RETURN_IF_FAILED(SetFileLen(SInt32(wanted)));
    return {};
  });
}

RecordStatus CRecordFile::CompactFile() {
  if (compactionThreshold == kNeverCompact) return {};
  VQ_SCOPED(LockKind::exclusive, {
    VQ_RETURN_IF_FAILED(LoadIndex());
    // The free bytes follow from the sum of the block lengths, kept as the
    // entries change; the log's bytes are in use, not free.
    const SInt64 indexEnd = image.indexLength;
    const SInt64 lastEnd = image.entries.empty() ? indexEnd : std::max(indexEnd, image.entries.back().End());
    const SInt64 dataArea = lastEnd - indexEnd;
    SInt64 freeBytes = dataArea - blockBytes;
    if (log.active)
      freeBytes -= std::max<SInt64>(0, std::min(lastEnd, log.start + SInt64(log.capacity)) - std::max(indexEnd, log.start));
    if (image.entries.empty() || dataArea <= 0 || freeBytes * 100 / dataArea < compactionThreshold)
      return ShrinkFile(grewAhead);
    VQ_RETURN_IF_FAILED(CompactInPlace());
    struct stat st {};
    if (fstat(fd, &st) == 0) lastSeenModDate = UInt32(SInt64(st.st_mtime) + kSecondsFrom1904To1970);
    return {};
  });
}

RecordStatus CRecordFile::CopyBlocks(std::size_t from, std::size_t to, SInt64 at, std::vector<unsigned char>* buffer) {
  // The blocks are in offset order: they are read in a few large reads,
  // taking small gaps between them along, and written as one run. Their old
  // places stay what the index on disk points at until the commit.
  const auto& entries = image.entries;
  SInt64 total = 0;
  for (std::size_t k = from; k < to; ++k) total += std::max<SInt32>(entries[k].length, 0);
  buffer->resize(std::size_t(total));
  std::vector<unsigned char> span;
  std::size_t put = 0;
  for (std::size_t k = from; k < to;) {
    if (entries[k].length <= 0) {
      ++k;
      continue;
    }
    const SInt64 spanStart = entries[k].offset;
    SInt64 spanEnd = entries[k].End();
    std::size_t last = k + 1;
    while (last < to && (entries[last].length <= 0 || (entries[last].offset >= spanEnd &&
                                                       entries[last].offset - spanEnd <= kCopyGapTaken))) {
      if (entries[last].length > 0) spanEnd = entries[last].End();
      ++last;
    }
    span.resize(std::size_t(spanEnd - spanStart));
    VQ_RETURN_IF_FAILED(ReadAt(span.data(), span.size(), SInt64(baseOffset) + spanStart));
    for (; k < last; ++k) {
      const RecordIndex& e = entries[k];
      if (e.length <= 0) continue;
      Pin(e);
      unsigned char* block = buffer->data() + put;
      std::copy_n(span.data() + (e.offset - spanStart), std::size_t(e.length), block);
      newBlocks.push_back({SInt32(at + SInt64(put)), e.length, recfile::Crc32(0, block, std::size_t(e.length))});
      put += std::size_t(e.length);
    }
  }
  if (total > 0) VQ_RETURN_IF_FAILED(WriteAt(buffer->data(), buffer->size(), SInt64(baseOffset) + at));
  blocksPending = true;
  return {};
}

// Compaction moves the blocks down in place, under the exclusive lock, so
// other users keep the very file they have open. Every move follows the
// rule of all changes here: copy into bytes the file's index does not point
// at, flush, commit the index that points at the copy, and only then let
// the old bytes be reused. Where the free bytes in front of a batch of
// blocks are too few to take it whole, the batch is first parked behind the
// last block and then brought down into the bytes it left.
RecordStatus CRecordFile::CompactInPlace() {
  // Compaction commits through the index area alone: the log is folded in
  // first, and the file keeps none until the next change.
  struct Compacting {
    bool& flag;
    explicit Compacting(bool& f) : flag(f) { flag = true; }
    ~Compacting() { flag = false; }
  } compactingNow(compacting);
  if (log.active) VQ_RETURN_IF_FAILED(Checkpoint(false));
  ForgetGaps();
  auto& entries = image.entries;
  const SInt64 newIndexLength = IndexLengthFor(SInt64(entries.size()), indexGrowth);
  if (newIndexLength > kMaxOffset) return RecordStatus::System(kDiskFullErr);
  if (newIndexLength > SInt64(image.indexLength)) {
    VQ_RETURN_IF_FAILED(GrowIndex(newIndexLength));
    VQ_RETURN_IF_FAILED(WriteIndex());
  } else if (newIndexLength < SInt64(image.indexLength)) {
    // The spare slots behind the used entries carry nothing, so the bytes
    // given up are free at once.
    image.indexLength = UInt32(newIndexLength);
    Changed();
  }

  std::vector<unsigned char> buffer;
  SInt64 packedEnd = image.indexLength;
  std::size_t pos = 0;
  while (pos < entries.size()) {
    if (entries[pos].offset == packedEnd || entries[pos].length == 0) {
      if (entries[pos].offset != packedEnd) {
        entries[pos].offset = SInt32(packedEnd);
        NoteEntry(entries[pos]);
      }
      packedEnd += entries[pos].length;
      ++pos;
      continue;
    }
    // A batch of the next blocks, and the free bytes in front of it.
    std::size_t batchEnd = pos;
    SInt64 batchBytes = 0;
    while (batchEnd < entries.size() && batchEnd - pos < kCompactionBatchBlocks &&
           (batchEnd == pos || batchBytes + entries[batchEnd].length <= kCompactionBatchBytes)) {
      batchBytes += entries[batchEnd].length;
      ++batchEnd;
    }
    const SInt64 gap = entries[pos].offset - packedEnd;
    if (gap < batchBytes) {
      // Park the batch behind everything, so that the bytes it held are free
      // once that is committed.
      SInt64 parkAt = FirstFreeAt(std::max<SInt64>(image.indexLength, entries.back().End()),
                                  std::numeric_limits<SInt64>::max() / 2, batchBytes);
      SInt32 fileLength = 0;
      VQ_RETURN_IF_FAILED(GetFileLen(&fileLength));
      if (parkAt + batchBytes > kMaxOffset) return RecordStatus::System(kDiskFullErr);
      if (fileLength < parkAt + batchBytes) VQ_RETURN_IF_FAILED(SetFileLen(SInt32(parkAt + batchBytes)));
      VQ_RETURN_IF_FAILED(CopyBlocks(pos, batchEnd, parkAt, &buffer));
      for (std::size_t k = pos; k < batchEnd; ++k) {
        RecordIndex& e = entries[k];
        e.offset = SInt32(parkAt);
        NoteEntry(e);
        parkAt += e.length;
      }
      // The parked batch goes to the end of the order, in one move.
      entries.MoveToEnd(pos, batchEnd);
      Changed();
      VQ_RETURN_IF_FAILED(WriteIndex());
      // The batch now ends the index; bring it back to `pos` in its order.
      const std::size_t batchSize = batchEnd - pos;
      entries.MoveFromEnd(batchSize, pos);
    }
    VQ_RETURN_IF_FAILED(CopyBlocks(pos, batchEnd, packedEnd, &buffer));
    for (std::size_t k = pos; k < batchEnd; ++k) {
      entries[k].offset = SInt32(packedEnd);
      NoteEntry(entries[k]);
      packedEnd += entries[k].length;
    }
    Changed();
    VQ_RETURN_IF_FAILED(WriteIndex());
    pos = batchEnd;
  }
  VQ_RETURN_IF_FAILED(WriteIndex());
  ForgetGaps();
  // Setting the length is the last step: the bytes it drops are free under
  // the index already on disk. A compacted file keeps the whole slack behind
  // its blocks, as a file written afresh would, growing if need be.
  const SInt64 usedEnd = entries.empty() ? SInt64(image.indexLength)
                                         : std::max<SInt64>(image.indexLength, entries.back().End());
  const SInt64 wanted = usedEnd + fileSlack;
  if (wanted > kMaxOffset) return RecordStatus::System(kDiskFullErr);
  SInt32 fileLength = 0;
  VQ_RETURN_IF_FAILED(GetFileLen(&fileLength));
  if (fileLength != wanted) VQ_RETURN_IF_FAILED(SetFileLen(SInt32(wanted)));
  if (SInt64(image.indexLength) >= SInt64(logFrom)) {
    VQ_RETURN_IF_FAILED(StartLog(false));
    VQ_RETURN_IF_FAILED(Flush());
  }
  return {};
}
