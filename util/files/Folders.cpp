/*
 * Looks up ids, names, parents and dates of folders, and walks a folder's items by index. The
 * look-ups each fetch one CatInfo record and copy out the part asked for. A scan keeps its state
 * in the caller's FolderScanBlock: FolderScanInit clears it, FolderScanNext takes a listing of
 * names when it needs one and looks up one name after another, and FolderScanDispose lets the
 * listing go.
 */
#include "util/files/Folders.h"

#include <string>

#include "framework/core/Failures.h"
#include "platform/files/Files.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "util/files/FileRefs.h"

namespace {


// For a file both outputs keep their old values, so the result has to be checked before they are
// used.
OSErr FolderIDOf(const plat::CatInfo& info, plat::SInt32* dirID, plat::UInt32* modDate) {
  if (!info.isFolder) return kNamesAFile;
  *dirID = info.dirID;
  if (modDate) *modDate = info.modDate;
  return plat::noErr;
}

}  // namespace

OSErr GetFolderID(const plat::FSSpec& spec, plat::SInt32* dirID, plat::UInt32* modDate) {
  plat::CatInfo info;
  if (OSErr err = plat::GetCatInfo(spec, &info)) return err;
  return FolderIDOf(info, dirID, modDate);
}

OSErr GetFolderID(plat::SInt16 vRefNum, plat::SInt32 parID, ConstStringPtr name, plat::SInt32* dirID,
                  plat::UInt32* modDate) {
  plat::FSSpec spec;
  spec.vRefNum = vRefNum;
  spec.parID = parID;
  plat::SetPString(spec.name, plat::PStringView(name));
  return GetFolderID(spec, dirID, modDate);
}

bool GetFolderName(plat::SInt16 vRefNum, plat::SInt32 dirID, StringPtr name) {
  plat::CatInfo info;
  if (plat::GetFolderInfo(vRefNum, dirID, &info) != plat::noErr) {
    name[0] = 0;
    return false;
  }
  plat::SetPString(name, info.name);
  return true;
}

OSErr GetFolderParentID(plat::SInt16 vRefNum, plat::SInt32 dirID, plat::SInt32* parID) {
  plat::CatInfo info;
  if (OSErr err = plat::GetFolderInfo(vRefNum, dirID, &info)) return err;
  *parID = info.parID;
  return plat::noErr;
}

bool GetFolderMod(plat::SInt16 vRefNum, plat::SInt32 dirID, plat::UInt32* modDate) {
  plat::CatInfo info;
  if (plat::GetFolderInfo(vRefNum, dirID, &info) != plat::noErr) {
    *modDate = 0;
    return false;
  }
  *modDate = info.modDate;
  return true;
}

long GetDirData(StringPtr name, plat::SInt16 vRefNum, plat::SInt32 dirID) {
  plat::CatInfo info;
  FailOSErr(plat::GetFolderInfo(vRefNum, dirID, &info));
  plat::SetPString(name, info.name);
  return info.itemCount;
}

bool MatchesFolderName(ConstStringPtr name, short index) {
  std::string known;
  // An index the string list does not have counts as no match.
  return plat::GetIndString(known, kFolderNamesList, index) && EqualFileName(plat::PStringView(name), known);
}

void FolderScanInit(FolderScanBlock* block, plat::SInt16 vRefNum, plat::SInt32 dirID, StringPtr name) {
  block->vRefNum = vRefNum;
  block->dirID = dirID;
  block->names.clear();
  block->cursor = 0;
  // 0 means that no listing has been taken, which makes the next FolderScanNext take one whatever
  // index it asks for.
  block->nextIndex = 0;
  if (name) name[0] = 0;
}

// Writes name and *found only on success. A caller must go by the result or clear *found itself.
bool FolderScanNext(FolderScanBlock* block, plat::SInt16 vRefNum, plat::SInt32 dirID, long index, StringPtr name,
                    unsigned char* found, OSType* type, OSType* creator) {
  if (index < 1) return false;
  const bool sameFolder = block->vRefNum == vRefNum && block->dirID == dirID;
  if (!sameFolder || index == 1 || block->nextIndex == 0) {
    block->vRefNum = vRefNum;
    block->dirID = dirID;
    block->names.clear();
    // Cleared before the listing is attempted, so that after a failure the next call lists again
    // instead of walking an empty list.
    block->nextIndex = 0;
    if (plat::ListFolderNames(vRefNum, dirID, &block->names) != plat::noErr) return false;
    block->cursor = 0;
    block->nextIndex = 1;
  }
  // The cursor is moved only for an index out of turn, because it may rightly be ahead of the
  // index. With A, B, C listed and B since removed, index 2 answers C and leaves the cursor at 3;
  // resetting it to 2 for index 3 would answer C twice.
  if (index != block->nextIndex) block->cursor = std::size_t(index - 1);

  plat::CatInfo info;
  for (;;) {
    if (block->cursor >= block->names.size()) return false;
    plat::FSSpec spec;
    spec.vRefNum = vRefNum;
    spec.parID = dirID;
    plat::SetPString(spec.name, block->names[block->cursor]);
    ++block->cursor;
    const OSErr err = plat::GetCatInfo(spec, &info);
    if (err == plat::noErr) break;
    // Gone since the listing was taken: the next one answers to this index.
    if (err != plat::fnfErr) return false;
  }
  block->nextIndex = index + 1;
  plat::SetPString(name, info.name);
  *found = 1;
  if (type) *type = info.isFolder ? 0 : info.finderInfo.fdType;
  if (creator) *creator = info.isFolder ? 0 : info.finderInfo.fdCreator;
  return true;
}

void FolderScanDispose(FolderScanBlock* block) {
  block->names.clear();
  block->names.shrink_to_fit();
  // Makes a block that is used again after this take a new listing.
  block->nextIndex = 0;
}
