#pragma once
// What the table tests bind their panes to.

#include <memory>

#include "framework/core/CArray.h"

namespace uitest {

// An array of the longs 1 … count, in order.
inline std::unique_ptr<CArray> Longs(long count) {
  auto a = std::make_unique<CArray>(long(sizeof(long)), 4);
  for (long i = 1; i <= count; ++i) a->InsertAtIndex(&i, i);
  return a;
}

}  // namespace uitest
