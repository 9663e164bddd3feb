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

// Writes `data` as the file `spec` names, with `creator` and `type`, after
// giving the name the type's extension. The file is written beside the old
// one and renamed over it only once complete, so a failure leaves any
// earlier file of that name as it was. Failures are raised.
void ExportToFile(Handle data, plat::FSSpec* spec, OSType creator, OSType type);
// The same for a zero-terminated text (without its 0).
void ExportToFile(const char* text, plat::FSSpec* spec, OSType creator, OSType type);
