/*
 * Defines the shared hook table and asks its phase hook when one is set.
 */
#include "framework/core/CoreHooks.h"

CoreHooks gCoreHooks;

short CurrentPhase() { return gCoreHooks.getPhase ? gCoreHooks.getPhase() : 0; }
