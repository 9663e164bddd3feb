/*
 * Turns a file's volume and folder id into a whole path, and a path back into a folder id. Storing
 * resolves the reference to an FSSpec, takes the folder's prefix from the cache or walks up its
 * parents, and appends the file's name; a failure on the way ends in the short form of volume and
 * name. Loading goes the other way, from the volume down one folder at a time.
 */
#include "store/stream/StreamPaths.h"

#include <cstring>
#include <string>

#include "framework/core/CException.h"
#include "platform/files/Volumes.h"
#include "platform/text/Utf8.h"
#include "store/stream/StoreDirCache.h"
#include "util/files/FileRefs.h"
#include "util/files/Folders.h"

namespace {

constexpr char kSeparator = '\\';

void WritePath(std::string_view text, char* path, long capacity) {
  if (capacity < 1) return;
  const std::size_t n = plat::Utf8CutLength(text, std::size_t(capacity - 1));
  std::memcpy(path, text.data(), n);
  path[n] = 0;
}

void WriteFallback(std::string_view volume, std::string_view name, char* path, long capacity) {
  std::string text(volume);
  text += kSeparator;
  text += name;
  WritePath(text, path, capacity);
}

// The folder's path ending in a backslash, or false when some part of it
// cannot be named or it grows past `limit` bytes.
bool WalkUp(plat::SInt16 vRefNum, plat::SInt32 dirID, std::size_t limit, std::string* prefix) {
  std::string walked;
  // For the root folder the loop does not run, and the prefix is just the volume's name and a
  // backslash.
  for (plat::SInt32 dir = dirID; dir != plat::fsRtDirID;) {
    plat::Str255 folder;
    if (!GetFolderName(vRefNum, dir, folder)) return false;
    std::string part(plat::PStringView(folder));
    part += kSeparator;
    // The walk meets the deepest folder first, so each parent goes in front: "Prices\" becomes
    // "Office\Prices\".
    walked.insert(0, part);
    // Each step adds at least one byte, so a loop in the folder tree ends here.
    if (walked.size() > limit) return false;
    if (GetFolderParentID(vRefNum, dir, &dir) != plat::noErr) return false;
  }
  plat::Str31 volume;
  try {
    VRef2VolName(vRefNum, volume);
  } catch (const CException&) {
    return false;
  }
  std::string whole(plat::PStringView(volume));
  whole += kSeparator;
  *prefix = whole + walked;
  // The loop measured the folders alone, so the volume's name is counted here. *prefix is already
  // set even when the answer is false.
  return prefix->size() <= limit;
}

std::string VolumeNameOf(plat::SInt16 vRefNum) {
  plat::Str31 volume;
  try {
    VRef2VolName(vRefNum, volume);
  } catch (const CException&) {
    return {};
  }
  return std::string(plat::PStringView(volume));
}

}  // namespace

void MakePathFromFSSpec(const plat::FSSpec* spec, char* path, long capacity, StoreDirCache* cache) {
  const std::string_view name = plat::PStringView(spec->name);
  const std::size_t limit = capacity > 1 ? std::size_t(capacity - 1) : 0;
  const std::string* known = cache ? cache->Find(spec->vRefNum, spec->parID) : nullptr;
  std::string prefix;
  if (known) {
    prefix = *known;
  } else {
    if (!WalkUp(spec->vRefNum, spec->parID, limit, &prefix)) {
      WriteFallback(VolumeNameOf(spec->vRefNum), name, path, capacity);
      return;
    }
    // Only complete prefixes are kept; a folder whose walk failed is walked again for its next
    // file.
    if (cache) cache->Add(spec->vRefNum, spec->parID, prefix);
  }
  // With a capacity of 260 the limit is 259: a prefix of 250 bytes takes a name of 9, while one of
  // 10 gets the short form.
  if (prefix.size() + name.size() > limit) {
    WriteFallback(VolumeNameOf(spec->vRefNum), name, path, capacity);
    return;
  }
  WritePath(prefix + std::string(name), path, capacity);
}

void MakePathFromFileRef(const FileRef* ref, char* path, long capacity, StoreDirCache* cache) {
  plat::FSSpec spec;
  if (!FileRef2FSSpec(*ref, &spec)) {
    WriteFallback(plat::PStringView(ref->vName), plat::PStringView(ref->name), path, capacity);
    return;
  }
  MakePathFromFSSpec(&spec, path, capacity, cache);
}

// LoadFileRef uses *dirID after any result but nsvErr, so a missing folder leaves the reference in
// the deepest one found.
plat::OSErr Path2DirID(std::string_view path, plat::SInt32* dirID) {
  *dirID = plat::fsRtDirID;
  std::size_t cut = path.find(kSeparator);
  if (cut == std::string_view::npos) return plat::nsvErr;
  plat::Str255 volume;
  plat::SetPString(volume, path.substr(0, cut));
  plat::SInt16 vRefNum = 0;
  if (path.substr(0, cut).size() > 255 || !VolName2VRef(volume, &vRefNum)) return plat::nsvErr;
  for (;;) {
    const std::size_t start = cut + 1;
    cut = path.find(kSeparator, start);
    // "Disk:\Office\Prices\List" looks up Office, then Prices, and stops here at List, which has
    // no backslash after it.
    if (cut == std::string_view::npos) return plat::noErr;  // the file's name
    const std::string_view folder = path.substr(start, cut - start);
    if (folder.size() > 255) return plat::bdNamErr;
    plat::Str255 name;
    plat::SetPString(name, folder);
    plat::SInt32 found = 0;
    plat::OSErr err = GetFolderID(vRefNum, *dirID, name, &found);
    if (err == kNamesAFile) err = plat::dirNFErr;
    if (err != plat::noErr) return err;
    *dirID = found;
  }
}
