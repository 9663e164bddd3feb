#pragma once
// Process serial numbers, as Apple events address their target. Only this
// program is visible: the process list holds it alone, since no other
// program can be driven from here.

#include <string>
#include <string_view>

#include "platform/types.h"

namespace plat {

struct ProcessSerialNumber {
  UInt32 highLongOfPSN = 0;
  UInt32 lowLongOfPSN = 0;
};

// The low word that means "this process" wherever a serial number is taken.
constexpr UInt32 kNoProcess = 0;
constexpr UInt32 kCurrentProcess = 2;

struct ProcessInfoRec {
  ProcessSerialNumber processNumber;
  OSType processType = 0;
  OSType processSignature = 0;
  std::string processName;  // UTF-8, at most 255 bytes
};

OSErr GetCurrentProcess(ProcessSerialNumber* psn);
OSErr SameProcess(const ProcessSerialNumber* a, const ProcessSerialNumber* b, Boolean* result);
bool IsCurrentProcess(const ProcessSerialNumber& psn);
// From {0, kNoProcess}: the first process; after the last: procNotFound and {0, kNoProcess}.
OSErr GetNextProcess(ProcessSerialNumber* psn);
OSErr GetProcessInformation(const ProcessSerialNumber* psn, ProcessInfoRec* info);
// The program's own type and signature, as the process list shows them.
void SetCurrentProcessSignature(OSType type, OSType signature);
// The name the process list shows: the executable's file name until the
// program names itself. Cut to 255 bytes on a character boundary.
void SetCurrentProcessName(std::string_view name);

}  // namespace plat
