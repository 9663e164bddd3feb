#pragma once
// How stored data names a file or a folder: never by a mounted volume's
// number, which changes from run to run, but by the volume's name, the
// folder id and the name. The data stream writes these fields one by one;
// the struct itself is never written as it lies in memory.

#include "platform/types.h"

// File names hold at most 255 bytes, volume names (with their colon) 31,
// each cut on a character boundary. Older stored forms kept file names of
// 31 bytes (kOldFileRefNameBytes) in 68-byte records (kOldFileRefRecordBytes).
constexpr std::size_t kFileRefNameBytes = 255;
constexpr std::size_t kVolumeNameBytes = 31;
constexpr std::size_t kOldFileRefNameBytes = 31;
constexpr std::size_t kOldFileRefRecordBytes = 68;

struct FileRef {
  plat::Str31 vName = {};  // the volume's name followed by a colon
  plat::SInt32 parID = 0;  // the folder that holds the file
  plat::Str255 name = {};  // empty, with an empty volume name: no file
};

struct DirRef {
  plat::Str31 vName = {};  // the volume's name followed by a colon
  plat::SInt32 dirID = 0;
  // Set by the office-folder scan on the folders it has visited in the
  // current pass.
  plat::SInt32 mark = 0;
};
