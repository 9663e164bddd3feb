#pragma once
// The record layer of a shared record file: an index at the start of the
// file and one block of bytes per record behind it, read and written one
// record at a time while other users' programs hold the same file open. The
// layout, the index log that keeps a writer's newest changes of a large file,
// and the journal that keeps the index whole through a crash, are in
// store/FORMATS.md.
//
// Every change takes the file's exclusive lock and every read its shared
// lock, each waited for a bounded time. An operation called while the file
// is not held takes the lock for its own length; HoldFile keeps it across
// several operations, as the document does while it saves. Whenever the lock
// is taken, what other users changed since is read (from the log when the
// file has one, else the index afresh), so each change starts from what they
// last wrote.
//
// A change never overwrites bytes that the committed index still points at:
// a block goes into free space, then the index is committed through the log
// or the journal. Failures come back as a RecordStatus.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/types.h"
#include "store/recordfile/BlockCache.h"
#include "store/recordfile/EntryList.h"
#include "store/recordfile/FileLock.h"
#include "store/recordfile/FreeGaps.h"
#include "store/recordfile/IndexLog.h"
#include "store/recordfile/ObjRecord.h"
#include "store/recordfile/RecordIndex.h"
#include "store/recordfile/RecordStatus.h"

namespace recfile {
struct IndexJournal;
}

class CRecordFile {
 public:
  using LockKind = recfile::LockKind;

  // The index as this program last read or wrote it, in the processor's
  // byte order.
  struct IndexImage {
    plat::UInt32 version = kRecordFileVersion;
    plat::UInt32 indexLength = kIndexHeaderSize;  // header and every slot, used and spare
    recfile::EntryList entries;                   // the used slots, in offset order
  };

  // Where a walk over the records of one type has got to. Positions mean
  // something only while the file stays held.
  struct Cursor {
    plat::SInt32 position = 0;
  };

  // The steps of committing an index, for tests that stop a writer there.
  enum class CommitStep { blocksFlushed, journalWritten, indexWritten };
  using CommitHook = void (*)(int fd, CommitStep step);
  static void SetCommitHook(CommitHook hook);

  // The sizes a new document starts with.
  static constexpr long kDefaultFileSlack = 1000;
  static constexpr long kDefaultIndexGrowth = 50;
  static constexpr long kDefaultHistoryLimit = 1000;
  static constexpr plat::SInt16 kDefaultCompactionThreshold = 50;
  static constexpr plat::SInt16 kNeverCompact = -1;

  CRecordFile() = default;
  virtual ~CRecordFile();
  CRecordFile(const CRecordFile&) = delete;
  CRecordFile& operator=(const CRecordFile&) = delete;

  // A new record file: the bare header of version 80. Fails when a file of
  // that name exists.
  RecordStatus CreateFile(const std::string& path);
  RecordStatus OpenFile(const std::string& path, bool forWriting);
  // The bare header of version 80, flushed, into an open file that holds
  // nothing yet and that this program holds exclusively (paramErr when it
  // holds bytes already): a file is made a record file where it lies, so
  // that whoever has it open goes on with it.
  RecordStatus StartEmptyFile();
  void CloseFile();
  bool HasFile() const { return fd >= 0; }
  int FileDescriptor() const { return fd; }

