#pragma once
// The record-level merge of a shared file on this computer with a partner
// copy: what changed on one side only since the last run is carried to the
// other, what changed on both or cannot be decided is put to the user (or,
// with the user's newer-change-wins switch, settled by the stamps), and
// sub-files are merged in turn. The local file remembers the run's end so
// that the next run is three-way.

#include "platform/types.h"
#include "util/files/FileRef.h"

class CLastSynchList;
class CObjectList;
class CSynchDoc;
class CSynchFileDoc;
class CSynchRecord;
class CSynchRecordSummaryList;

// Set once a run has logged its own failure, so that its callers do not log
// it again.
extern bool singleSynchErrorHandled;

// The record type of a sub-file.
constexpr OSType kSynchSubFileType = FourCC("scFi");
// The connection losses after which the partner is not closed.
constexpr short kErrSynchLineLost = 40;
constexpr short kErrSynchLineDropped = 46;
constexpr short kErrSynchNoAnswer = 61;
constexpr short kErrSynchHungUp = 62;

// The local file against the partner; true when no conflict is left.
bool SynchDirect(FileRef* file, CSynchDoc* partner, CObjectList* log);
// One file, or one sub-file, against its partner. A failure is logged here
// and raised again.
bool SynchDirectFile(CSynchFileDoc* local, CSynchDoc* partner, CObjectList* log, const char* fileName);
// The merge proper. Handled entries leave the partner's list and are
// deleted; the local entries that no partner entry matched stay in
// `localList`. Undecided records are appended to `problems`.
void DoSynch(CLastSynchList* last, CObjectList* problems, CSynchFileDoc* local, CObjectList* localList,
             CSynchRecordSummaryList* summary, CSynchDoc* partner, CObjectList* partnerList, CObjectList* log);
void SynchSubFiles(CSynchFileDoc* local, CSynchDoc* partner, CObjectList* log, CSynchRecord* entry);
// The stamp of the list's first deleted entry: from when the file remembers
// its deletions. 0 without one.
plat::UInt32 GetOldestDeleted(CObjectList* list);
