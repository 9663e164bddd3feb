#pragma once
// The folder paths already made while file references are stored: one walk
// up the folder tree per folder, not per file. A cache belongs to one save
// (a stream, or a save that lends it to its streams), so it never outlives
// the folders it describes by long and no two threads share one.

#include <string>
#include <vector>

#include "platform/types.h"

class StoreDirCache {
 public:
  // The path of the folder, ending in a backslash, or null when unknown.
  const std::string* Find(plat::SInt16 vRefNum, plat::SInt32 dirID) const;
  void Add(plat::SInt16 vRefNum, plat::SInt32 dirID, std::string prefix);

 private:
  struct Entry {
    plat::SInt16 vRefNum = 0;
    plat::SInt32 dirID = 0;
    std::string prefix;
  };
  // A save touches few folders; a list searched from the newest is enough.
  std::vector<Entry> entries;
};
