/*
 * Starts the platform, pumps events until an application quit arrives, and turns the outcome into
 * an exit status. Resources load before the host starts, so a failed load returns 1 with nothing
 * to stop, while both later exits call StopHost first.
 */
#include "app/VendiquillMain.h"

#include <cstdio>
#include <string>

#include "platform/draw/Screen.h"
#include "platform/events/Events.h"
#include "platform/resources/Resources.h"

namespace {

// Idle turns a settling run waits through before it looks at the screen.
constexpr int kSettleTurns = 3;
// Longest wait for an event before an idle turn, in ticks.
constexpr plat::UInt32 kSleepTicks = 600;

bool IsQuit(const plat::Event& e) {
  return e.eventClass == plat::kEventClassApplication && e.kind == plat::kEventAppQuit;
}

}  // namespace

int VendiquillMain(const RunOptions& options) {
  std::string message;
  if (plat::LoadResourceFolder(plat::ApplicationResourceFolder(), &message) != plat::noErr) {
    std::fprintf(stderr, "vendiquill: the application's resources are damaged: %s\n", message.c_str());
    return 1;
  }
  plat::StartHost(options.host);
  plat::DrawEmptyMenuBar();

  int idleTurns = 0;
  for (;;) {
    plat::Event e;
    // A settling run polls without waiting, so its idle turns come at once instead of up to 600
    // ticks apart.
    const plat::UInt32 wait = options.settleAndQuit ? 0 : kSleepTicks;
    if (plat::ReceiveNextEvent(e, wait)) {
      if (IsQuit(e)) break;
      continue;
    }
    // Only turns that bring no event count, and events in between do not reset the count: the
    // third such turn saves the screen.
    if (options.settleAndQuit && ++idleTurns >= kSettleTurns) {
      if (plat::SaveScreenPNG(options.screenshot) != plat::noErr) {
        std::fprintf(stderr, "vendiquill: the screen could not be written to %s\n", options.screenshot.c_str());
        plat::StopHost();
        return 1;
      }
      std::printf("%s\n", options.screenshot.c_str());
      break;
    }
  }
  plat::StopHost();
  return 0;
}
