#pragma once
// What the menus that list the office's files need of the registries: the
// files a menu lists, in the order it lists them, so that a menu's item and
// the file its choice opens are found the same way; the item texts; the
// merge items enabled for the windows that can merge; and the time the
// customer and group registries last changed.
//
// The registries are the application object's (gKeelixApp), on the main
// thread; without an application every list is empty.

#include <initializer_list>
#include <string>
#include <vector>

#include "framework/core/Toolbox.h"
#include "platform/types.h"
#include "util/files/FileRef.h"
#include "util/files/FileRegistries.h"

class CArray;

namespace office {

// The menus of office files by id.
constexpr short kMergeMenu = 100;
constexpr short kReplyWithMenu = 108;
constexpr short kReplyWithMenuToo = 2105;
constexpr short kReportsMenu = 119;
constexpr short kLayoutsMenu = 233;
constexpr short kOpenGroupMenu = 124;
constexpr short kCatPriceMenu = 125;
// Menus give their items' commands as -(menu id * 65536 + item).
constexpr long kMenuShift = 65536;
// Merge commands the windows that can merge offer.
constexpr long kCmdMergeFiles = 2053;
constexpr long kCmdEditMergeFiles = 2055;

// The entries of the typed-file registry of one of the types, in registry
// order, less the `skip` file (when given) and less entries whose volume is
// not there to name a place: the files a menu lists, item k for entry k.
std::vector<UsefulFileEntry> ListedUsefulFiles(CArray* files, std::initializer_list<OSType> types,
                                               const FileRef* skip);

// Sorts the merge-file registry by name, in the system's collation order
// with case ignored (names equal so keep a byte order between them, so the
// order never depends on where the entries were).
void SortMergeFiles(CArray* merges);

// A file's name as the menus of layouts, reports, groups and catalogues
// show it: without its 3- or 4-letter extension, each hyphen an underscore.
std::string OfficeFileItemText(ConstStringPtr name);

// Enables the merge commands and the first item of the merge menu for each
// merge document the registry holds: the windows that merge call it from
// their menu update.
void CanMergeFiles();

// When the customer-file or group-file registry last changed, in seconds
// since 1904; 0 without an application.
unsigned long GetLastCustFileArrayMod();

}  // namespace office