  // Where the header lies in the file: 0 for an ordinary file. A record file
  // inside another file gives its length too: its journal and its length
  // then stay within that range, and the bytes behind it are never cut.
  void SetBaseOffset(plat::SInt32 offset, plat::SInt32 length = -1);
  plat::SInt32 BaseOffset() const { return baseOffset; }
  // A range whose holder keeps other data behind it: growing past its
  // length fails with kDiskFullErr, and the holder makes room itself.
  void SetRangeFixed(bool fixed) { rangeFixed = fixed; }
  // The local user's number, put in the top byte of new record ids.
  void SetUserNumber(plat::UInt8 number) { userNumber = number; }
  void SetCompactionThreshold(plat::SInt16 percent) { compactionThreshold = percent; }
  void SetLockWait(plat::UInt32 ticks) { lockWaitTicks = ticks; }
  // Index areas of at least this many bytes keep a writer's newest changes in
  // a log behind the blocks between checkpoints (see store/FORMATS.md), as
  // does any file that has a log already; others are rewritten in place at
  // every commit.
  void SetLogFrom(long indexLength) { logFrom = indexLength; }
  static constexpr long kDefaultLogFrom = 8 * 1024;
  bool CompactionDue() const { return compactionDue; }
  // The file's modification date (seconds since 1904) after the last compaction.
  plat::UInt32 LastSeenModDate() const { return lastSeenModDate; }
  long FileSlack() const { return fileSlack; }
  long IndexGrowth() const { return indexGrowth; }
  long HistoryLimit() const { return historyLimit; }

  // Takes the file's lock, or converts the one held; the index is read
  // afresh on first use. ReleaseFile first compacts when a change made that
  // due (a failed compaction leaves the file as it was and is not reported),
  // then drops the lock and the index.
  RecordStatus HoldFile(LockKind kind);
  RecordStatus ReleaseFile();
  LockKind Held() const { return held; }

  // The loaded index, or null.
  const IndexImage* Index() const { return indexLoaded ? &image : nullptr; }

  virtual void SetCacheSizes(long fileSlack, long indexGrowth, long historyLimit);
  virtual RecordStatus GetFileLen(plat::SInt32* length);
  virtual RecordStatus SetFileLen(plat::SInt32 length);
  // Reads and checks the index unless one is loaded; a damaged index is
  // kErrIndexDamaged before anything of its size is allocated.
  virtual RecordStatus LoadIndex();
  // Position of the entry in the loaded index, or -1.
  virtual plat::SInt32 FindRecordsIndex(plat::OSType type, plat::SInt32 id);
  virtual RecordStatus HasRecord(plat::OSType type, plat::SInt32 id, bool* has);
  // Offset and length -1 when not found.
  virtual RecordStatus FindRecord(plat::OSType type, plat::SInt32 id, plat::SInt32* offset,
                                  plat::SInt32* length);
  // The n-th (1-based) entry of the type in index order; -1, -1 and id 0 when
  // there is none. Walking all records this way is quadratic: use NextRecordCopy.
  virtual RecordStatus FindIndRecord(plat::OSType type, plat::SInt32 n, plat::SInt32* offset,
                                     plat::SInt32* length, plat::SInt32* id);
  virtual RecordStatus LoadRecord(ObjRecord* record, plat::SInt32 offset, plat::SInt32 length);
  // Loads the blocks of `entries` and hands each record to `each` in the
  // entries' order, as LoadRecord would, stopping at the first failure. The
  // blocks are read a batch at a time, those near each other in one read: a
  // walk over the whole file then costs a few reads, not one per record.
  // The record's data belongs to this call and is gone after `each`.
  RecordStatus LoadRecords(const std::vector<RecordIndex>& entries,
                           const std::function<RecordStatus(ObjRecord*)>& each);
  // Commits the loaded index: appends the changed entries to the index log
  // with the checksums of the blocks written for them and flushes once; or,
  // at a checkpoint, flushes the blocks, writes the changed ranges of the
  // index area to the journal and flushes, then to the index area and
  // flushes, and drops the journal.
  virtual RecordStatus WriteIndex();
  virtual RecordStatus CompactFile();
  virtual RecordStatus TestToShrinkFile();
  virtual RecordStatus ExtendFileForBlock(plat::SInt32* position, plat::SInt32 size);
  virtual RecordStatus WriteBlock(const RecordIndex& entry, const void* data);
  virtual RecordStatus ShiftAndWriteBlock(plat::SInt32* position);
  virtual void MoveRecordTo(plat::SInt32 from, plat::SInt32 to);
  virtual RecordStatus FindNewBlockLocation(plat::SInt32* position, plat::SInt32 size);
  // A missing record is no error: `record` then has type and id but no data.
  virtual RecordStatus GetRecordCopy(ObjRecord* record, plat::OSType type, plat::SInt32 id);
  virtual RecordStatus GetIndRecordCopy(ObjRecord* record, plat::OSType type, plat::SInt32 n);
  // Gives the entry a new place of the new length in free space; its old
  // bytes stay untouched until the index that no longer points at them is
  // on disk.
  virtual RecordStatus ResizeRecord(plat::SInt32* position, plat::SInt32 newLength);
  virtual RecordStatus UpdateRecord(ObjRecord* record);
  virtual RecordStatus AddRecord(ObjRecord* record);
  virtual RecordStatus MakeNewRecord(ObjRecord* record, plat::OSType type, plat::SInt32 id,
                                     plat::SInt32 size);
  // The record takes the handle.
  virtual void MakeRecord(ObjRecord* record, plat::OSType type, plat::SInt32 id, plat::Handle data);
  virtual RecordStatus RemoveRecord(plat::OSType type, plat::SInt32 id);
  virtual RecordStatus SetFileVersion(plat::SInt32 version);
  virtual RecordStatus GetFileVersion(plat::SInt32* version);
  // A new id for a record of the type: the user number in the top byte,
  // never 0 or 1, not used by a record of the type nor, when given, by an
  // object for which `takenInList` answers true.
  virtual RecordStatus GetUniqueRecordID(plat::OSType type,
                                         const std::function<bool(plat::SInt32)>& takenInList,
                                         plat::SInt32* id);
  virtual RecordStatus CountRecords(plat::OSType type, plat::SInt32* count);
  virtual plat::UInt32 GetRecTimeStamp(const ObjRecord* record);

