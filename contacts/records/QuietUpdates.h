#pragma once
// Adding a record to a customer's history, or changing one, without the
// customer being open: e-mail filing, a finished to-do written back into
// its memo, mail merge. The customer's file is opened by a document
// without a window for the one record, the customer's summary (last
// contacts, automatic to-dos, history flags of its list entry) is kept in
// step, and open windows of the same file are asked to look again.
//
// Any thread may call these. A worker (mail filing) touches no object of
// the main thread: the registry update, the to-do check and the request to
// open documents are handed to the main thread as urgent chores carrying
// copies of what they need.

#include "platform/files/Files.h"
#include "util/files/FileRef.h"

class CCustomer;
class CDBResObject;
class CDirector;

// The kinds of history record a quiet update knows. Quote and invoice
// headers and e-mails join with their records.
enum : short {
  kQuietKindNone = 0,
  kQuietKindMemo = 1,
  kQuietKindDocLink = 2,
};

// A record kind: the load-mask bit of the customer document that loads its
// list, and the list entry's history flag it sets.
struct QuietKind {
  unsigned short classTag;
  long loadBit;
  short kind;
  long entryFlag;
};
// The row of a class tag; a tag the table does not hold answers the row of
// kind 0 (no list, no flag).
const QuietKind& QuietKindOf(unsigned short classTag);

// Adds `object` to the history of the customer of `file` (sub-file
// `subFileID`, 0 for a file of its own); the object passes to the file and
// is deleted when it cannot be added. Answers whether it was added. The
// summary is refreshed for a memo not done.
bool QuietObjectAdd(const FileRef* file, long subFileID, CDBResObject* object);
// False, opening nothing, for a customer without a file name.
bool QuietObjectAdd(CCustomer* customer, CDBResObject* object);
// Copies what `object` carries into the matching record of the file; the
// caller keeps `object`. A message's copy (found by its identity) takes
// its action bits and the local user's read state. Answers whether a
// matching record was found, or true for a kind whose records are not
// edited (nothing is written).
bool QuietObjectEdit(const FileRef* file, long subFileID, CDBResObject* object);
bool QuietObjectEdit(CCustomer* customer, CDBResObject* object);
// The worker of both. Without the change right on the file (on the group
// file for a customer in one) nothing is written and the answer is false;
// the refusal is shown only on the main thread. A failure to open or write
// propagates after the temporary document and customer are gone.
bool QuietObjectDo(const FileRef* file, long subFileID, CDBResObject* object, unsigned char refreshSummary,
                   unsigned char isAdd);

// Sets the history flag of `kind` in the customer's stored summary, once;
// a group file records the change for the other programs that list it.
void DoCustomerSummaryAddedObjectUpdate(CCustomer* customer, short kind);

// An open customer document or contact-group document of `spec` takes in
// the changes of its file now; its failure is swallowed. Main thread only.
void CCustomer_ForceUpdate(CDirector* director, plat::FSSpec* spec);
// The same over every director of the application.
void CCustomer_ForceUpdateAll(const plat::FSSpec& spec);
