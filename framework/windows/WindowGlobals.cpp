/*
 * Defines the shared window helpers, null until they are made.
 */
#include "framework/windows/WindowGlobals.h"

CDesktop* gDesktop = nullptr;
CDecorator* gDecorator = nullptr;
CClipboard* gClipboard = nullptr;