  // Several changes committed as one: while the file is held exclusively,
  // WriteIndex only notes that the index changed, and CommitChanges commits
  // everything since, with one set of flushes. ReleaseFile commits too.
  RecordStatus BeginChanges();
  RecordStatus CommitChanges();
  // Forgets every change since the last commit, keeping the hold: the file
  // still has the index it last committed, and blocks written since lie in
  // bytes that index does not point at.
  void AbandonChanges();
  // How many bytes the range lacks for committing what is pending now: the
  // commit's journal ends the range, in its free bytes when they hold it.
  // A fixed range cannot grow at commit time, so its holder makes the room
  // before (0: it fits, or nothing is pending).
  RecordStatus CommitShortfall(plat::SInt64* lacking);

  // The next record of the type after the cursor, with its data, in index
  // order; `found` is false at the end. One walk reads the index once and
  // the blocks in large reads in file order.
  RecordStatus NextRecordCopy(ObjRecord* record, plat::OSType type, Cursor* cursor, bool* found);

 private:
  class Scope;
  struct Range {
    plat::SInt64 start = 0;
    plat::SInt64 end = 0;
  };

  static RecordStatus FlushFolderOf(const std::string& path);
  RecordStatus WriteEmptyHeader();
  RecordStatus FileEnd(plat::SInt64* end);
  // The file position where the record file's range ends.
  RecordStatus RangeEnd(plat::SInt64* end);
  RecordStatus ReadAt(void* buffer, std::size_t length, plat::SInt64 offset);
  RecordStatus WriteAt(const void* buffer, std::size_t length, plat::SInt64 offset);
  // Follows the file's length through a write at `offset` (that failed
  // when not `ok`).
  void NoteWritten(plat::SInt64 offset, std::size_t length, bool ok);
  // Writes the record bytes a batch of changes has kept back.
  RecordStatus WriteDeferred();
  // Reads what the file holds now, zeros past its end.
  RecordStatus ReadExisting(unsigned char* buffer, std::size_t length, plat::SInt64 offset);
  RecordStatus Flush();
  RecordStatus ParseIndex(const recfile::IndexJournal* journal, plat::SInt64 fileLength,
                          std::vector<unsigned char>* raw);
  void DiscardIndex();
  void Changed();
  plat::UInt64 KeyAt(std::size_t position) const;
  void NoteEntry(const RecordIndex& entry);  // its place changed
  void EraseEntry(std::size_t position);
  void InsertByOffset(const RecordIndex& entry);
  bool LogMode() const;
  // What is known of the gaps between blocks, so that first fit need not
  // walk every entry: none lies in front of `gapHint`, and none is longer
  // than `maxGap` (-1: not known).
  void ForgetGaps();
  void NoteFreed(plat::SInt32 position);
  void GapsCommitted();
  // The free runs between blocks of a large file, from its entries.
  void RebuildGaps();
  // Puts the entry's block of `size` into a free run in front of `lastEnd`,
  // if one holds it.
  bool PlaceInGap(plat::SInt32* position, plat::SInt32 size, plat::SInt64 lastEnd);
  RecordStatus Checkpoint(bool startLog);
  // Where the free bytes at the end of the range start, as a commit's
  // journal may use them.
  plat::SInt64 JournalFreeFrom() const;
  // Begins a log behind the blocks of the index just checkpointed: with
  // its room reserved, or (`reserve` false) only its header in free bytes.
  RecordStatus StartLog(bool reserve);
  RecordStatus RetireLog();
  // Gives a log with no records the full room before a change is placed.
  RecordStatus ReserveLog();
  RecordStatus RetireLogOnDisk(plat::SInt64 rangeLength);
  RecordStatus AppendLog(bool* appended);
  RecordStatus FindLog(plat::SInt64 rangeLength);
  // Replays the records behind `log.next`; `*stale` when a record does not
  // fit the index, which then needs loading afresh.
  RecordStatus ReplayLog(plat::SInt64 rangeLength, bool* stale);
  bool ApplyLogChange(const recfile::LogChange& change);
  RecordStatus LoadFromDisk(plat::SInt64 end);
  // Whether the file is as this program last loaded it, told by its log alone.
  RecordStatus NothingNew(bool* unchanged);
  RecordStatus FoldLog();
  std::vector<unsigned char> IndexBytes() const;
  plat::SInt64 FirstFreeAt(plat::SInt64 from, plat::SInt64 limit, plat::SInt64 size) const;
  void Pin(const RecordIndex& entry);
  void Place(plat::SInt32* position, plat::SInt32 to, plat::SInt64 offset, plat::SInt32 size);
  // Makes the index area `length` bytes long (more than it is), moving the
  // blocks it now reaches behind it.
  RecordStatus GrowIndex(plat::SInt64 length);
  RecordStatus CompactInPlace();
  // Cuts the file to the slack behind its last block; `keepRoom` leaves
  // what the writer grew it by in advance.
  RecordStatus ShrinkFile(bool keepRoom);
  RecordStatus WriteZeros(plat::SInt64 from, plat::SInt64 to);
  // Copies the blocks of entries [from, to) one behind the other to `at`.
  RecordStatus CopyBlocks(std::size_t from, std::size_t to, plat::SInt64 at, std::vector<unsigned char>* buffer);

