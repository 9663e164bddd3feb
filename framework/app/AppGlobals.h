#pragma once
// Application-wide state that the application object sets up and the rest
// of the framework reads.

#include "framework/core/Toolbox.h"
#include "platform/cursors/Cursors.h"
#include "platform/draw/Region.h"

// The environment, filled once at start-up.
struct SystemEnvironment {
  short flags = 0;    // bit 3: Apple events; bit 2: colour drawing
  short scripts = 1;  // installed scripts
  short version = 0;  // hexadecimal 1039 for 10.3.9
};
constexpr short kSysAppleEvents = 3;
constexpr short kSysColorDrawing = 2;
bool SystemHas(short bit);

extern SystemEnvironment gSystem;
// The application is not the front process.
extern bool gInBackground;
// The application's creator code; "????" until the program sets it.
extern OSType gSignature;
// A drawing environment is in effect.
extern bool gInEnvironment;
// Cursors 1 and 4, loaded once at start-up.
extern plat::Cursor gIBeamCursor;
extern plat::Cursor gWatchCursor;
