#include "app/main/BuildInfo.h"

// The build passes both in to this file alone, so that a new number
// recompiles nothing else.
#ifndef VQ_VERSION
#define VQ_VERSION "0.0"
#endif
#ifndef VQ_BUILD_NUMBER
#define VQ_BUILD_NUMBER "0"
#endif

const char* ProgramVersionText() { return VQ_VERSION; }

const char* ProgramBuildDate() { return __DATE__; }

const char* ProgramBuildNumber() { return VQ_BUILD_NUMBER; }

const char* ProgramNoticeText() { return "\xC2\xA9 2026 Harborlyne Software. All rights reserved."; }

std::string ProgramVersionLines() {
  return std::string(ProgramVersionText()) + "\r" + ProgramBuildDate() + " " + ProgramBuildNumber() + " intel";
}
