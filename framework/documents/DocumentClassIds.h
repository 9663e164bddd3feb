#pragma once
// Class ids of the documents and files, answered by GetBasedOn (this
// folder's range is 400-499; see framework/core/ClassIds.h).

enum : short {
  kClassCFile = 400,
  kClassCDataFile = 401,
  kClassCPictFile = 402,
  kClassCDocument = 403,
  kClassCFileElement = 404,
  kClassCResFile = 405,
};
