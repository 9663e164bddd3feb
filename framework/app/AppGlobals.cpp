#include "framework/app/AppGlobals.h"

#include "framework/app/CApplication.h"

// Apart from the application itself, so that what only asks the
// application (the allocation wrappers) links without it.
CApplication* gApplication = nullptr;

SystemEnvironment gSystem;
bool gInBackground = false;
OSType gSignature = FourCC("????");
bool gInEnvironment = false;
plat::Cursor gIBeamCursor;
plat::Cursor gWatchCursor;

bool SystemHas(short bit) { return (gSystem.flags >> bit) & 1; }
