#include "documents/shared/CSubMultiFile.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include "framework/core/Failures.h"
#include "framework/app/AppGlobals.h"
#include "framework/menus/CBartender.h"
#include "platform/cursors/Cursors.h"
#include "platform/files/Files.h"
#include "platform/files/SafeSave.h"
#include "platform/memory/Memory.h"
#include "documents/links/CFileHotLink.h"
#include "documents/links/LinkIds.h"
#include "store/objects/CObjectList.h"
#include "store/recordfile/RecordFailure.h"
#include "store/recordfile/RecordStatus.h"
#include "ui/dialogs/CWaitStatus.h"
#include "ui/drag/CDragIcon.h"
#include "util/dates/DateTime.h"

bool suspendSubFileIndexWrite = false;
bool gImportingContacts = false;

namespace {

using LockKind = CRecordFile::LockKind;

[[noreturn]] void FailSubFileMissing() {
  Failure(kErrRecordMissing, SpecifyMsg(kStoreMessageList, kErrRecordMissing));
}

// The record layer's index log is for files whose index is rewritten in
// place only at checkpoints; a master's sub-files change under its index,
// and a sub-file is packed whole by compaction, so neither level keeps one.
constexpr long kNoIndexLog = 0x7FFFFFFF;

// The sub-file record's id that Save As tries: none, any new one.
constexpr long kNoSubFileID = -1;

void PutU32(unsigned char* at, unsigned long value) {
  at[0] = static_cast<unsigned char>(value >> 24);
  at[1] = static_cast<unsigned char>(value >> 16);
  at[2] = static_cast<unsigned char>(value >> 8);
  at[3] = static_cast<unsigned char>(value);
}

void ReadExactly(int fd, void* buffer, std::size_t length, off_t at) {
  if (pread(fd, buffer, length, at) != ssize_t(length)) FailOSErr(plat::ioErr);
}

void WriteExactly(int fd, const void* buffer, std::size_t length, off_t at) {
  if (pwrite(fd, buffer, length, at) != ssize_t(length)) FailOSErr(plat::ioErr);
}

unsigned long NowStamp() { return static_cast<unsigned long>(static_cast<plat::UInt32>(GetLongDateTime())); }

}  // namespace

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

void CSubMultiFile::SetCacheSizes(long slack, long growth, long limit) {
  if (subFileID != 0)
    SetSubCacheSizes(slack, growth, limit);
  else
    SetMasterCacheSizes(slack, growth, limit);
}

// ---- levels ----

void CSubMultiFile::SettleLevel() {
  if (!records || records->Held() != LockKind::exclusive) return;
  FailRecordStatus(records->CommitChanges());
  if (heldKind == LockKind::exclusive) FailRecordStatus(records->BeginChanges());
}

void CSubMultiFile::SetSubFileID(long subID) {
  // The next index load finds the record of the sub-file now selected.
  if (!atMasterLevel && baseOffset != 0) {
    SettleLevel();
    SetBaseOffset(0, -1);
  }
  savedBaseOffset = 0;
  savedRangeLength = -1;
  subFileID = subID;
}

void CSubMultiFile::SwitchToMasterFile() {
  CheckToSaveDeletedRecs();
  if (atMasterLevel) return;
  SettleLevel();
  savedBaseOffset = baseOffset;
  savedRangeLength = rangeLength;
  SetBaseOffset(0, -1);
  if (records) {
    records->SetRangeFixed(false);
    // The sub-files' blocks change in place, under the master's index:
    // the master is rewritten in place at every commit, never through a
    // log that checks the blocks it names.
    records->SetLogFrom(kNoIndexLog);
  }
  EnterLevel(true);
}

void CSubMultiFile::SwitchToSubFile() {
  CheckToSaveDeletedRecs();
  if (!atMasterLevel) return;
  SettleLevel();
  SetBaseOffset(savedBaseOffset, savedRangeLength);
  if (records) records->SetRangeFixed(savedRangeLength >= 0);
  savedBaseOffset = 0;
  savedRangeLength = -1;
  EnterLevel(false);
}

