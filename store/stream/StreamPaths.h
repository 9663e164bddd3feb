#pragma once
// The whole path of a file as the data stream stores it beside a file
// reference: the volume's name with its colon, then each folder from the top
// down, each followed by a backslash, then the file's name
// ("Disk:\Office\Prices\List"). A reference whose folder id was lost finds
// it again by this path.

#include <string_view>

#include "platform/types.h"
#include "util/files/FileRef.h"

class StoreDirCache;

// The room the stream gives a path, terminator included.
constexpr long kStoredPathCapacity = 260;

// Write the path, zero-terminated, at most capacity - 1 bytes. They never
// fail: when a folder or the volume cannot be named, or the path would not
// fit, the path is the volume's name (empty when unknown), a backslash and
// the file's name, cut to fit on a character boundary. A cache, when
// given, saves walking up again for the next file of the same folder.
void MakePathFromFSSpec(const plat::FSSpec* spec, char* path, long capacity, StoreDirCache* cache = nullptr);
void MakePathFromFileRef(const FileRef* ref, char* path, long capacity, StoreDirCache* cache = nullptr);

// The id of the folder that holds the file the path names (the last part,
// the file's name, is not looked at). 0 when every folder was found;
// nsvErr when the volume is not mounted; otherwise the error of the first
// folder not found, with *dirID the id of the last one found.
plat::OSErr Path2DirID(std::string_view path, plat::SInt32* dirID);
