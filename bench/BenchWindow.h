#pragma once
// The stage a pane benchmark draws on: a 1024 × 768 screen with the desktop
// and one selected document window owned by a director, taken down again
// when the stage goes.

#include "framework/app/AppGlobals.h"
#include "framework/app/CDirector.h"
#include "framework/app/WindowLayer.h"
#include "framework/core/GUIScale.h"
#include "framework/windows/CWindow.h"
#include "framework/windows/DesktopWindowLayer.h"
#include "platform/clock/Ticks.h"
#include "platform/draw/Screen.h"
#include "platform/menus/Menus.h"
#include "platform/windows/Windows.h"

struct BenchWindow {
  BenchWindow() {
    plat::UseManualClock(true);
    plat::InitScreen(1024, 768);
    plat::InitWindows();
    plat::InitMenus();
    SetGUIScalePercent(100);
    gSystem.flags = 1 << kSysColorDrawing;
    InstallDesktopWindowLayer();
    TheWindowLayer().MakeDesktop();
    director = new CDirector(nullptr);
    Rect bounds{60, 60, 660, 860};
    window = new CWindow(&bounds, false, kProcZoomDocument, false, true, director);
    director->SetWindow(window);
    window->Select();
  }
  ~BenchWindow() {
    delete director;
    RemoveDesktopWindowLayer();
    plat::InitWindows();
    plat::InitMenus();
    plat::DisposeScreen();
    plat::UseManualClock(false);
  }
  BenchWindow(const BenchWindow&) = delete;
  BenchWindow& operator=(const BenchWindow&) = delete;

  CDirector* director = nullptr;
  CWindow* window = nullptr;
};
