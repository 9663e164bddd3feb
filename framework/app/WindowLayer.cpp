#include "framework/app/WindowLayer.h"

namespace {
WindowLayer gNoWindows;
WindowLayer* gLayer = &gNoWindows;
}  // namespace

CWindow* WindowLayer::TopWindow() {
  const std::vector<CWindow*> windows = Windows();
  return windows.empty() ? nullptr : windows.front();
}

WindowLayer& TheWindowLayer() { return *gLayer; }
void SetWindowLayer(WindowLayer* layer) { gLayer = layer ? layer : &gNoWindows; }
bool WindowLayerInstalled() { return gLayer != &gNoWindows; }
