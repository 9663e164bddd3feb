/*
 * Keeps the current menu bar layer behind a pointer that is never null, so callers need no check.
 */
#include "framework/app/MenuBarLayer.h"

namespace {
MenuBarLayer gNoMenus;
MenuBarLayer* gMenuBarLayer = &gNoMenus;
}  // namespace

MenuBarLayer& TheMenuBarLayer() { return *gMenuBarLayer; }
void SetMenuBarLayer(MenuBarLayer* layer) { gMenuBarLayer = layer ? layer : &gNoMenus; }
bool MenuBarLayerInstalled() { return gMenuBarLayer != &gNoMenus; }
