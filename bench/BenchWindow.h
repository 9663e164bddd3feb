#pragma once
// The stage a pane benchmark draws on: the screen with one selected
// document window owned by a director, taken down again when the stage
// goes.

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

// The screen a window benchmark draws on: 1024 × 768 with the desktop,
// taken down again when the stage goes.
struct BenchScreen {
  BenchScreen() {
    plat::UseManualClock(true);
    plat::InitScreen(1024, 768);
    plat::InitWindows();
    plat::InitMenus();
    SetGUIScalePercent(100);
    gSystem.flags = 1 << kSysColorDrawing;
    InstallDesktopWindowLayer();
    TheWindowLayer().MakeDesktop();
  }
  ~BenchScreen() {
    RemoveDesktopWindowLayer();
    plat::InitWindows();
    plat::InitMenus();
    plat::DisposeScreen();
    plat::UseManualClock(false);
  }
  BenchScreen(const BenchScreen&) = delete;
  BenchScreen& operator=(const BenchScreen&) = delete;
};

struct BenchWindow {
  BenchWindow() {
    director = new CDirector(nullptr);
    Rect bounds{60, 60, 660, 860};
    window = new CWindow(&bounds, false, kProcZoomDocument, false, true, director);
    director->SetWindow(window);
    window->Select();
  }
  ~BenchWindow() { delete director; }
  BenchWindow(const BenchWindow&) = delete;
  BenchWindow& operator=(const BenchWindow&) = delete;

  BenchScreen screen;
  CDirector* director = nullptr;
  CWindow* window = nullptr;
};
