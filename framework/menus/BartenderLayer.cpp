#include "framework/menus/BartenderLayer.h"

#include "platform/menus/Menus.h"

BartenderLayer::~BartenderLayer() {
  if (gBartender == bartender.get()) gBartender = nullptr;
}

std::unique_ptr<CBartender> BartenderLayer::NewBartender(short barId) {
  // Built in two steps so that a bar that fails half-way is destroyed with
  // the menus it had read.
  auto made = std::make_unique<CBartender>(0);
  made->IBartender(barId);
  return made;
}

void BartenderLayer::MakeBartender(short barId) {
  bartender.reset();  // a bartender clears gBartender as it goes
  bartender = NewBartender(barId);
  gBartender = bartender.get();
  // The bartender draws only changes; the first look at the bar is ours.
  plat::DrawMenuBar();
}

void BartenderLayer::SetDimOption(short menuId, short option) {
  if (gBartender) gBartender->SetDimOption(menuId, DimOption(option));
}

void BartenderLayer::UpdateAllMenus() {
  if (gBartender) gBartender->UpdateAllMenus();
}

long BartenderLayer::MenuKey(char character) { return plat::MenuKey(static_cast<unsigned char>(character)); }

long BartenderLayer::FindCmdNumber(short menuId, short item) {
  return gBartender ? gBartender->FindCmdNumber(menuId, item) : 0;
}

void BartenderLayer::HiliteMenu(short menuId) { plat::HiliteMenu(menuId); }

void BartenderLayer::UpdateMenuBar() {
  if (gBartender) gBartender->UpdateMenuBar();
}

void BartenderLayer::EnableCommand(long command) {
  if (gBartender) gBartender->EnableCmd(command);
}

void BartenderLayer::SetCommandText(long command, std::string_view text) {
  if (gBartender) gBartender->SetCmdText(command, text);
}
