#pragma once
// The content of the contact index, the contact list's own file: the
// listed customers at list depth, the contact-group files in use with the
// change stamp each had when the index was written, the customers whose
// volume is away, and the stamp of the file registries. The contact list
// document reads and writes it through these, so that the order of the
// fields in every version that is still read lives in one place.
//
// A damaged index must cost as little as possible: the customer list is
// the one field whose damage fails the read (the list is rebuilt from the
// files then). Group entries that cannot all be there end the group
// entries; the groups not read are dropped with their customers, as for a
// group file that has gone. When the groups come before the limbo list and
// cannot be trusted, the limbo list is left empty and the registry stamp 0,
// which makes the next build check every file.

#include <string>
#include <vector>

#include "contacts/records/CCustomerList.h"
#include "contacts/records/CLimboCustomer.h"
#include "store/objects/CObjectList.h"
#include "store/stream/CDBStream.h"
#include "platform/files/Files.h"
#include "util/files/FileRef.h"

namespace contactindex {

// The version written.
constexpr long kIndexVersion = 80;
// The oldest version read; older ones are refused with 7 (the list is then
// built from the files).
constexpr long kOldestIndexVersion = 29;
// From this version the group entries are stored (after the limbo list).
constexpr long kFirstGroupsVersion = 54;
// From this version the group entries come straight after the customers.
constexpr long kGroupsFirstVersion = 74;
// The least bytes a group entry takes: an empty file reference and its stamp.
constexpr long kLeastGroupEntryBytes = 5;

struct GroupEntry {
  FileRef file{};
  unsigned long stamp = 0;
};

// What is read besides the customers, which go straight into the list the
// document holds.
struct Content {
  std::vector<GroupEntry> groups;
  unsigned long registryStamp = 0;
  // Whether group entries were cut short or their count was damaged.
  bool groupsDamaged = false;
};

// Writes fields 1 to 5 at stream depth 1 (the stream's version is the
// index's).
void StoreContent(CDBStream* stream, CCustomerList* customers, const std::vector<GroupEntry>& groups,
                  CObjectList* limbos, unsigned long registryStamp);
// Reads the fields in the order the stream's version holds them, into
// `customers` and `limbos` (emptied first) and the answer. A damaged
// customer list fails with its failure and leaves both lists empty.
Content LoadContent(CDBStream* stream, CCustomerList* customers, CObjectList* limbos);

// What the list knows of a listed customer when it decides whether to read
// it from its file again.
struct ReadAgainFacts {
  long depth = 0;              // its load depth
  unsigned long modDate = 0;   // its file's recorded modification date
  long subFileID = 0;          // inside a group file when not 0
  bool fileExists = false;
  long fileVersion = -1;       // the file's format version; -1 unreadable
};
// Whether the list reads the customer again: one known by its file only,
// or every one while the whole list is rebuilt from the files, or one
// never dated, when its file is there; from an older index also a
// stand-alone customer whose file is of an older format or cannot be read
// (its list entry may lack what the current one holds).
bool MustReadAgain(const ReadAgainFacts& facts, long indexVersion, bool loadAllFromDisk);
// The format version a customer file begins with (big-endian), or -1 when
// fewer than four bytes can be read.
long FileFormatVersion(const plat::FSSpec& spec);

// The index's file name: string list 2025 index 2 with the extension of
// 'CNdx'.
std::string IndexFileName();
// An index kept under one of the names older versions gave it ("Contact
// List", "Kontaktlista", "Contact summary", the first found) is given the
// index's name, unless a file of that name is already in the folder.
// Answers whether one was renamed.
bool RenameOlderIndex(plat::SInt16 vRefNum, plat::SInt32 dirID);

}  // namespace contactindex
