/*
 * Keeps two independent flags, both false at start; setting one leaves the other as it was.
 */
#include "util/demo/DemoState.h"

namespace {

bool gDemoIsRunning = false;
bool gDemoHasPlayer = false;

}  // namespace

bool DemoRunning() { return gDemoIsRunning; }

void SetDemoRunning(bool on) { gDemoIsRunning = on; }

bool DemoPlayerPresent() { return gDemoHasPlayer; }

void SetDemoPlayerPresent(bool on) { gDemoHasPlayer = on; }
