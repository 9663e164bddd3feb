/*
 * Remembers one merged output file and its creator, with an empty file name as the mark for none.
 */
#include "layout/records/CMergeObject.h"

void CMergeObject::SetMergeFileSpec(const plat::FSSpec* spec, OSType creator) {
  mergeFile = spec ? *spec : plat::FSSpec{};
  mergeCreator = spec ? creator : 0;
}

bool CMergeObject::GetMergeFileSpec(plat::FSSpec* spec, OSType* creator) const {
  if (mergeFile.name[0] == 0) return false;
  if (spec) *spec = mergeFile;
  if (creator) *creator = mergeCreator;
  return true;
}
