#include "app/main/ProgramBuild.h"

#include <sys/utsname.h>

// The build gives both to this file alone, so that a new number or version
// recompiles nothing else.
#ifndef VQ_VERSION
#define VQ_VERSION "0"
#endif
#ifndef VQ_BUILD_NUMBER
#define VQ_BUILD_NUMBER "0"
#endif

const char* ProgramVersion() { return VQ_VERSION; }
const char* ProgramBuildDate() { return __DATE__; }
const char* ProgramBuildNumber() { return VQ_BUILD_NUMBER; }

std::string ProgramPlatform() {
  utsname names{};
  if (uname(&names) != 0) return "Linux";
  return std::string(names.sysname) + " " + names.machine;
}
