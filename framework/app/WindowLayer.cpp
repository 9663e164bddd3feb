/*
 * Holds the current window layer behind a pointer that is never null, since a null passed to the
 * setter selects the built-in layer.
 */
#include "framework/app/WindowLayer.h"

namespace {
WindowLayer gNoWindows;
WindowLayer* gWindowLayer = &gNoWindows;
}  // namespace

CWindow* WindowLayer::TopWindow() {
  const std::vector<CWindow*> windows = Windows();
  return windows.empty() ? nullptr : windows.front();
}

WindowLayer& TheWindowLayer() { return *gWindowLayer; }
void SetWindowLayer(WindowLayer* layer) { gWindowLayer = layer ? layer : &gNoWindows; }
bool WindowLayerInstalled() { return gWindowLayer != &gNoWindows; }
