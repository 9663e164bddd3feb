#pragma once
// Turning stored references into file specifications for use, and back;
// testing whether they still name something, and comparing them. Names
// compare without regard to case (accents count).

#include <string_view>

#include "framework/core/Toolbox.h"
#include "platform/types.h"
#include "util/files/FileRef.h"

// The reference of `spec`. An empty name only empties the reference's
// name. Otherwise the name (cut to kFileRefNameBytes on a character
// boundary in the reference; the caller's specification is left as it
// is), the parent folder and the volume's name with a colon. Raises the platform's error when the volume is unknown.
void FSSpec2FileRef(const plat::FSSpec& spec, FileRef* ref);
// The specification of a reference on a mounted volume. An empty name
// gives an empty name and true, the volume and folder left as they were.
// A volume name without its colon, a volume not mounted, or a name that
// may not become a path ('/', NUL, ".", ".." or a leading '.') answer false
// with volume and folder 0; nothing is raised, so the caller can offer to
// find the file again.
bool FileRef2FSSpec(const FileRef& ref, plat::FSSpec* spec);

void SetFileRef(FileRef* to, const FileRef& from);
void SetFSSpec(plat::FSSpec* to, const plat::FSSpec& from);
void SetDirRef(DirRef* to, const DirRef& from);

// The volume's name followed by a colon, at most 31 bytes: a longer name is
// cut to 30 bytes (on a character boundary) so that the colon stays.
// Raises nsvErr for an unknown volume.
void VRef2VolName(plat::SInt16 vRefNum, StringPtr name);
// True, with the volume's number, when a mounted volume has that name. The
// name must be non-empty and end with a colon. A name cut by VRef2VolName
// finds its volume by the cut.
bool VolName2VRef(ConstStringPtr name, plat::SInt16* vRefNum);

bool EqualFSSpec(const plat::FSSpec& a, const plat::FSSpec& b);
// Two references without volume names are equal. Otherwise the folder ids
// and names must agree, and for a non-empty name the volume names too.
bool EqualFileRef(const FileRef& a, const FileRef& b);
bool EqualDirRef(const DirRef& a, const DirRef& b);

// The volume is mounted and a file or a folder of that name is there.
bool FileRefExists(const FileRef& ref);
bool FSSpecExists(const plat::FSSpec& spec);
bool FSFolderExists(const plat::FSSpec& spec);

// The stored form of a volume's name: the name, cut to 30 bytes on a
// character boundary, and a colon. A stored name without its colon could
// never be resolved again, so the cut comes before the colon.
void StoredVolumeName(std::string_view volumeName, StringPtr stored);
// The stored name (colon removed) names this volume: equal without regard
// to case, or, for a name that had to be cut, equal to its cut.
bool StoredVolumeNameMatches(std::string_view stored, std::string_view volumeName);

// Names compared as these functions compare them.
bool EqualFileName(std::string_view a, std::string_view b);
