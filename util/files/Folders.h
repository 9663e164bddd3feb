#pragma once
// Questions about folders and volumes, and scanning a folder's items.

#include <string>
#include <vector>

#include "framework/core/Toolbox.h"
#include "platform/types.h"

// 2, the answer of GetFolderID for a specification that names a file.
constexpr OSErr kNamesAFile = 2;

// 0 with the folder's id (and, when asked, its modification date in
// seconds since 1904) when `spec` names a folder; kNamesAFile when it names
// a file; otherwise the platform's error.
OSErr GetFolderID(const plat::FSSpec& spec, plat::SInt32* dirID, plat::UInt32* modDate = nullptr);
OSErr GetFolderID(plat::SInt16 vRefNum, plat::SInt32 parID, ConstStringPtr name, plat::SInt32* dirID,
                  plat::UInt32* modDate = nullptr);
// True with the folder's name; false with an empty name.
bool GetFolderName(plat::SInt16 vRefNum, plat::SInt32 dirID, StringPtr name);
OSErr GetFolderParentID(plat::SInt16 vRefNum, plat::SInt32 dirID, plat::SInt32* parID);
// True with the modification date; false with 0.
bool GetFolderMod(plat::SInt16 vRefNum, plat::SInt32 dirID, plat::UInt32* modDate);
// The number of items in the folder, with its name; raises on failure.
long GetDirData(StringPtr name, plat::SInt16 vRefNum, plat::SInt32 dirID);
// The name equals item `index` of the list of folder names the program
// knows (string list 2025), without regard to case.
bool MatchesFolderName(ConstStringPtr name, short index);

// The folder names the program knows (a string list), and its entries.
constexpr short kFolderNamesList = 2025;
enum : short {
  kMergeResultsFolder = 3,
  kMergeTemplatesFolder = 10,
  kCustSaveFolder = 16,
  kCustSaveFolder2 = 20,
  kMergeResultsFolder2 = 23,
  kMergeTemplatesFolder2 = 24,
  kNeverScanned = 26,
  kAttachmentsFolderName = 26,
  kNeverScanned2 = 29,
  kTemplatesFolder = 30,
};

// A scan of a folder's items by index. The folder is listed once, at the
// scan's first item, and walked with a cursor, so a scan of n items costs n
// look-ups rather than n listings. An item removed before the walk reaches
// it is passed over; one added during the walk is not seen.
struct FolderScanBlock {
  plat::SInt16 vRefNum = 0;
  plat::SInt32 dirID = 0;
  // The listing the walk goes through, the next name in it, and the index
  // that name answers to.
  std::vector<std::string> names;
  std::size_t cursor = 0;
  long nextIndex = 0;
};
void FolderScanInit(FolderScanBlock* block, plat::SInt16 vRefNum, plat::SInt32 dirID, StringPtr name);
// Item `index` (from 1) of the folder: its name, *found 1 and, when asked,
// its finder type and creator (0 for a folder). False past the last item.
// Asking for item 1 or for another folder starts the walk again; asking out
// of turn places the cursor at that index of the listing.
bool FolderScanNext(FolderScanBlock* block, plat::SInt16 vRefNum, plat::SInt32 dirID, long index, StringPtr name,
                    unsigned char* found, OSType* type = nullptr, OSType* creator = nullptr);
// Ends a scan, dropping its listing.
void FolderScanDispose(FolderScanBlock* block);
