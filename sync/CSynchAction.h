#pragma once
// One line of a synchronisation log, and the readable description of a
// record that log lines and conflicts show: the kind of record, its string
// id and its display name.

#include <memory>

#include "framework/core/CString.h"
#include "platform/types.h"
#include "store/objects/CDBObject.h"

struct ObjRecord;
class CSynchDoc;
class CSynchRecord;

// The lists of the log's texts.
constexpr short kSynchLabelsList = 2140;
constexpr short kSynchKindsList = 2143;
constexpr short kSynchProblemKindsList = 2144;

// Kinds of log line.
enum SynchActionKind : short {
  kSynchAdded = 1,
  kSynchRemoved = 2,
  kSynchReplaced = 3,
  kSynchFileStarts = 4,
  kSynchFileDone = 5,
  kSynchFileProblems = 6,
  kSynchTCPStarting = 7,
  kSynchTCPStarted = 8,
  kSynchHelloSent = 9,
  kSynchSessionEnded = 10,
  kSynchFolderRunStarts = 11,
  kSynchFolderRunDone = 12,
  kSynchFirstSynch = 13,
  kSynchErrorLine = 14,
  kSynchProblemLine = 15,
  kSynchInfoLine = 16,
};

class CSynchAction : public CDBObject {
 public:
  // Every line is timed when it is made.
  CSynchAction(short kind, const char* text);
  // The text is entry `index` of string list `list`.
  CSynchAction(short kind, short list, short index);
  // A conflict or error line (kind 15).
  CSynchAction(short problemKind, short label, const char* text);
  explicit CSynchAction(short kind);
  // A line about a record: its description, string id and name, the name
  // looked up through `doc` when the record's header has none.
  CSynchAction(short kind, short label, ObjRecord* record, CSynchDoc* doc);
  ~CSynchAction() override = default;

  const CString* Text() const { return text.get(); }

  unsigned short label = 0;
  unsigned short kind = 0;
  unsigned short problemKind = 0;
  plat::UInt32 time = 0;

 private:
  std::unique_ptr<CString> text;
};

// The kind of record of a type (list 2015); empty for a type not described.
void GetRecordDescription(unsigned long type, unsigned char* description);
// A record's display name, found in its contents; empty when it has none.
// Quote and invoice bodies need `doc`, which holds their headers.
void GetRecordName(ObjRecord* record, CSynchDoc* doc, unsigned char* name);
// A record entry as conflicts describe it: its kind, its string id in
// quotes (not for custom properties) and its name in quotes, read from the
// record in `doc` when the entry has none.
CString SynchEntryDescription(CSynchRecord* entry, CSynchDoc* doc);