  int fd = -1;
  bool writable = false;
  plat::SInt32 baseOffset = 0;
  plat::SInt32 rangeLength = -1;  // -1: the range runs to the end of the file
  bool rangeFixed = false;
  LockKind held = LockKind::none;
  plat::UInt32 lockWaitTicks = recfile::kDefaultLockWaitTicks;

  long fileSlack = kDefaultFileSlack;
  long indexGrowth = kDefaultIndexGrowth;
  long historyLimit = kDefaultHistoryLimit;
  plat::SInt16 compactionThreshold = kDefaultCompactionThreshold;
  bool compactionDue = false;
  plat::UInt32 lastSeenModDate = 0;
  plat::UInt8 userNumber = 0;

  IndexImage image;
  bool indexLoaded = false;
  // The header and used entries as the file holds them; a commit writes
  // only what differs from these.
  std::vector<unsigned char> committed;
  // Whether `image` still says what `committed` holds, so that reading the
  // same bytes again needs no parsing.
  bool imageCommitted = false;
  // Whether `image` is exactly the index area last read or written, with no
  // log records laid over it.
  bool imageIsCheckpoint = false;
  // A crashed writer's journal was applied to the index in memory only.
  bool journalPending = false;
  // Bytes the committed index still points at although the loaded image no
  // longer does; nothing may be written over them before the next commit.
  std::map<plat::SInt64, plat::SInt64> pinned;  // start to end
  bool blocksPending = false;

