#pragma once
// The stage a pane benchmark draws on: the screen with one selected
// document window owned by a director, taken down again when the stage
// goes.

#include <memory>

#include <nlohmann/json.hpp>

#include "BenchRecords.h"
#include "framework/app/AppGlobals.h"
#include "framework/app/CDirector.h"
#include "framework/app/WindowLayer.h"
#include "framework/core/GUIScale.h"
#include "framework/menus/CBartender.h"
#include "framework/windows/CWindow.h"
#include "framework/windows/DesktopWindowLayer.h"
#include "platform/clock/Ticks.h"
#include "platform/draw/Screen.h"
#include "platform/menus/Menus.h"
#include "platform/resources/Resource.h"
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

namespace bench {

// What a benchmark of a record's window page stands on: the screen, a
// bartender for the menus, the record classes, an application with its
// office properties, and the dialog resources of a window `bounds` large
// whose one text item lays out the panes by `layout`. Taken down in the
// reverse order, after whatever the benchmark built on it.
class WindowOffice {
 public:
  WindowOffice(short dialog, const Rect& bounds, const char* title, const char* layout) {
    locale = StartRecordClasses();
    screen = std::make_unique<BenchScreen>();
    bartender = std::make_unique<CBartender>(0);
    gBartender = bartender.get();
    app = std::make_unique<CKeelixApp>();
    props = std::make_unique<CPropsDoc>();
    app->SetPropsDoc(props.get());
    using plat::AddResource;
    AddResource({FourCC("DLOG"), dialog, "",
                 {{"bounds", {bounds.top, bounds.left, bounds.bottom, bounds.right}}, {"kind", 8}, {"closeBox", true},
                  {"items", dialog + 1}, {"title", title}}});
    nlohmann::json item = {{"kind", "text"},
                           {"rect", {0, 0, bounds.bottom - bounds.top, bounds.right - bounds.left}},
                           {"text", layout}};
    AddResource({FourCC("DITL"), short(dialog + 1), "", {{"items", nlohmann::json::array({item})}}});
  }
  ~WindowOffice() {
    app->SetPropsDoc(nullptr);
    props.reset();
    app.reset();
    gBartender = nullptr;
    bartender.reset();
    screen.reset();
  }
  WindowOffice(const WindowOffice&) = delete;
  WindowOffice& operator=(const WindowOffice&) = delete;

  std::unique_ptr<CLocale> locale;
  std::unique_ptr<BenchScreen> screen;
  std::unique_ptr<CBartender> bartender;
  std::unique_ptr<CKeelixApp> app;
  std::unique_ptr<CPropsDoc> props;
};

}  // namespace bench
