/*
 * Lets one document work on a whole record file (the master) or on a smaller record file kept
 * inside one of the master's records (the sub-file). The level in use is decided by the base
 * offset and range length given to the record layer, and the two switch methods exchange these
 * together with the history counter, the last seen date and the cache sizes. Opening the file
 * finds the sub-file's record afresh, and closing it after an exclusive hold stamps the date into
 * that record's header. Adding or updating a record at sub level first makes room by lengthening
 * the enclosing record, which is done at master level.
 */
#include "store/documents/CSubMultiFile.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "framework/core/Failures.h"
#include "framework/app/AppGlobals.h"
#include "framework/menus/CBartender.h"
#include "platform/memory/Memory.h"
#include "store/recordfile/RecordFailure.h"
#include "store/recordfile/RecordStatus.h"
#include "util/dates/DateTime.h"

// While true, WriteIndex does nothing for a sub-file whose range is set, and CloseSharedFile
// leaves out its date stamp. The master level still writes its index.
bool suspendSubFileIndexWrite = false;
// While true, DoSave still saves but adds no happening to the master.
bool gImportingContacts = false;

namespace {

using LockKind = CRecordFile::LockKind;

[[noreturn]] void FailSubFileMissing() {
  Failure(kErrRecordMissing, SpecifyMsg(kStoreMessageList, kErrRecordMissing));
}

// The clock value is cut to 32 bits first, because the sub-file header keeps the stamp in four
// bytes.
unsigned long NowStamp() { return static_cast<unsigned long>(static_cast<plat::UInt32>(GetLongDateTime())); }

}  // namespace

// Id 0 stands for the master itself. Any other id starts at sub level with no range yet;
// LoadMainIndex finds it on first use.
CSubMultiFile::CSubMultiFile(long subID) : subFileID(subID) {
  atMasterLevel = subID == 0;
}

CSubMultiFile::CSubMultiFile(unsigned char printable, short titlePrefix, unsigned long fileType, long subID)
    : CMultiUserDoc(printable, titlePrefix, fileType), subFileID(subID) {
  atMasterLevel = subID == 0;
}

void* CSubMultiFile::GetBasedOn(short classId) {
  return classId == kClassCSubMultiFile ? this : CMultiUserDoc::GetBasedOn(classId);
}

// ---- sizes ----

void CSubMultiFile::ApplySizes(const long sizes[3]) { CMultiUserDoc::SetCacheSizes(sizes[0], sizes[1], sizes[2]); }

// The sizes are kept in either case but applied only at their own level; otherwise they wait for
// the next switch to it.
void CSubMultiFile::SetMasterCacheSizes(long slack, long growth, long limit) {
  masterSizes[0] = slack;
  masterSizes[1] = growth;
  masterSizes[2] = limit;
  if (atMasterLevel) ApplySizes(masterSizes);
}

void CSubMultiFile::SetSubCacheSizes(long slack, long growth, long limit) {
  subSizes[0] = slack;
  subSizes[1] = growth;
  subSizes[2] = limit;
  if (!atMasterLevel) ApplySizes(subSizes);
}

// Chosen by the id, not by the current level: a sub-file document that is at master level for a
// moment still stores these as its sub sizes, and SwitchToSubFile applies them.
void CSubMultiFile::SetCacheSizes(long slack, long growth, long limit) {
  if (subFileID != 0)
    SetSubCacheSizes(slack, growth, limit);
  else
    SetMasterCacheSizes(slack, growth, limit);
}

// ---- levels ----

void CSubMultiFile::SettleLevel() {
  // Pending changes belong to the range now set, so they are committed before a caller moves it.
  // Without an exclusive hold there is nothing to commit.
  if (!records || records->Held() != LockKind::exclusive) return;
  FailRecordStatus(records->CommitChanges());
  // The commit ended the change set; a document that still holds the file exclusively needs a new
  // one for its next writes.
  if (heldKind == LockKind::exclusive) FailRecordStatus(records->BeginChanges());
}

