#pragma once
// Names that are free in a folder, and writing a block of data to a typed
// file.

#include "framework/core/Toolbox.h"
#include "platform/types.h"

// Makes `name` free in the folder that `item` lies in (its volume and
// parent id); item.name is the current name of the file or folder being
// named, or empty. A file keeps the extension of its current name when the
// new name has none; an empty name becomes the default name; ':' '/' and
// '\' are replaced. When the name is taken, a counter from 2 takes the
// place of the end of the name: "Report.txt" becomes "Report 2.txt",
// "Report 3.txt" … Names stay within 31 bytes.
//
// A file is free where no file of that name is; a folder where no folder
// is. False, with the name unchanged, when the free name is the item's
// current name (without regard to case); else true with the free name.
bool SetUniqueName(const plat::FSSpec& item, StringPtr name, bool isFile);
bool SetUniqueFileName(const plat::FSSpec& item, StringPtr name);
bool SetUniqueFolderName(const plat::FSSpec& item, StringPtr name);

// The rules for names of files the mail code writes (received attachments,
// files from other computers). Names hold at most 255 bytes, cut on a
// character boundary; the extension is the part from the last full stop
// on, unless that full stop begins the name.
// In place: ':' becomes ';', and '#', '\\' and '/' become '-'; then what
// would still let the name reach outside its folder (control bytes, a
// leading full stop, bytes that are not UTF-8) is replaced as every name
// from outside is. The name never grows.
void MakeSafeFileName(char* name);
// In place: a name longer than 255 bytes keeps its extension and as many
// whole characters before it as fit; one without an extension (or with one
// as long as the limit) is cut at 255.
void CheckMaxFileNameLen(char* name);
// When a file of the name `spec` gives is in its folder, the name
// becomes the first free one of the form base, a space, a number from 2
// and the extension, the base cut on a character boundary so that the name
// stays within 255 bytes. Asks the file system only whether files exist.
void MakeUniqueFileName(plat::FSSpec* spec);

// Writes `data` as the file `spec` names, with `creator` and `type`, after
// giving the name the type's extension. The file is written beside the old
// one and renamed over it only once complete, so a failure leaves any
// earlier file of that name as it was. Failures are raised.
void ExportToFile(Handle data, plat::FSSpec* spec, OSType creator, OSType type);
// The same for a zero-terminated text (without its 0).
void ExportToFile(const char* text, plat::FSSpec* spec, OSType creator, OSType type);
