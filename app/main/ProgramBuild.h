#pragma once
// What the build says of the program, for the about box and the report a
// user sends to support.

#include <string>

// The program's version ("0.1").
const char* ProgramVersion();
// The date this build was compiled, as the compiler writes it: "Mmm dd
// yyyy", the day padded with a space.
const char* ProgramBuildDate();
// The build's number, given when the build is configured (VQ_BUILD_NUMBER).
const char* ProgramBuildNumber();
// The system and processor the program runs on, as the support report
// and the about box name them ("Linux x86_64").
std::string ProgramPlatform();