void CSubMultiFile::SetSubFileID(long subID) {
  // The next index load finds the record of the sub-file now selected.
  if (!atMasterLevel && baseOffset != 0) {
    SettleLevel();
    SetBaseOffset(0, -1);
  }
  // Cleared for the case of a call at master level: SwitchToSubFile would otherwise bring back the
  // range of the sub-file selected before.
  savedBaseOffset = 0;
  savedRangeLength = -1;
  subFileID = subID;
}

void CSubMultiFile::SwitchToMasterFile() {
  CheckToSaveDeletedRecs();
  if (atMasterLevel) return;
  // Must come before the base offset moves, or the sub-file's pending changes would be committed
  // against the master's range.
  SettleLevel();
  savedBaseOffset = baseOffset;
  savedRangeLength = rangeLength;
  // Offset 0 with length -1 selects the whole file; a negative length means that no range is set.
  SetBaseOffset(0, -1);
  if (records) {
    records->SetRangeFixed(false);
    // The sub-files' blocks change in place, under the master's index:
    // the master is rewritten in place at every commit, never through a
    // log that checks the blocks it names.
    records->SetLogFrom(0x7FFFFFFF);
  }
  const unsigned long counter = lastHistoryCounter;
  lastHistoryCounter = otherHistoryCounter;
  otherHistoryCounter = counter;
  // The old date is read before the setter replaces it, so that it can be kept for the switch
  // back.
  const unsigned long date = lastSeenModDate;
  SetLastSeenModDate(otherModDate);
  otherModDate = date;
  ApplySizes(masterSizes);
  atMasterLevel = true;
}

void CSubMultiFile::SwitchToSubFile() {
  CheckToSaveDeletedRecs();
  if (!atMasterLevel) return;
  SettleLevel();
  // SetFileLen may have changed the saved pair meanwhile, so this can select a moved or longer
  // range. A pair of 0 and -1 leaves the sub-file to be found again by LoadMainIndex.
  SetBaseOffset(savedBaseOffset, savedRangeLength);
  if (records) records->SetRangeFixed(savedRangeLength >= 0);
  savedBaseOffset = 0;
  savedRangeLength = -1;
  const unsigned long counter = lastHistoryCounter;
  lastHistoryCounter = otherHistoryCounter;
  otherHistoryCounter = counter;
  const unsigned long date = lastSeenModDate;
  SetLastSeenModDate(otherModDate);
  otherModDate = date;
  ApplySizes(subSizes);
  atMasterLevel = false;
}

// ---- finding the sub-file ----

long CSubMultiFile::GetSubFilesRecordOffset() {
  // The result is a position in the master's index, not a byte offset. The level is remembered so
  // that a caller already at master level stays there.
  const bool wasSub = !atMasterLevel;
  if (wasSub) SwitchToMasterFile();
  long position = -1;
  try {
    CMultiUserDoc::LoadIndex();
    position = FindRecordsIndex(kSubFileRecordType, subFileID);
  } catch (...) {
    if (wasSub) SwitchToSubFile();
    throw;
  }
  if (wasSub) SwitchToSubFile();
  if (position < 0) FailSubFileMissing();
  return position;
}

// Copies the entry out while the master's index is loaded, since the switch back selects another
// range. A missing record is reported only after the former level is restored.
void CSubMultiFile::GetSubFilesRecord(RecordIndex* entry) {
  const bool wasSub = !atMasterLevel;
  if (wasSub) SwitchToMasterFile();
  bool found = false;
  try {
    CMultiUserDoc::LoadIndex();
    const long position = FindRecordsIndex(kSubFileRecordType, subFileID);
    const CRecordFile::IndexImage* index = records ? records->Index() : nullptr;
    if (position >= 0 && index) {
      *entry = index->entries[std::size_t(position)];
      found = true;
    }
  } catch (...) {
    if (wasSub) SwitchToSubFile();
    throw;
  }
  if (wasSub) SwitchToSubFile();
  if (!found) FailSubFileMissing();
}

