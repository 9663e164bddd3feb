#pragma once
// What this build of the program says about itself: the splash window, the
// about box and the support texts show it.

#include <string>

// The program's version, "0.1" and the like, as the build's project gives it.
const char* ProgramVersionText();
// The day this build was compiled, as the compiler writes it: "Mmm dd yyyy",
// the day padded with a space to two characters.
const char* ProgramBuildDate();
// The build's own number, set when the build is configured.
const char* ProgramBuildNumber();
// The program's fixed notice line.
const char* ProgramNoticeText();
// The version, a carriage return, the build date, a space, the build number
// and " intel": the about box's version lines.
std::string ProgramVersionLines();
