/*
 * Formats each message with the time and tick remainder and prints it as one line on standard
 * output.
 */
#include "framework/core/SysLog.h"

#include <cstdio>
#include <ctime>
#include <string>

#include "platform/clock/Ticks.h"

namespace {

std::string TimeOfDayWithSeconds() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buf[16];
  std::strftime(buf, sizeof buf, "%H:%M:%S", &local);
  return buf;
}

int TickInSecond() { return int(plat::TickCount() % plat::kTicksPerSecond); }

}  // namespace

void SysLog(const char* text) {
  std::printf("Vendiquill Log: %s %d %s\n", TimeOfDayWithSeconds().c_str(), TickInSecond(), text ? text : "");
  // Pushes the line out at once instead of leaving it in the output buffer.
  std::fflush(stdout);
}

void SysLog(const char* text, long value) {
  // A negative value appears in hexadecimal as its unsigned bit pattern.
  std::printf("Vendiquill Log: %s %d %s this=%lx val=%ld\n", TimeOfDayWithSeconds().c_str(), TickInSecond(),
              text ? text : "", static_cast<unsigned long>(value), value);
  std::fflush(stdout);
}