void CSubMultiFile::ResetSubIndex() {
  if (subFileID == 0 || atMasterLevel) return;
  RecordIndex entry;
  GetSubFilesRecord(&entry);
  // Without this test a record shorter than its header would give a negative range length, which
  // elsewhere means that no range is set.
  if (entry.length < kSubFileHeaderBytes) Failure(kErrIndexDamaged, SpecifyMsg(kStoreMessageList, kErrIndexDamaged));
  // The sub-file proper begins behind the header: with a header of h bytes, a record of 500 bytes
  // at 1000 gives base 1000 + h and length 500 - h.
  SetBaseOffset(entry.offset + kSubFileHeaderBytes, entry.length - kSubFileHeaderBytes);
  if (records) records->SetRangeFixed(true);
}

void CSubMultiFile::LoadMainIndex() {
  if (subFileID == 0) return;
  // A base of 0 marks a sub-file not yet found; a found one lies behind its header and so never
  // starts at 0.
  if (!atMasterLevel && baseOffset == 0) ResetSubIndex();
}

void CSubMultiFile::LoadIndex() {
  // The range has to be set first, or the base class would read the master's index at offset 0 as
  // the sub-file's.
  LoadMainIndex();
  CMultiUserDoc::LoadIndex();
}

// ---- the file as a whole ----

void CSubMultiFile::WriteIndex() {
  const bool sub = AtSubLevel() && baseOffset != 0;
  if (sub && suspendSubFileIndexWrite) return;
  CMultiUserDoc::WriteIndex();
  if (sub) SetSubFileModDate(0);
}

long CSubMultiFile::GetFileLen() {
  if (!AtSubLevel()) return CMultiUserDoc::GetFileLen();
  LoadMainIndex();
  return rangeLength;
}

void CSubMultiFile::SetFileLen(long length) {
  if (!AtSubLevel()) {
    CMultiUserDoc::SetFileLen(length);
    return;
  }
  // The length is that of the sub-file without its header, as GetFileLen reports it; the header is
  // added below.
  if (length < 0) FailOSErr(plat::paramErr);
  LoadMainIndex();
  // Only a hold taken here is given back at the end; a caller's own hold stays.
  const bool took = !FileHeld();
  if (took) OpenSharedFile(plat::fsRdWrPerm);
  try {
    SwitchToMasterFile();
    try {
      ObjRecord record;
      // The copy in record.data belongs to this method, so every way out from here has to pass
      // through ForgetRecord.
      if (!GetRecordCopy(&record, kSubFileRecordType, subFileID)) {
        ForgetRecord(&record);
        FailSubFileMissing();
      }
      const plat::Size old = plat::GetHandleSize(record.data);
      const plat::Size wanted = plat::Size(length + kSubFileHeaderBytes);
      if (wanted != old) {
        plat::SetHandleSize(record.data, wanted);
        if (plat::MemError() != plat::noErr) {
          ForgetRecord(&record);
          FailOSErr(plat::memFullErr);
        }
        // Fresh handle bytes are undefined, so the added tail is cleared before it reaches the
        // file: growing from 1000 to 1200 bytes clears the last 200.
        if (wanted > old) std::memset(*record.data + old, 0, std::size_t(wanted - old));
      }
      try {
        // The record layer places the longer record in free bytes, moving
        // it when the bytes behind it are taken; the sub-file's old bytes
        // stay as they were until the master's new index is committed.
        UpdateRecord(&record);
      } catch (...) {
        ForgetRecord(&record);
        throw;
      }
      ForgetRecord(&record);
      long offset = 0, recordLength = 0;
      // The update may have moved the record, so its place is looked up again. The result goes
      // into the saved pair because the master's range is still set; SwitchToSubFile puts it into
      // force.
      if (!FindRecord(kSubFileRecordType, subFileID, &offset, &recordLength)) FailSubFileMissing();
      savedBaseOffset = offset + kSubFileHeaderBytes;
      savedRangeLength = recordLength - kSubFileHeaderBytes;
    } catch (...) {
      // After a failure the record's place is uncertain. Clearing the saved pair makes the next
      // LoadMainIndex look it up.
      savedBaseOffset = 0;
      savedRangeLength = -1;
      SwitchToSubFile();
      throw;
    }
    SwitchToSubFile();
  } catch (...) {
    if (took) CloseSharedFile();
    throw;
  }
  if (took) CloseSharedFile();
}

