/*
 * Hands out successive class ids from an atomic counter, so concurrent callers get different ones.
 */
#include "framework/core/ClassIds.h"

#include <atomic>

namespace {
constexpr short kFirstPtrArrayClassId = 30000;
std::atomic<short> gNextPtrArrayClassId{kFirstPtrArrayClassId};
}  // namespace

short NewPtrArrayClassId() { return gNextPtrArrayClassId++; }
