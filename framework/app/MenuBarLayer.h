#pragma once
// What the application, its dispatcher and the chores ask of the menu bar.
// The menu bar installs its own answers when it is made (SetMenuBarLayer);
// until then there is a bar without menus.

#include <string_view>

class MenuBarLayer {
 public:
  virtual ~MenuBarLayer() = default;

  // Makes gBartender from menu bar resource `barId`.
  virtual void MakeBartender(short /*barId*/) {}
  virtual void SetDimOption(short /*menuId*/, short /*option*/) {}
  // Every menu's commands updated from the chain of command.
  virtual void UpdateAllMenus() {}
  // The menu (high word) and item (low word) of a command key, 0 for none.
  virtual long MenuKey(char /*character*/) { return 0; }
  virtual long FindCmdNumber(short /*menuId*/, short /*item*/) { return 0; }
  virtual void HiliteMenu(short /*menuId*/) {}
  virtual void UpdateMenuBar() {}
  virtual void EnableCommand(long /*command*/) {}
  virtual void SetCommandText(long /*command*/, std::string_view /*text*/) {}
};

MenuBarLayer& TheMenuBarLayer();
void SetMenuBarLayer(MenuBarLayer* layer);
// False while the bar without menus is in place.
bool MenuBarLayerInstalled();
