#pragma once
// Volumes are the mounts of the machine. Each gets a reference number for
// this run (stored data names a volume by its name, never by its number) and
// a name: the last component of its mount point, or kRootVolumeName for "/".
// Kernel and device file systems (proc, sysfs, cgroup …) are not volumes.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

namespace plat {

// The name the whole-machine mount goes by, since "/" has no last component.
inline constexpr std::string_view kRootVolumeName = "Root";

// The id of a volume's root folder, and the parent id a root reports.
inline constexpr SInt32 fsRtDirID = 2;
inline constexpr SInt32 fsRtParID = 1;

struct VolumeInfo {
  SInt16 vRefNum = 0;
  std::string name;
  std::filesystem::path mountPoint;
  UInt64 device = 0;
};

// The volumes in mount order. The list is read again when a look-up misses,
// so a volume mounted while the program runs is found; a number once given
// to a mount point stays with it for the whole run.
std::vector<VolumeInfo> GetVolumes();
// By number; 0 names the volume of the current working folder. nsvErr when
// no such volume is mounted.
OSErr GetVolumeByRefNum(SInt16 vRefNum, VolumeInfo* out);
// By name, with or without the trailing colon that stored references add;
// names compare without regard to case. When two mounts share a name the
// first in mount order answers.
OSErr GetVolumeByName(std::string_view name, VolumeInfo* out);
// The volume whose mount holds `canonicalPath` (an absolute path without
// symbolic links): the longest mount point that is a prefix of it.
OSErr GetVolumeOfPath(const std::filesystem::path& canonicalPath, VolumeInfo* out);

// Reads a mount table in the kernel's mountinfo form; exposed so that the
// escapes and filters can be checked on a made-up table.
struct MountEntry {
  std::filesystem::path mountPoint;
  std::string fsType;
};
std::vector<MountEntry> ParseMountInfo(std::string_view text);

}  // namespace plat
