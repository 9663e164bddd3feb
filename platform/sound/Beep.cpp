#include "platform/sound/Beep.h"

#include <atomic>

namespace plat {
namespace {
std::atomic<UInt32> gBeeps{0};
}

void SysBeep(SInt16) { ++gBeeps; }
UInt32 BeepCount() { return gBeeps.load(); }
void ResetBeepCount() { gBeeps = 0; }

}  // namespace plat
