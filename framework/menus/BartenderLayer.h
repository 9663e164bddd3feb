#pragma once
// The menu bar as the application, its dispatcher and the chores reach it:
// the program installs one of these (SetMenuBarLayer) before the
// application starts, and the application's MakeBartender then makes
// gBartender through it. The layer owns the bartender it made.

#include <memory>

#include "framework/app/MenuBarLayer.h"
#include "framework/menus/CBartender.h"

class BartenderLayer : public MenuBarLayer {
 public:
  BartenderLayer() = default;
  BartenderLayer(const BartenderLayer&) = delete;
  BartenderLayer& operator=(const BartenderLayer&) = delete;
  ~BartenderLayer() override;

  // Makes gBartender from the menu-bar resource and draws the bar once.
  void MakeBartender(short barId) override;
  void SetDimOption(short menuId, short option) override;
  void UpdateAllMenus() override;
  long MenuKey(char character) override;
  long FindCmdNumber(short menuId, short item) override;
  void HiliteMenu(short menuId) override;
  void UpdateMenuBar() override;
  void EnableCommand(long command) override;
  void SetCommandText(long command, std::string_view text) override;

 protected:
  // The bartender the program uses; a program with its own kind of menu bar
  // makes that here.
  virtual std::unique_ptr<CBartender> NewBartender(short barId);

 private:
  std::unique_ptr<CBartender> bartender;
};
