#pragma once
// Aliases. In memory and in stored bytes an alias record keeps the target's
// path, its volume's name, the folder ids and its name; it resolves by path
// first, then by ids, so it still finds a target whose folder was renamed
// or moved. On disk a symbolic link stands for an alias file.

#include <string>
#include <string_view>

#include "platform/types.h"

namespace plat {

struct AliasRecord {
  std::string path;  // the target's path when the record was last updated
  std::string volumeName;
  SInt32 parID = 0;
  SInt32 targetID = 0;  // a folder target's own id; 0 for a file
  std::string name;
  bool isFolder = false;
};

// A record for an existing file or folder.
OSErr NewAlias(const FSSpec& target, AliasRecord* alias);
// Finds the target: by the path when something of that name is there, else
// by the volume's name and the ids. `*wasChanged` tells that the record was
// brought up to date with where the target is now. fnfErr when both fail.
OSErr ResolveAlias(AliasRecord* alias, FSSpec* target, bool* wasChanged, bool* isFolder = nullptr);

// The record's stored form (see FORMATS.md) and back; a damaged or cut
// form is paramErr and leaves `alias` untouched.
std::string AliasToBytes(const AliasRecord& alias);
OSErr AliasFromBytes(std::string_view bytes, AliasRecord* alias);

// How many links a chain may have before it is taken for a loop.
inline constexpr int kMaxAliasChain = 16;

// When `spec` names a symbolic link, replaces it with the link's target
// (and the target's targets, when `resolveChains`). A link to nothing is
// fnfErr; a chain longer than kMaxAliasChain is paramErr. Whether a folder
// may stand where a file is expected is the caller's choice, so the answer
// says which it is.
OSErr ResolveAliasFile(FSSpec* spec, bool resolveChains, bool* targetIsFolder, bool* wasAliased);

}  // namespace plat
