#pragma once
// What the record fuzz targets ask of a load from damaged bytes: it loads,
// or fails as damaged data (or as a stream naming a class its lists cannot
// make); any other failure stops the target.

#include <cstdio>
#include <cstdlib>

#include "framework/core/CException.h"
#include "store/objects/StoreIds.h"
#include "store/stream/CDBStream.h"

template <typename Fn>
bool LoadsOrFailsAsDamaged(Fn&& load) {
  try {
    load();
    return true;
  } catch (const CException& e) {
    if (e.Code() != kFailEndOfData && e.Code() != kErrWrongClassTag && e.Code() != kErrUnknownTagLoading) {
      std::fprintf(stderr, "failed with %d\n", int(e.Code()));
      std::abort();
    }
    return false;
  }
}
