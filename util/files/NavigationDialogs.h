#pragma once
// The open and save dialogs as the program sets them up: the common
// options, a save dialog proposing a name in a given folder, and an open
// dialog that shows the program's own files whether they carry their file
// type or only a PC-style extension, with application packages (folders
// shown as one file) judged by the type they declare.

#include <string>
#include <vector>

#include "framework/core/Toolbox.h"
#include "platform/appleevents/AEDesc.h"
#include "platform/dialogs/StandardFile.h"
#include "platform/files/Files.h"

// The dialog options record: version, option flags, where the dialog goes
// ((-1, -1): where the system puts it), the proposed name and a message.
struct NavOptions {
  short version = 0;
  plat::UInt32 optionFlags = 0;
  Point location{-1, -1};
  std::string savedFileName;
  std::string message;
};

enum : plat::UInt32 {
  kNavDontAddTranslateItems = 0x0004,
  kNavAllowPreviews = 0x0040,
  kNavAllowMultipleFiles = 0x0080,
  kNavSupportPackages = 0x1000,
};
constexpr plat::UInt32 kVQNavOptionFlags = 0x10C4;

// A folder's own specification as a location descriptor (plat::typeFSS)
// holds it: volume (2
// bytes), parent folder id (4), and the name as a length byte and up to 63
// bytes, all big-endian.
constexpr plat::Size kFSSDescriptorSize = 70;

// The file types the open dialog shows while it runs, for its filter.
extern std::vector<OSType> gChooseTypes;
extern short gNumChooseTypes;

// Version 0, flags 0x10C4, the system's position; no name, no message.
void DefineDialogOptions(NavOptions* options);
// The same with the proposed name (given the type's extension when a type
// is given) and, when not empty, the message.
void DefineDefaultFile(NavOptions* options, ConstStringPtr name, OSType type, ConstStringPtr message);
// A "fss " descriptor of the folder's own specification; an unreadable name
// is left empty. Errors are raised.
void MakeDefaultLocation(plat::SInt16 vRefNum, plat::SInt32 dirID, plat::AEDesc* location);

// Reads the answer of a dialog. -128 (cancelled) answers false; any other
// error is raised. The first item chosen becomes `spec`; looking at
// packages, an item given by its folder id alone is named by its package's
// own specification, and one still without a name is called "No name".
// The reply is emptied. False for an invalid reply.
bool GetReplySpec(OSErr result, plat::NavReplyRecord* reply, plat::FSSpec* spec, bool lookAtPackages);
// The save dialog in `folder`, proposing `name` with the type's extension;
// the chosen name gets the extension too. False when cancelled.
bool GetDefFileNameInFolder(plat::FSSpec* spec, ConstStringPtr name, plat::SInt32 folder, plat::SInt16 vRefNum,
                            OSType type, ConstStringPtr message);
// The open dialog for files of the types (every file for none), starting in
// the folder when both numbers are given. The chosen file's type: a
// package's declared one, else its file type, else the one its extension
// maps to (0 when none). False when cancelled.
bool ChooseMacAndPC(plat::FSSpec* spec, OSType* type, const OSType* types, short count, plat::SInt16 vRefNum,
                    plat::SInt32 folder);
// The open dialog's filter over gChooseTypes: true to show the item.
bool CheckPCFiles(const plat::CatInfo& item);

// A package is a folder whose name ends in ".app" or that carries the
// bundle flag (0x2000). Given by folder id, the reference's parent id
// is the folder's own id and its name and parent are looked up.
bool IsPackage(const plat::FSSpec& spec, bool byFolderID, plat::SInt32* parent, StringPtr name);
bool GetPackageFlag(plat::SInt16 vRefNum, plat::SInt32 parID, ConstStringPtr name);
// True for a package whose "Contents/PkgInfo" holds more than 7 bytes: its
// type and creator are the first eight, and `spec` becomes the package's
// own specification. *isPackage tells a package even when its PkgInfo
// cannot be read. Given by folder id, a specification with a name answers
// false at once.
bool GetPackageInfo(plat::FSSpec* spec, OSType* type, OSType* creator, bool* isPackage, bool byFolderID);