// Runs a write that returns a RecordStatus, and at sub level makes room for it first. The write
// may be called twice, so it must be repeatable after a failure.
template <class Write>
void CSubMultiFile::WithRoom(Write write, long needed) {
  if (!AtSubLevel() || !records) {
    FailRecordStatus(write());
    return;
  }
  LoadMainIndex();
  // A write that finds no room discards what the level has pending: commit
  // that first, so that only this write is tried again.
  SettleLevel();
  // Grow ahead when the write may not fit: a write that fails for room
  // leaves the record layer's index to be read again, which is dearer.
  LoadIndex();
  if (const CRecordFile::IndexImage* index = records->Index()) {
    // Finds the end of the last block, starting from the index so that an empty sub-file counts
    // its index alone. Entries with a negative offset have no place in the file and are passed
    // over.
    long lastEnd = long(index->indexLength);
    for (const RecordIndex& e : index->entries)
      if (e.offset >= 0) lastEnd = std::max(lastEnd, long(e.offset + e.length));
    const long slots = (long(index->indexLength) - long(kIndexHeaderSize)) / long(kIndexEntrySize);
    // Full means that no slot is left for one more entry: 20 slots with 20 entries is full, with
    // 19 it is not.
    const bool indexFull = slots <= long(index->entries.size());
    long indexRoom = 0;
    if (indexFull) {
      // A longer index moves the blocks it then reaches behind the last one.
      indexRoom = long(kIndexEntrySize) * (indexGrowth + 1);
      const long newIndexEnd = long(index->indexLength) + indexRoom;
      // Each block that starts inside the longer index has to move behind the last one, so its
      // length is added to the room needed.
      for (const RecordIndex& e : index->entries)
        if (e.offset >= 0 && e.offset < newIndexEnd) indexRoom += e.length;
    }
    // With the last block ending at 9000, 300 bytes needed, a slack of 100 and no index growth,
    // 9400 is wanted; a range of 9200 is then lengthened, with spare index room on top.
    const long wanted = lastEnd + needed + fileSlack + indexRoom;
    if (rangeLength >= 0 && wanted > rangeLength) SetFileLen(wanted + long(kIndexEntrySize) * (indexGrowth + 1));
  }
  RecordStatus status = write();
  if (status.Ok()) return;
  // Only a lack of room is worth a second try; any other error is raised at once.
  if (status.OSError() != kDiskFullErr) FailRecordStatus(status);
  // Room for the block, the index's growth and the slack behind the last
  // block, as the record layer asks for when it extends a file.
  const long grown = rangeLength + needed + fileSlack + long(kIndexEntrySize) * (indexGrowth + 1);
  SetFileLen(grown);
  // The second result is final: lack of room now fails like any other error.
  FailRecordStatus(write());
}

void CSubMultiFile::AddRecord(ObjRecord* record) {
  if (!AtSubLevel()) {
    CMultiUserDoc::AddRecord(record);
    return;
  }
  const long size = record->data ? long(plat::GetHandleSize(record->data)) : 0;
  WithRoom([&] { return records->AddRecord(record); }, size);
}

void CSubMultiFile::UpdateRecord(ObjRecord* record) {
  if (!AtSubLevel()) {
    CMultiUserDoc::UpdateRecord(record);
    return;
  }
  // The full size is asked for, not just the increase, because an updated record may be placed
  // elsewhere while its old bytes stay until the commit.
  const long size = record->data ? long(plat::GetHandleSize(record->data)) : 0;
  WithRoom([&] { return records->UpdateRecord(record); }, size);
}