void CSubMultiFile::EnterLevel(bool master) {
  // Each level keeps its own history counter and modification date; the
  // other level's wait in the spare fields until it comes back.
  std::swap(lastHistoryCounter, otherHistoryCounter);
  const unsigned long date = lastSeenModDate;
  SetLastSeenModDate(otherModDate);
  otherModDate = date;
  ApplySizes(master ? masterSizes : subSizes);
  atMasterLevel = master;
}

// ---- finding the sub-file ----

long CSubMultiFile::GetSubFilesRecordOffset() {
  const bool wasSub = !atMasterLevel;
  if (wasSub) SwitchToMasterFile();
  long position = -1;
  try {
    CMultiUserDoc::LoadIndex();
    position = FindRecordsIndex(recordType, subFileID);
  } catch (...) {
    if (wasSub) SwitchToSubFile();
    throw;
  }
  if (wasSub) SwitchToSubFile();
  if (position < 0) FailSubFileMissing();
  return position;
}

void CSubMultiFile::GetSubFilesRecord(RecordIndex* entry) {
  const bool wasSub = !atMasterLevel;
  if (wasSub) SwitchToMasterFile();
  bool found = false;
  try {
    CMultiUserDoc::LoadIndex();
    const long position = FindRecordsIndex(recordType, subFileID);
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
  if (entry.length < kSubFileHeaderBytes) Failure(kErrIndexDamaged, SpecifyMsg(kStoreMessageList, kErrIndexDamaged));
  SetBaseOffset(entry.offset + kSubFileHeaderBytes, entry.length - kSubFileHeaderBytes);
  if (records) {
    records->SetRangeFixed(true);
    records->SetLogFrom(kNoIndexLog);
  }
}

void CSubMultiFile::LoadMainIndex() {
  if (subFileID == 0) return;
  if (!atMasterLevel && baseOffset == 0) ResetSubIndex();
}

void CSubMultiFile::LoadIndex() {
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

void CSubMultiFile::WriteSubFileRecord(ObjRecord* record, bool settle) {
  try {
    UpdateRecord(record);
  } catch (...) {
    ForgetRecord(record);
    throw;
  }
  ForgetRecord(record);
  if (settle) SettleLevel();
  long offset = 0, recordLength = 0;
  if (!FindRecord(recordType, subFileID, &offset, &recordLength)) FailSubFileMissing();
  savedBaseOffset = offset + kSubFileHeaderBytes;
  savedRangeLength = recordLength - kSubFileHeaderBytes;
}

void CSubMultiFile::SetFileLen(long length) {
  if (!AtSubLevel()) {
    CMultiUserDoc::SetFileLen(length);
    return;
  }
  if (length < 0) FailOSErr(plat::paramErr);
  LoadMainIndex();
  const bool took = !FileHeld();
  if (took) OpenSharedFile(plat::fsRdWrPerm);
  try {
    SwitchToMasterFile();
    try {
      ObjRecord record;
      if (!GetRecordCopy(&record, recordType, subFileID)) {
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
        if (wanted > old) std::memset(*record.data + old, 0, std::size_t(wanted - old));
      }
      // The record layer places the longer record in free bytes, moving it
      // when the bytes behind it are taken; the sub-file's old bytes stay
      // as they were until the master's new index is committed.
      WriteSubFileRecord(&record, false);
    } catch (...) {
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
    long lastEnd = long(index->indexLength);
    for (const RecordIndex& e : index->entries)
      if (e.offset >= 0) lastEnd = std::max(lastEnd, long(e.offset + e.length));
    const long slots = (long(index->indexLength) - long(kIndexHeaderSize)) / long(kIndexEntrySize);
    const bool indexFull = slots <= long(index->entries.size());
    long indexRoom = 0;
    if (indexFull) {
      // A longer index moves the blocks it then reaches behind the last one.
      indexRoom = long(kIndexEntrySize) * (indexGrowth + 1);
      const long newIndexEnd = long(index->indexLength) + indexRoom;
      for (const RecordIndex& e : index->entries)
        if (e.offset >= 0 && e.offset < newIndexEnd) indexRoom += e.length;
    }
    const long wanted = lastEnd + needed + fileSlack + indexRoom;
    if (rangeLength >= 0 && wanted > rangeLength) SetFileLen(wanted + long(kIndexEntrySize) * (indexGrowth + 1));
  }
  // Held for writing, the write only joins a batch, and the batch's commit
  // needs room of its own at the end of the range for its journal. The
  // range cannot grow at commit time (that needs the master level, and
  // leaving the level commits), so the write is given up and made again in
  // a larger range while the commit would not fit.
  long lacking = 0;
  for (int tries = 0;; ++tries) {
    RecordStatus status = write();
    if (status.Ok()) {
      plat::SInt64 shortfall = 0;
      status = records->CommitShortfall(&shortfall);
      if (status.Ok() && shortfall == 0) return;
      if (status.Ok()) status = RecordStatus::System(kDiskFullErr);
      AbandonLevelChanges();
      lacking = long(shortfall);
    }
    if (status.OSError() != kDiskFullErr || tries == 2) FailRecordStatus(status);
    // Room for the block, the index's growth and the slack behind the last
    // block, as the record layer asks for when it extends a file, and for
    // the commit's journal.
    SetFileLen(rangeLength + std::max(needed, lacking) + fileSlack + long(kIndexEntrySize) * (indexGrowth + 1));
  }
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
  const long size = record->data ? long(plat::GetHandleSize(record->data)) : 0;
  WithRoom([&] { return records->UpdateRecord(record); }, size);
}

void CSubMultiFile::SetSubFileModDate(unsigned long date) {
  if (!AtSubLevel() || !records) return;
  const bool took = !FileHeld();
  try {
    if (took) OpenSharedFile(plat::fsRdWrPerm);
    LoadMainIndex();
    if (baseOffset >= kSubFileHeaderBytes && records->Held() == LockKind::exclusive) {
      const unsigned long stamp = date != 0 ? date : NowStamp();
      unsigned char bytes[4] = {static_cast<unsigned char>(stamp >> 24), static_cast<unsigned char>(stamp >> 16),
                                static_cast<unsigned char>(stamp >> 8), static_cast<unsigned char>(stamp)};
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

void CSubMultiFile::CloseSharedFile() {
  const bool sub = AtSubLevel() && FileHeld() && records;
  const bool wroteSub = sub && heldKind == LockKind::exclusive && baseOffset != 0;
  // A sub-file is packed by rewriting its whole record (CompactFile),
  // never in place inside its range: the record layer's own compaction,
  // which a move of a record in the master also makes due, stays off here.
  if (wroteSub && !suspendSubFileIndexWrite) SetSubFileModDate(0);
  if (!sub) {
    CMultiUserDoc::CloseSharedFile();
    return;
  }
  CRecordFile* held = records.get();
  held->SetCompactionThreshold(CRecordFile::kNeverCompact);
  try {
    CMultiUserDoc::CloseSharedFile();
  } catch (...) {
    held->SetCompactionThreshold(compactionThreshold);
    throw;
  }
  held->SetCompactionThreshold(compactionThreshold);
}

void CSubMultiFile::LocateHeldPart() {
  // Other users, and other documents of this program on the same file, may
  // have moved the sub-file's record since the last hold (a compaction of
  // the master moves every record): every hold finds it afresh before the
  // sub-file's header is read. The range stays set between holds, so that
  // no call of the record layer reads the master's index as the sub-file's.
  if (AtSubLevel()) ResetSubIndex();
}

// ---- saving ----

bool CSubMultiFile::DoSave() {
  const bool saved = CMultiUserDoc::DoSave();
  if (!saved || subFileID == 0 || gImportingContacts || !file) return saved;
  const long id = subFileID;
  const bool took = !FileHeld();
  if (took) OpenSharedFile(plat::fsRdWrPerm);
  try {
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
  if (subFileID != 0 && gBartender) gBartender->DisableCmd(kCmdSaveAs);
}

// ---- Save As ----

void CSubMultiFile::AbandonLevelChanges() {
  if (!records || records->Held() != LockKind::exclusive) return;
  records->AbandonChanges();
  if (heldKind == LockKind::exclusive) (void)records->BeginChanges();
}

bool CSubMultiFile::DoSaveAs(plat::FSSpec* spec) {
  if (subFileID == 0) return CMultiUserDoc::DoSaveAs(spec);
  const bool wasSub = !atMasterLevel;
  // The new sub-file is written as it is made: nothing may pack it meanwhile.
  SetCompactionThreshold(CRecordFile::kNeverCompact);
  CSubFileRec subRecord;
  // Opening the new file must not load the master's records into the
  // document's lists: the first list set aside ends the table.
  CObjectList* firstList = registeredLists[0].list;
  const long tryID = subFileID;
  long addedID = 0;
  try {
    if (FileHeld()) CloseSharedFile();
    if (wasSub) SwitchToMasterFile();
    registeredLists[0].list = nullptr;
    subFileID = 0;
    savedBaseOffset = 0;
    savedRangeLength = -1;
    SetBaseOffset(0, -1);
    MakeQuietFile(spec, true);
    OpenSharedFile(plat::fsRdWrPerm);
    records->SetLogFrom(kNoIndexLog);
    LoadIndex();
    long id = tryID != kNoSubFileID && tryID != 0 && !HasRecord(kSubFileRecordType, tryID)
                  ? tryID
                  : GetUniqueRecordID(kSubFileRecordType, nullptr);
    while (HasRecord(kUnfinishedSubFileType, id)) id = GetUniqueRecordID(kSubFileRecordType, nullptr);
    // Made under a type no one takes for a sub-file, and given its own type
    // only once it is whole: a crash on the way leaves no half-saved
    // sub-file in the group file.
    subRecord.SetResType(kUnfinishedSubFileType);
    Add1Object(&subRecord, id, false);
    if (!HasRecord(kUnfinishedSubFileType, id)) Failure(kSaveNothingDone, 0);
    addedID = id;
    recordType = kUnfinishedSubFileType;
    registeredLists[0].list = firstList;
    subFileID = id;
    SwitchToSubFile();
    if (gImportingContacts) suspendSubFileIndexWrite = true;
    ResetSubIndex();
    LoadIndex();
    PrepareNewFile();
    // Every object goes into the new sub-file anew.
    for (MultiDocList& entry : registeredLists) {
      if (!entry.list) break;
      entry.list->DoForEach(CMultiUserDoc_SetSaveAsResIDs);
    }
    SetDragFileDef();
    const bool saved = DoSave();
    if (suspendSubFileIndexWrite) {
      suspendSubFileIndexWrite = false;
      WriteIndex();
    }
    if (!saved) Failure(kSaveNothingDone, 0);
    FinishSubFileRecord();
    CloseSharedFile();
    return saved;
  } catch (const CException&) {
    suspendSubFileIndexWrite = false;
    registeredLists[0].list = firstList;
    if (FileHeld()) {
      try {
        AbandonLevelChanges();
        if (addedID != 0) {
          SwitchToMasterFile();
          AbandonLevelChanges();
          if (HasRecord(recordType, addedID)) RemoveRecord(recordType, addedID);
          SettleLevel();
        }
      } catch (const CException&) {
        // The record stays behind as an empty sub-file nobody names.
      }
      if (wasSub) {
        savedBaseOffset = 0;
        savedRangeLength = -1;
        SwitchToSubFile();
      }
      try {
        CloseSharedFile();
      } catch (const CException&) {
      }
    } else if (wasSub && atMasterLevel) {
      SwitchToSubFile();
    }
    records.reset();
    borrowedPath = false;
    delete file;
    file = nullptr;
    delete fileAlias;
    fileAlias = nullptr;
    subFileID = kNoSubFileID;
    recordType = kSubFileRecordType;
    // The save inside may have finished before the failure and marked the
    // document saved; without a file nothing it holds is, so Save stays
    // offered and quitting asks about it.
    SetChanged(true);
    throw;
  }
}

void CSubMultiFile::FinishSubFileRecord() {
  if (recordType == kSubFileRecordType) return;
  SwitchToMasterFile();
  try {
    ObjRecord record;
    if (!GetRecordCopy(&record, recordType, subFileID)) {
      ForgetRecord(&record);
      FailSubFileMissing();
    }
    record.type = kSubFileRecordType;
    try {
      AddRecord(&record);
    } catch (...) {
      ForgetRecord(&record);
      throw;
    }
    ForgetRecord(&record);
    RemoveRecord(recordType, subFileID);
    // Other programs' group windows list the new sub-file from this notice:
    // the saves before it named a sub-file that did not exist yet.
    if (!gImportingContacts) AddHappening(kTagCSubFileRec, subFileID, false, "", kHappenAdded);
    // The sub-file appears in one commit of the master's index.
    SettleLevel();
  } catch (...) {
    AbandonLevelChanges();
    SwitchToSubFile();
    throw;
  }
  recordType = kSubFileRecordType;
  savedBaseOffset = 0;
  savedRangeLength = -1;
  SwitchToSubFile();
  ResetSubIndex();
}

// ---- compaction ----

std::vector<unsigned char> CSubMultiFile::PackedRecord(long length, long indexLength) {
  const CRecordFile::IndexImage* index = records->Index();
  std::vector<unsigned char> data(std::size_t(length), 0);
  // The record's own header stays: its version, tag and stamp.
  ReadExactly(records->FileDescriptor(), data.data(), std::size_t(kSubFileHeaderBytes),
              off_t(baseOffset - kSubFileHeaderBytes));
  unsigned char* image = data.data() + kSubFileHeaderBytes;
  PutU32(image, kRecordFileVersion);
  PutU32(image + 4, static_cast<unsigned long>(indexLength));
  PutU32(image + 8, static_cast<unsigned long>(index->entries.size()));
  long at = indexLength;
  std::size_t n = 0;
  for (const RecordIndex& entry : index->entries) {
    if (at + entry.length > length - kSubFileHeaderBytes) Failure(kErrIndexDamaged, SpecifyMsg(kStoreMessageList, kErrIndexDamaged));
    ReadExactly(records->FileDescriptor(), image + at, std::size_t(entry.length), off_t(baseOffset + entry.offset));
    RecordIndex moved = entry;
    moved.offset = plat::SInt32(at);
    StoreIndexEntry(image + kIndexHeaderSize + kIndexEntrySize * n, moved);
    at += entry.length;
    ++n;
  }
  return data;
}

void CSubMultiFile::CompactFile() {
  if (compactionThreshold == CRecordFile::kNeverCompact || !file) return;
  if (subFileID == 0) {
    if (baseOffset == 0) CMultiUserDoc::CompactFile();
    return;
  }
  const bool wasMaster = atMasterLevel;
  if (wasMaster) SwitchToSubFile();
  const bool took = !FileHeld();
  try {
    OpenSharedFile(plat::fsRdWrPerm);
    LoadIndex();
    SettleLevel();
    LoadIndex();
    const CRecordFile::IndexImage* index = records->Index();
    if (baseOffset != 0 && index && !index->entries.empty()) {
      // Free bytes between blocks, the first gap counted from the index's end.
      const long indexEnd = long(index->indexLength);
      long end = indexEnd, freeBytes = 0, blocks = 0;
      for (const RecordIndex& entry : index->entries) {
        if (entry.offset > end) freeBytes += entry.offset - end;
        end = std::max(end, long(entry.End()));
        blocks += entry.length;
      }
      const long dataArea = end - indexEnd;
      if (dataArea > 0 && freeBytes * 100 / dataArea < compactionThreshold) {
        if (rangeLength > end + fileSlack) SetFileLen(end + fileSlack);
      } else if (dataArea > 0) {
        if (!gWaiter) plat::SetCursorID(plat::kWatchCursor);
        const long count = long(index->entries.size());
        const long indexLength = long(kIndexEntrySize) * (count + indexGrowth) + long(kIndexHeaderSize);
        // The record keeps the slack behind its blocks less its own header;
        // a slack smaller than that header must not cut the last block.
        const long length = std::max(indexLength + blocks + fileSlack, indexLength + blocks + kSubFileHeaderBytes);
        std::vector<unsigned char> packed = PackedRecord(length, indexLength);
        SwitchToMasterFile();
        try {
          Handle data = plat::NewHandle(plat::Size(length));
          FailNIL(data);
          std::memcpy(*data, packed.data(), packed.size());
          ObjRecord record;
          MakeRecord(&record, recordType, subFileID, data);
          // Into free bytes; the commit flushes it before the master's
          // index names it.
          WriteSubFileRecord(&record, true);
        } catch (...) {
          AbandonLevelChanges();
          SwitchToSubFile();
          throw;
        }
        SwitchToSubFile();
      }
    }
  } catch (...) {
    if (took && FileHeld()) {
      try {
        CloseSharedFile();
      } catch (const CException&) {
      }
    }
    if (wasMaster) SwitchToMasterFile();
    throw;
  }
  if (took) CloseSharedFile();
  if (wasMaster) SwitchToMasterFile();
  try {
    NoteFileModDate();
  } catch (const CException&) {
  }
}

// ---- copying a sub-file ----

void CSubMultiFile::TakeImage(int fromFd, long from, long length, long sameFileSource) {
  SwitchToMasterFile();
  try {
    CMultiUserDoc::LoadIndex();
    const int fd = records->FileDescriptor();
    if (sameFileSource != 0) {
      long offset = 0, recordLength = 0;
      if (!FindRecord(kSubFileRecordType, sameFileSource, &offset, &recordLength)) FailSubFileMissing();
      fromFd = fd;
      from = offset + kSubFileHeaderBytes;
      length = recordLength - kSubFileHeaderBytes;
    }
    long position = FindRecordsIndex(recordType, subFileID);
    if (position < 0) FailSubFileMissing();
    unsigned char header[kSubFileHeaderBytes];
    ReadExactly(fd, header, sizeof header, off_t(records->Index()->entries[std::size_t(position)].offset));
    // A new place for the whole record: the sub-file made by Save As stays
    // as it was until the master's index names the copy.
    ResizeRecord(&position, length + kSubFileHeaderBytes);
    const RecordIndex placed = records->Index()->entries[std::size_t(position)];
    WriteExactly(fd, header, sizeof header, off_t(placed.offset));
    std::vector<unsigned char> piece(std::size_t(std::min(std::max(length, 1L), kCopyPieceBytes)));
    for (long done = 0; done < length;) {
      const long now = std::min(length - done, kCopyPieceBytes);
      ReadExactly(fromFd, piece.data(), std::size_t(now), off_t(from + done));
      WriteExactly(fd, piece.data(), std::size_t(now), off_t(placed.offset + kSubFileHeaderBytes + done));
      done += now;
    }
    if (fsync(fd) != 0) FailOSErr(plat::ioErr);
    WriteIndex();
    SettleLevel();
    savedBaseOffset = placed.offset + kSubFileHeaderBytes;
    savedRangeLength = length;
  } catch (...) {
    AbandonLevelChanges();
    SwitchToSubFile();
    throw;
  }
  SwitchToSubFile();
}

namespace {

// A document of CopyFromTo: no window, and its own descriptor, so that the
// source's shared hold and the target's exclusive one are separate.
class CopyDoc final : public CSubMultiFile {
 public:
  CopyDoc(unsigned long type, long subID) : CSubMultiFile(false, 0, type, subID) {
    SetBuildsWindow(false);
    SetHidden(true);
  }
  bool BorrowFileRef() override { return false; }
};

}  // namespace

void CopyFromTo(plat::FSSpec* source, long sourceID, plat::FSSpec* target, long* targetID, unsigned long fileType) {
  std::filesystem::path sourcePath, targetPath;
  FailOSErr(plat::FSSpecToPath(*source, &sourcePath));
  FailOSErr(plat::FSSpecToPath(*target, &targetPath));
  std::error_code ec;
  const bool sameFile = std::filesystem::equivalent(sourcePath, targetPath, ec);
  // A whole file cannot become one of its own sub-files.
  if (sameFile && sourceID == 0) FailOSErr(plat::paramErr);
  auto from = std::make_unique<CopyDoc>(0, sourceID);
  auto to = std::make_unique<CopyDoc>(fileType, *targetID != 0 ? *targetID : kNoSubFileID);
  auto release = [](CSubMultiFile* doc) {
    if (!doc->FileHeld()) return;
    try {
      doc->CloseSharedFile();
    } catch (const CException&) {
    }
  };
  try {
    from->MakeQuietFile(source, false);
    if (!to->DoSaveAs(target)) Failure(kSaveNothingDone, 0);
    *targetID = to->GetSubFileID();
    int fromFd = -1;
    long fromBase = 0, length = 0;
    if (!sameFile) {
      from->OpenSharedFile(plat::fsRdPerm);
      if (sourceID != 0) from->LoadIndex();
      length = from->GetFileLen();
      fromBase = from->GetBaseOffset();
      fromFd = from->RecordFile()->FileDescriptor();
    }
    to->OpenSharedFile(plat::fsRdWrPerm);
    to->LoadIndex();
    to->TakeImage(fromFd, fromBase, length, sameFile ? sourceID : 0);
    if (sourceID == 0) {
      // A whole file may keep its newest index changes in a log behind its
      // blocks; packed once, the sub-file has none.
      to->SetCompactionThreshold(0);
      to->CompactFile();
    }
    // The new sub-file was announced while still empty: other programs
    // read it again now that it holds the copy.
    if (!gImportingContacts) {
      to->SwitchToMasterFile();
      to->AddHappening(kTagCSubFileRec, *targetID, false, "", kHappenChanged);
      to->SwitchToSubFile();
    }
    to->CloseSharedFile();
    if (from->FileHeld()) from->CloseSharedFile();
  } catch (const CException&) {
    release(to.get());
    release(from.get());
    throw;
  }
}

void CopyToOwnFile(plat::FSSpec* source, long sourceID, plat::FSSpec* target, unsigned long fileType) {
  std::filesystem::path targetPath;
  // Never over a file that is there: the caller chose a free name.
  if (plat::FSSpecToPath(*target, &targetPath) == plat::noErr) FailOSErr(plat::dupFNErr);
  auto from = std::make_unique<CopyDoc>(0, sourceID);
  try {
    from->MakeQuietFile(source, false);
    from->OpenSharedFile(plat::fsRdPerm);
    if (sourceID != 0) from->LoadIndex();
    // A sub-file's offsets are relative to its base, so its bytes are a
    // record file of their own as they stand.
    const long length = from->GetFileLen();
    const long base = from->GetBaseOffset();
    const int fd = from->RecordFile()->FileDescriptor();
    FailOSErr(plat::SafeSave(*target, gSignature, fileType, [&](plat::SInt16 refNum) -> plat::OSErr {
      std::vector<unsigned char> piece(std::size_t(std::min(length, kCopyPieceBytes)));
      for (long done = 0; done < length;) {
        const long n = std::min(length - done, kCopyPieceBytes);
        ReadExactly(fd, piece.data(), std::size_t(n), off_t(base + done));
        plat::Size count = n;
        if (plat::OSErr err = plat::FSWrite(refNum, &count, piece.data())) return err;
        done += n;
      }
      return plat::noErr;
    }));
    from->CloseSharedFile();
  } catch (const CException&) {
    if (from->FileHeld()) {
      try {
        from->CloseSharedFile();
      } catch (const CException&) {
      }
    }
    throw;
  }
}

// ---- the drag icon ----

void CSubMultiFile::SetDragFileDef() {
  CMultiUserDoc::SetDragFileDef();
  // The base links the icon to the file; the link also names the customer.
  CDBObject* held = dragIcon ? dragIcon->GetDragObject() : nullptr;
  auto* link = held ? static_cast<CFileHotLink*>(held->GetBasedOn(kClassCFileHotLink)) : nullptr;
  if (!link || !file) return;
  plat::FSSpec spec;
  file->GetFSSpec(&spec);
  try {
    link->SetFileSpec(&spec, subFileID);
  } catch (const CException&) {
    // The link keeps the file alone.
  }
}
