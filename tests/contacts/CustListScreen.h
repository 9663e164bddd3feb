#pragma once
// What a customer table needs to be built in a test: a screen with the
// framework's desktop, a menu bar, the contact windows' table maker, and a
// test clock that moves only when told.

#include <memory>

#include "contacts/CCustListPane.h"
#include "framework/app/WindowLayer.h"
#include "framework/menus/CBartender.h"
#include "framework/windows/DesktopWindowLayer.h"
#include "platform/clock/Ticks.h"
#include "platform/draw/Screen.h"
#include "platform/events/Events.h"
#include "platform/windows/Windows.h"

class CustListScreen {
 public:
  void Start() {
    plat::UseManualClock(true);
    plat::SetTicks(1000);
    plat::InitScreen(800, 600);
    plat::FlushEvents();
    plat::InitWindows();
    InstallDesktopWindowLayer();
    TheWindowLayer().MakeDesktop();
    TheWindowLayer().MakeDecorator();
    bartender = std::make_unique<CBartender>(0);
    gBartender = bartender.get();
    SetCustListTableMaker(&maker);
  }
  void Stop() {
    SetCustListTableMaker(nullptr);
    gBartender = nullptr;
    bartender.reset();
    RemoveDesktopWindowLayer();
    plat::InitWindows();
    plat::FlushEvents();
    plat::DisposeScreen();
    plat::UseManualClock(false);
  }

  std::unique_ptr<CBartender> bartender;
  CCustListPaneMaker maker;
};
