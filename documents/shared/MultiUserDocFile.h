#pragma once
// How the shared record file document's operations hold the file: taken for
// one operation unless the caller holds it already, committed at the end of
// each change so that a record and its happening become visible together,
// and let go before any question is asked. For the document's own files.

#include <string>

#include "documents/shared/CMultiUserDoc.h"

class CDBObject;

namespace multidoc {

// The file's path on this machine.
std::string PathOf(CFile* file);

// Takes the file for an operation (1 read, 3 write); true when it was not
// held before, so the operation lets it go at the end. A write on a file
// held only for reading takes the exclusive lock for the rest of the hold.
bool TakeFile(CMultiUserDoc* doc, signed char permission);
// Lets the file go when this operation took it.
void LetGo(CMultiUserDoc* doc, bool took);
// After a failure: forgets what the operation changed since the last
// commit, and lets the file go when this operation took it. A damaged
// history (code 19) is removed in a commit of its own. Never raises.
void LetGoAfterFailure(CMultiUserDoc* doc, bool took, short code = 0);
// Makes what was changed since the last commit visible to other programs
// at once, keeping the hold.
void CommitChanges(CMultiUserDoc* doc);

// Lets the file go, whoever took it, before a question or an alert; the
// answer is the hold to take again afterwards (0 none, 1 read, 3 write).
signed char LetGoForQuestion(CMultiUserDoc* doc);
void TakeBackAfterQuestion(CMultiUserDoc* doc, signed char permission);
// Moves the global waiter on. When it is about to let events through, the
// file is let go for that moment, as for a question, so that no other
// program waits on this user; true when it was let go (the index and the
// records may have changed meanwhile).
bool ShowProgress(CMultiUserDoc* doc, long level, long position, long maximum);

// Puts `successor` in `old`'s place in the list, whether or not the list
// depends on its objects, then lets `old` resign in its favour (which
// deletes it). `index` is old's 1-based place when the caller knows it, else
// 0; when `old` is not in the list it only resigns.
void ReplaceObject(CObjectList* list, CDBObject* old, CDBObject* successor, long index = 0);

// The clock as the 32-bit seconds that records and happenings are stamped with.
unsigned long NowSeconds();

// The big-endian u32 at `offset` of the record's data, or `otherwise` when
// the data is shorter.
unsigned long RecordU32(const ObjRecord& record, long offset, unsigned long otherwise);
long RecordSize(const ObjRecord& record);

// Entry `index` of string list `list` with ^0, ^1 and ^2 replaced.
CString ListMessage(short list, short index, const std::string& p0 = "", const std::string& p1 = "",
                    const std::string& p2 = "");
// The record's type name and description.
void Describe(CDBResObject* object, std::string* typeName, std::string* description);

}  // namespace multidoc