// A date of 0 means the current time. Store failures are swallowed, so callers cannot learn from
// this whether the stamp was written.
void CSubMultiFile::SetSubFileModDate(unsigned long date) {
  if (!AtSubLevel() || !records) return;
  const bool took = !FileHeld();
  try {
    if (took) OpenSharedFile(plat::fsRdWrPerm);
    LoadMainIndex();
    if (baseOffset >= kSubFileHeaderBytes && records->Held() == LockKind::exclusive) {
      const unsigned long stamp = date != 0 ? date : NowStamp();
      // Written high byte first whatever the processor: 0x01020304 becomes 01 02 03 04, and
      // GetFileModDate puts it together in the same order.
      unsigned char bytes[4] = {static_cast<unsigned char>(stamp >> 24), static_cast<unsigned char>(stamp >> 16),
                                static_cast<unsigned char>(stamp >> 8), static_cast<unsigned char>(stamp)};
      // The base offset points behind the header, so the header's start is found by stepping back
      // over it.
      const off_t at = off_t(baseOffset - kSubFileHeaderBytes + kSubFileStampOffset);
      (void)!pwrite(records->FileDescriptor(), bytes, sizeof bytes, at);
    }
  } catch (const CException&) {
    // A stamp that could not be written only makes the sub-file look older.
  }
  if (took) {
    try {
      CloseSharedFile();
    } catch (const CException&) {
    }
  }
}

unsigned long CSubMultiFile::GetFileModDate() {
  if (!AtSubLevel() || !file) return CMultiUserDoc::GetFileModDate();
  const bool took = !FileHeld();
  unsigned long stamp = 0;
  try {
    if (took) OpenSharedFile(plat::fsRdPerm);
    LoadMainIndex();
    unsigned char header[kSubFileHeaderBytes] = {};
    // Only a header read in full is used; a short or failed read leaves the stamp at 0.
    if (records && baseOffset >= kSubFileHeaderBytes &&
        pread(records->FileDescriptor(), header, sizeof header, off_t(baseOffset - kSubFileHeaderBytes)) ==
            ssize_t(sizeof header)) {
      const unsigned char* p = header + kSubFileStampOffset;
      stamp = (static_cast<unsigned long>(p[0]) << 24) | (static_cast<unsigned long>(p[1]) << 16) |
              (static_cast<unsigned long>(p[2]) << 8) | p[3];
    }
  } catch (...) {
    if (took) CloseSharedFile();
    throw;
  }
  if (took) CloseSharedFile();
  return stamp;
}

// The stamp has to precede the base call, which gives up the hold it needs. As the file is still
// held, SetSubFileModDate neither opens nor closes it, and the two methods do not call each other
// in a circle.
void CSubMultiFile::CloseSharedFile() {
  const bool wroteSub = AtSubLevel() && FileHeld() && heldKind == LockKind::exclusive && baseOffset != 0;
  if (wroteSub && !suspendSubFileIndexWrite) SetSubFileModDate(0);
  CMultiUserDoc::CloseSharedFile();
}

void CSubMultiFile::OpenSharedFile(signed char permission) {
  // Noted before the base call so that a nested open keeps the range already found.
  const bool wasHeld = FileHeld();
  CMultiUserDoc::OpenSharedFile(permission);
  // Other users may have moved the sub-file's record since the last hold:
  // every hold finds it afresh. The range stays set between holds, so that
  // no call of the record layer reads the master's index as the sub-file's.
  if (wasHeld || !FileHeld() || !AtSubLevel()) return;
  try {
    ResetSubIndex();
  } catch (...) {
    // The caller sees the open fail and will not close, so the hold just taken is given back here.
    CloseSharedFile();
    throw;
  }
}

// ---- saving ----

bool CSubMultiFile::DoSave() {
  const bool saved = CMultiUserDoc::DoSave();
  if (!saved || subFileID == 0 || gImportingContacts || !file) return saved;
  const long id = subFileID;
  const bool took = !FileHeld();
  if (took) OpenSharedFile(plat::fsRdWrPerm);
  try {
    // The happening is recorded in the master, not in the sub-file. If that fails the exception
    // goes on to the caller, though the save itself has already succeeded.
    SwitchToMasterFile();
    AddHappening(kTagCSubFileRec, id, false, "", kHappenChanged);
  } catch (...) {
    SwitchToSubFile();
    if (took) CloseSharedFile();
    throw;
  }
  SwitchToSubFile();
  if (took) CloseSharedFile();
  return saved;
}

void CSubMultiFile::UpdateMenus() {
  CMultiUserDoc::UpdateMenus();
  // Done after the base class has set the menus, so that it cannot turn the command on again in
  // the same pass.
  if (subFileID != 0 && gBartender) gBartender->DisableCmd(kCmdSaveAs);
}
