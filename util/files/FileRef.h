#pragma once
// How stored data names a file or a folder: never by a mounted volume's
// number, which changes from run to run, but by the volume's name, the
// folder id and the name. The data stream writes these fields one by one;
// the struct itself is never written as it lies in memory.

#include "platform/types.h"

// Volume names and file names hold at most 31 bytes, cut on a character
// boundary.
constexpr std::size_t kFileRefNameBytes = 31;

struct FileRef {
  plat::Str31 vName = {};  // the volume's name followed by a colon
  plat::SInt32 parID = 0;  // the folder that holds the file
  plat::Str31 name = {};   // empty, with an empty volume name: no file
};

struct DirRef {
  plat::Str31 vName = {};  // the volume's name followed by a colon
  plat::SInt32 dirID = 0;
  // Set by the office-folder scan on the folders it has visited in the
  // current pass.
  plat::SInt32 mark = 0;
};