  // Record key to the offset of its block; the position follows by a
  // binary search, as the entries are in offset order.
  std::unordered_map<plat::UInt64, plat::SInt32> lookup;
  bool lookupValid = false;
  plat::SInt64 blockBytes = 0;  // the sum of the loaded entries' lengths
  std::size_t gapHint = 0;
  std::size_t fitRover = 0;  // where the next first-fit look goes on, when past gapHint
  plat::SInt64 maxGap = -1;
  std::vector<plat::SInt32> freedOffsets;  // old places freed by the next commit
  // A large file's free runs, kept while valid; the old places freed by the
  // next commit join them then.
  recfile::FreeGaps freeGaps;
  bool freeGapsValid = false;
  std::vector<Range> freedRuns;

  // The index log in force, as far as this program has read it.
  struct Log {
    bool active = false;
    plat::SInt64 start = 0;  // from the record file's start
    plat::UInt32 capacity = 0;
    plat::UInt32 epoch = 0;
    plat::UInt32 generation = 0;
    plat::SInt64 next = 0;  // where the next record goes
    plat::UInt32 sequence = 0;
    plat::UInt32 chain = 0;  // the last record's checksum
  } log;
  plat::UInt32 lastGeneration = 0;
  plat::UInt32 replayLimit = 0;  // when not 0, the first record not to replay
  long logFrom = kDefaultLogFrom;
  bool compacting = false;
  bool wroteLog = false;
  bool grewAhead = false;  // the file was grown ahead of its blocks, to be cut on close
  bool batching = false;
  bool batchPending = false;
  // Entries whose place changed, by key, and blocks written, since the last
  // commit.
  std::vector<plat::UInt64> changedKeys;
  std::vector<recfile::BlockNote> newBlocks;
  plat::SInt64 heldLength = -1;  // the range's length while held shared and loaded
  plat::SInt64 loadedLength = -1;  // the range's length when the index was last loaded
  plat::SInt64 knownEnd = -1;  // the file's length while held, once asked; -1 when not known
  plat::SInt64 endAtRelease = -1;  // knownEnd when the last hold ended with the index committed
  // Record bytes written while a batch of changes is open: kept back, then
  // written in offset order with touching ones in one call, before anything
  // else reads, writes, measures or flushes the file.
  struct DeferredWrite {
    plat::SInt64 offset = 0;  // in the file
    std::size_t at = 0;       // in deferredBytes
    std::size_t length = 0;
  };
  std::vector<DeferredWrite> deferred;
  std::vector<unsigned char> deferredBytes;
  std::vector<unsigned char> joinedRun;  // deferred writes joined into one
  recfile::BlockCache recentBlocks;
  // Blocks read ahead by a walk. The buffer is kept between walks and
  // never cleared: a walk starts after every change another program made,
  // and zero-filling a megabyte each time cost more than the reading.
  std::unique_ptr<unsigned char[]> ahead;
  std::size_t aheadCapacity = 0;
  std::size_t aheadLength = 0;
  plat::SInt64 aheadAt = -1;
};
