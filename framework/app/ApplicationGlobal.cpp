#include "framework/app/CApplication.h"

// Apart from the application itself, so that what only asks the
// application (the allocation wrappers) links without it.
CApplication* gApplication = nullptr;
