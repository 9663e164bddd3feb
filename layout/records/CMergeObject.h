#pragma once
// A source of merge fields (the application, a customer address, a
// document). What a merge run makes from it is remembered here, so that the
// customer it was made for can record the merged document in its history.

#include "platform/types.h"

class CMergeObject {
 public:
  CMergeObject() = default;
  virtual ~CMergeObject() = default;
  CMergeObject(const CMergeObject&) = default;
  CMergeObject& operator=(const CMergeObject&) = default;

  // The merged output file and the program that opens it; null forgets it.
  void SetMergeFileSpec(const plat::FSSpec* spec, OSType creator);
  // False while no file name is set; then nothing is copied out.
  bool GetMergeFileSpec(plat::FSSpec* spec, OSType* creator) const;

 private:
  plat::FSSpec mergeFile{};
  OSType mergeCreator = 0;
};
