#pragma once
// Copying and reading whole files.

#include "framework/core/Toolbox.h"
#include "platform/files/Aliases.h"
#include "platform/types.h"

// True when the file keeps a second fork. Files here have none, so the
// answer is false unless the file service one day keeps them.
bool HasResFork(const plat::FSSpec& spec);
// Makes `destination` a copy of `source`: its data, type, creator, flags
// and location. A destination that already exists is dupFNErr and is left
// alone; a copy that fails once the destination has been made deletes it
// before the failure passes on.
void CopyFile(const plat::FSSpec& source, const plat::FSSpec& destination);
// Copies an open fork's contents from its mark to its end onto another,
// then gives the destination the source's length.
void CopyFile(plat::SInt16 sourceRefNum, plat::SInt16 destinationRefNum);
// The whole data fork in a new block that the caller owns. The file is
// closed again also when reading fails; failures are raised.
Handle ReadFile(const plat::FSSpec& spec);
// Releases an alias record and clears the caller's pointer; no record is
// fine.
void ForgetAlias(plat::AliasRecord** alias);
