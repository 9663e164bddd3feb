#include "framework/app/MenuBarLayer.h"

namespace {
MenuBarLayer gNoMenus;
MenuBarLayer* gLayer = &gNoMenus;
}  // namespace

MenuBarLayer& TheMenuBarLayer() { return *gLayer; }
void SetMenuBarLayer(MenuBarLayer* layer) { gLayer = layer ? layer : &gNoMenus; }
bool MenuBarLayerInstalled() { return gLayer != &gNoMenus; }
