#pragma once
// Saving without risk to the file saved over: the new contents go to a
// temporary file in the same folder, which reaches the disk and is then
// renamed over the old file in one step. A failure at any point (the
// writer's error, a full disk, an exception thrown by the writer) removes
// the temporary file and leaves the old file as it was.

#include <functional>
#include <string>

#include "platform/types.h"

namespace plat {

// Fills the temporary file through its open fork (read and write, mark at
// 0); noErr to keep what was written.
using SafeSaveWriter = std::function<OSErr(SInt16 refNum)>;

// Replaces the file `target` names, or makes it. A replaced file keeps its
// type, creator, flags and access rights; a new one gets `creator` and
// `type`. When `target` is a symbolic link, the file it points at is
// replaced and the link stays. A target open for writing elsewhere is
// opWrErr: that fork would go on writing into the old file.
OSErr SafeSave(const FSSpec& target, OSType creator, OSType type, const SafeSaveWriter& writer);

// The same for a file open as `refNum` (for writing): afterwards the fork
// is open on the new file with its old permission, the mark where the
// writer left it.
OSErr SafeSaveOpenFile(SInt16 refNum, const SafeSaveWriter& writer);

// The same discipline for a writer that writes as it goes, in pieces, over
// a longer time: Begin makes the hidden temporary file beside the target
// (already carrying the old file's type, creator and rights, or `creator`
// and `type` for a new file), the caller writes through RefNum(), and
// Commit flushes it and renames it over the target in one step. Until
// Commit succeeds the target is untouched; destroying the object before
// then (or Abandon) removes the temporary file. A folder the user may not
// write fails in Begin with permErr.
class SafeSaveFile {
 public:
  SafeSaveFile() = default;
  ~SafeSaveFile();
  SafeSaveFile(const SafeSaveFile&) = delete;
  SafeSaveFile& operator=(const SafeSaveFile&) = delete;

  OSErr Begin(const FSSpec& target, OSType creator, OSType type);
  // The temporary file's fork, open for reading and writing; 0 before
  // Begin and after Commit or Abandon.
  SInt16 RefNum() const { return refNum; }
  bool Pending() const { return !tempPath.empty(); }
  OSErr Commit();
  void Abandon();

 private:
  std::string targetPath;
  std::string tempPath;
  SInt16 refNum = 0;
};

}  // namespace plat
