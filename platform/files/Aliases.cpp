/*
 * Makes, resolves and stores alias records, and separately follows symbolic links on disk. A
 * record holds its target twice, as a path and as a volume name with IDs and a file name;
 * ResolveAlias tries the path first, then the other, and rebuilds the record through NewAlias when
 * the target found differs. AliasToBytes and AliasFromBytes must agree field by field in order and
 * width.
 */
#include "platform/files/Aliases.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/files/DirRegistry.h"
#include "platform/files/Files.h"
#include "platform/files/Files_p.h"
#include "platform/files/Volumes.h"
#include "platform/text/Utf8.h"

namespace plat {

namespace fs = std::filesystem;

namespace {

constexpr char kAliasMagic[] = "VQAL";
constexpr UInt16 kAliasVersion = 1;
constexpr std::size_t kMaxAliasPath = 4096;

bool IsFolderAt(const fs::path& path) {
  // stat follows symbolic links, so a link to a folder counts as a folder.
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

OSErr NewAlias(const FSSpec& target, AliasRecord* alias) {
  fs::path path;
  if (OSErr err = FSSpecToPath(target, &path)) return err;
  CatInfo info;
  if (OSErr err = GetCatInfo(target, &info)) return err;
  VolumeInfo volume;
  if (OSErr err = GetVolumeByRefNum(target.vRefNum, &volume)) return err;
  AliasRecord made;
  made.path = path.string();
  made.volumeName = volume.name;
  made.parID = target.parID;
  // Only a folder stores its own ID; 0 sends ResolveAlias to the parent ID and name instead.
  made.targetID = info.isFolder ? info.dirID : 0;
  made.name = std::string(PStringView(target.name));
  made.isFolder = info.isFolder;
  *alias = std::move(made);
  return noErr;
}

OSErr ResolveAlias(AliasRecord* alias, FSSpec* target, bool* wasChanged, bool* isFolder) {
  if (wasChanged) *wasChanged = false;
  FSSpec found;
  OSErr err = fnfErr;
  // An empty or relative path is skipped, leaving fnfErr in place so that the lookup by volume
  // runs.
  if (!alias->path.empty() && alias->path.front() == '/') err = PathToFSSpec(alias->path, &found);
  if (err != noErr) {
    VolumeInfo volume;
    if (GetVolumeByName(alias->volumeName, &volume) != noErr) return fnfErr;
    // A folder is looked up by its ID alone, without its stored name or parent; a file needs both.
    if (alias->isFolder && alias->targetID != 0) {
      fs::path dir;
      if (TheDirRegistry().PathForId(volume, alias->targetID, &dir) != noErr) return fnfErr;
      err = PathToFSSpec(dir, &found);
    } else {
      err = FSMakeFSSpec(volume.vRefNum, alias->parID, alias->name, &found);
    }
    if (err != noErr) return err == dirNFErr ? OSErr(fnfErr) : err;
  }
  fs::path now;
  if (FSSpecToPath(found, &now) != noErr) return fnfErr;
  bool folder = IsFolderAt(now);
  std::string name(PStringView(found.name));
  if (now.string() != alias->path || found.parID != alias->parID || name != alias->name ||
      folder != alias->isFolder) {
    NewAlias(found, alias);
    if (wasChanged) *wasChanged = true;
  }
  *target = found;
  if (isFolder) *isFolder = folder;
  return noErr;
}

std::string AliasToBytes(const AliasRecord& alias) {
  files_p::ByteWriter out;
  out.bytes.append(kAliasMagic, 4);
  out.U16(kAliasVersion);
  out.U8(alias.isFolder ? 1 : 0);
  out.U32(UInt32(alias.parID));
  out.U32(UInt32(alias.targetID));
  // An overlong path is stored empty rather than cut, since a shortened path could name something
  // else; resolving then relies on the volume and IDs.
  out.Text16(alias.path.size() <= kMaxAliasPath ? alias.path : std::string());
  out.Text16(Utf8Cut(alias.volumeName, kMaxFileNameBytes));
  out.Text16(Utf8Cut(alias.name, kMaxFileNameBytes));
  return std::move(out.bytes);
}

OSErr AliasFromBytes(std::string_view bytes, AliasRecord* alias) {
  files_p::ByteReader in(bytes);
  if (in.Text(4) != kAliasMagic || in.U16() != kAliasVersion) return paramErr;
  AliasRecord read;
  UInt8 folder = in.U8();
  read.parID = SInt32(in.U32());
  read.targetID = SInt32(in.U32());
  read.path = in.Text16();
  read.volumeName = in.Text16();
  read.name = in.Text16();
  read.isFolder = folder == 1;
  // All fields are read before this single check, and leftover bytes or a folder flag other than 0
  // or 1 are refused. The caller's record stays untouched on failure.
  if (!in.ok || folder > 1 || in.Left() != 0 || read.path.size() > kMaxAliasPath ||
      read.volumeName.size() > kMaxFileNameBytes || read.name.size() > kMaxFileNameBytes)
    return paramErr;
  *alias = std::move(read);
  return noErr;
}

OSErr ResolveAliasFile(FSSpec* spec, bool resolveChains, bool* targetIsFolder, bool* wasAliased) {
  if (wasAliased) *wasAliased = false;
  FSSpec current = *spec;
  bool aliased = false;
  for (int hops = 0;; ++hops) {
    fs::path path;
    if (OSErr err = FSSpecToPath(current, &path)) return err;
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) return files_p::ErrnoToOSErr(errno);
    // lstat reports the link itself, so a link is noticed here. Without resolveChains one hop is
    // the most taken, even if it lands on another link.
    bool stop = !S_ISLNK(st.st_mode) || (aliased && !resolveChains);
    if (stop) {
      *spec = current;
      if (targetIsFolder) *targetIsFolder = IsFolderAt(path);
      if (wasAliased) *wasAliased = aliased;
      return noErr;
    }
    // `hops` is the number of links already followed, so exactly kMaxAliasChain are allowed and a
    // circle of links ends in paramErr.
    if (hops >= kMaxAliasChain) return paramErr;
    std::error_code ec;
    fs::path link = fs::read_symlink(path, ec);
    if (ec) return files_p::ErrnoToOSErr(ec.value());
    // A relative link counts from the folder that holds it, not the working directory: "c" in
    // /a/b/link gives /a/b/c.
    if (link.is_relative()) link = path.parent_path() / link;
    FSSpec next;
    if (OSErr err = PathToFSSpec(link, &next)) return err == dirNFErr ? OSErr(fnfErr) : err;
    current = next;
    aliased = true;
  }
}

}  // namespace plat
