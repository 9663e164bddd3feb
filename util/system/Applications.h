#pragma once
// Other programs: finding a running one, and starting one from its file.
// Only this program shows in the process list here, and there is no
// desktop database of applications by creator, so programs known only by
// their creator are never found; a program file can still be started.

#include <string>
#include <vector>

#include "framework/core/Toolbox.h"
#include "platform/appleevents/Processes.h"

constexpr OSType kApplicationType = FourCC("APPL");
constexpr OSType kBundleType = FourCC("BNDL");
// Error 50 (string list 2001 item 50): an application could not be found.
constexpr short kNoApplicationError = 50;

// 0 with the process when found, else procNotFound. For "APPL" a process
// matches by creator and type, or when it is a "BNDL" whose name equals
// `name` (case and accents ignored); for any other type creator and type
// must both match. `name` receives the name of each process looked at.
OSErr FindProcess(OSType type, OSType creator, std::string* name, plat::ProcessSerialNumber* psn);
// The application with that creator in the desktop databases of the
// mounted volumes: never, here (false).
bool FindDesktop(OSType creator, OSType type, short* vRefNum, long* dirID, short* desktopRef, std::string* name);
// The running application with that creator, started when it does not
// run; raises error 50 when it cannot be found.
void FindOrOpenApplication(OSType creator, plat::ProcessSerialNumber* psn);

// Starts the application file, an executable regular file, in its own
// folder, with the arguments given (none for argument 0, which is the
// file's path). No shell is involved. When the system has no memory for
// it, the user is told (2002 item 12 with its name) and a cancel (1) is
// raised; other errors are raised as they are.
void LaunchApplication(const plat::FSSpec& application, const std::vector<std::string>& arguments = {});
constexpr short kNoMemoryToLaunch = 12;
