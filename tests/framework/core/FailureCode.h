#pragma once
// The code a piece of work fails with, or 0 when it does not fail.

#include <functional>

#include "framework/core/CException.h"

inline short CodeOf(const std::function<void()>& fn) {
  try {
    fn();
    return 0;
  } catch (const CException& e) {
    return e.Code();
  }
}

// The message reference a piece of work fails with, or 0 when it does not fail.
inline long MessageOf(const std::function<void()>& fn) {
  try {
    fn();
    return 0;
  } catch (const CException& e) {
    return e.message;
  }
}
