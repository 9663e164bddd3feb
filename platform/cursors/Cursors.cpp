#include "platform/cursors/Cursors.h"

#include <atomic>

namespace plat {
namespace {
std::atomic<SInt16> gCursor{kArrowCursor};
}  // namespace

void SetCursorID(SInt16 id) { gCursor = id; }

SInt16 GetCursorID() { return gCursor; }

}  // namespace plat
