#pragma once
// The file service: specifications, creating, deleting and renaming files
// and folders, open data forks with a mark, finder information, and folder
// listings by index. Every call answers with the platform's error codes.
//
// Names that arrive from stored data or from outside never become a path
// as they stand: every name a call turns into a path is checked first (see
// CheckFileName), and a name that fails is bdNamErr.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

namespace plat {

// Open permissions.
enum : SInt8 { fsCurPerm = 0, fsRdPerm = 1, fsWrPerm = 2, fsRdWrPerm = 3 };
// Positioning modes of SetFPos.
enum : SInt16 { fsAtMark = 0, fsFromStart = 1, fsFromLEOF = 2, fsFromMark = 3 };
// Finder flags the layer itself sets.
enum : UInt16 { kIsAlias = 0x8000, kHasCustomIcon = 0x0400 };

// The longest name a Linux folder entry can have.
inline constexpr std::size_t kMaxFileNameBytes = 255;

// noErr for a name that may be made into a path inside a folder; bdNamErr
// for an empty name, one over kMaxFileNameBytes, one holding '/' or NUL,
// "." and "..", and any name with a leading '.' (hidden files are the
// system's and this layer's own, never the program's documents).
OSErr CheckFileName(std::string_view name);

// The specification of `name` in folder `dirID` of volume `vRefNum`.
// vRefNum 0 is the volume of the working folder; dirID 0 is the working
// folder when it is on that volume, else the volume's root. The name may be
// a partial path (":Folder:File") or a full one ("Volume:Folder:File");
// going up ("::") is refused. An empty name specifies the folder itself.
// Answers noErr when the item exists, fnfErr when only its folder does (the
// specification is then filled in, ready for FSpCreate), dirNFErr when a
// folder on the way is missing, nsvErr for an unknown volume.
OSErr FSMakeFSSpec(SInt16 vRefNum, SInt32 dirID, std::string_view name, FSSpec* spec);
OSErr FSMakeFSSpec(SInt16 vRefNum, SInt32 dirID, ConstStringPtr name, FSSpec* spec);

// A path (absolute or from the working folder) to a specification and back.
// The answers are as FSMakeFSSpec's.
OSErr PathToFSSpec(const std::filesystem::path& path, FSSpec* spec);
OSErr FSSpecToPath(const FSSpec& spec, std::filesystem::path* path);

OSErr FSpCreate(const FSSpec& spec, OSType creator, OSType fileType);
// Makes the folder and gives its id.
OSErr FSpDirCreate(const FSSpec& spec, SInt32* createdDirID);
// An open file, or a folder that is not empty, is fBsyErr.
OSErr FSpDelete(const FSSpec& spec);
// Renames in place; a name already used in the folder is dupFNErr.
OSErr FSpRename(const FSSpec& spec, std::string_view newName);
OSErr FSpRename(const FSSpec& spec, ConstStringPtr newName);

// Type, creator and flags of a file (fnfErr for a folder). A symbolic link
// stands for an alias: it answers its target's type and creator with
// kIsAlias set.
OSErr FSpGetFInfo(const FSSpec& spec, FInfo* info);
OSErr FSpSetFInfo(const FSSpec& spec, const FInfo& info);

// Opens the data fork. Asking for writing a file that is already open for
// writing is opWrErr.
OSErr FSpOpenDF(const FSSpec& spec, SInt8 permission, SInt16* refNum);
// Reads or writes *count bytes at the mark and moves it; *count becomes the
// number done. Reading past the end reads what is there and answers eofErr.
OSErr FSRead(SInt16 refNum, Size* count, void* buffer);
OSErr FSWrite(SInt16 refNum, Size* count, const void* buffer);
OSErr GetEOF(SInt16 refNum, Size* length);
// The mark moves back to the new end when it was past it.
OSErr SetEOF(SInt16 refNum, Size length);
OSErr GetFPos(SInt16 refNum, Size* position);
// A position before the start is posErr and leaves the mark; one past the
// end puts the mark at the end and answers eofErr.
OSErr SetFPos(SInt16 refNum, SInt16 mode, Size offset);
// Writes what was written through to the disk.
OSErr FSFlush(SInt16 refNum);
// Closes the fork; a file written to reaches the disk before it is closed.
OSErr FSClose(SInt16 refNum);
// Files reach the disk when they are flushed or closed, so this only
// checks that the volume is mounted.
OSErr FlushVol(SInt16 vRefNum);

// One item of a folder, or a folder itself.
struct CatInfo {
  std::string name;
  bool isFolder = false;
  SInt16 vRefNum = 0;
  SInt32 dirID = 0;  // a folder's own id; 0 for a file
  SInt32 parID = 0;
  FInfo finderInfo;
  Size dataLength = 0;
  Size rsrcLength = 0;  // no file has a second fork here
  UInt32 createDate = 0;  // seconds since 1904
  UInt32 modDate = 0;
  // The nanoseconds within modDate's second, where the file system keeps
  // them: two changes within one second still give two dates.
  UInt32 modNanoseconds = 0;
  long itemCount = 0;  // a folder's items, as the listing shows them
};

OSErr GetCatInfo(const FSSpec& spec, CatInfo* info);
// Item `index` (1-based) of a folder, in name order; hidden items are not
// listed. Past the last item the answer is fnfErr.
OSErr GetCatInfoByIndex(SInt16 vRefNum, SInt32 dirID, long index, CatInfo* info);
// The names of a folder's items in the order GetCatInfoByIndex numbers
// them, read in one pass, for a walk that describes each item in turn.
OSErr ListFolderNames(SInt16 vRefNum, SInt32 dirID, std::vector<std::string>* names);
// The folder itself; the root answers the volume's name and parent id fsRtParID.
OSErr GetFolderInfo(SInt16 vRefNum, SInt32 dirID, CatInfo* info);

}  // namespace plat
