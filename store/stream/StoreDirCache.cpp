/*
 * Finds folder prefixes by volume and folder id, newest first; a pointer that Find returns holds
 * only until the next Add.
 */
#include "store/stream/StoreDirCache.h"

#include <utility>

const std::string* StoreDirCache::Find(plat::SInt16 vRefNum, plat::SInt32 dirID) const {
  for (auto it = entries.rbegin(); it != entries.rend(); ++it)
    if (it->vRefNum == vRefNum && it->dirID == dirID) return &it->prefix;
  return nullptr;
}

void StoreDirCache::Add(plat::SInt16 vRefNum, plat::SInt32 dirID, std::string prefix) {
  entries.push_back({vRefNum, dirID, std::move(prefix)});
}
