#pragma once
// Where a file's type, creator and finder flags live: in the extended
// attribute kFinderInfoAttribute of the file where its file system keeps
// one; else they follow from the file's name through a resolver that the
// layer above installs with its table of types and extensions.

#include <functional>
#include <string_view>

#include "platform/types.h"

namespace plat {

inline constexpr char kFinderInfoAttribute[] = "user.vendiquill.finfo";

// Answers the type and creator of a file that has no stored finder
// information, from its name; false when the name tells nothing.
using FileTypeResolver = std::function<bool(std::string_view name, OSType* type, OSType* creator)>;
// Replaces the resolver; an empty one makes such files type and creator 0.
void SetFileTypeResolver(FileTypeResolver resolver);

// The stored bytes: type and creator, then flags, location and folder (see FORMATS.md).
inline constexpr std::size_t kFinderInfoShortSize = 8;
inline constexpr std::size_t kFinderInfoSize = 16;

// Reads the finder information of the file at `path` (a path the layer made
// itself, never a name from outside). A file without the attribute, or with
// one of a size not ours, gets the resolver's answer for its name.
FInfo ReadFinderInfo(const char* path, std::string_view name);
// The same from an open file (a checked plug-in's descriptor), so that what
// was checked is what is described.
FInfo ReadFinderInfo(int fd, std::string_view name);
// Writes it. A file system that keeps no attributes is not an error: the
// type then follows from the name, as for files made by other programs.
// Other failures come back as the platform's codes.
OSErr WriteFinderInfo(const char* path, const FInfo& info);

}  // namespace plat
