#pragma once
// An 800 × 600 screen with the framework's desktop, window placer and
// window layer installed, the manual clock, no resources and no menus;
// directors that write down their activations, and helpers for windows,
// clicks and mouse timelines.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "framework/app/AppGlobals.h"
#include "framework/app/CDirector.h"
#include "framework/core/GUIScale.h"
#include "framework/app/ClassIdsApp.h"
#include "framework/views/CPane.h"
#include "framework/views/CView.h"
#include "framework/views/ViewGlobals.h"
#include "framework/windows/CDecorator.h"
#include "framework/windows/CDesktop.h"
#include "framework/windows/CWindow.h"
#include "framework/windows/DesktopWindowLayer.h"
#include "framework/windows/WindowGlobals.h"
#include "platform/clock/Ticks.h"
#include "platform/draw/Draw.h"
#include "platform/draw/Screen.h"
#include "platform/events/Events.h"
#include "platform/menus/Menus.h"
#include "platform/resources/Resources.h"
#include "platform/sound/Beep.h"
#include "platform/windows/Windows.h"

namespace wintest {

using plat::FourCC;

// A director that lives on its own (no owner) and notes its window's
// activations in a log the test reads.
class LogDirector : public CDirector {
 public:
  LogDirector(std::set<LogDirector*>* live, std::vector<std::string>* log, std::string name,
              CDirectorOwner* owner = nullptr)
      : CDirector(owner), live(live), log(log), name(std::move(name)) {
    live->insert(this);
  }
  ~LogDirector() override { live->erase(this); }
  void ActivateWind(CWindow* w) override {
    log->push_back(name + " on");
    CDirector::ActivateWind(w);
  }
  void DeactivateWind(CWindow* w) override {
    log->push_back(name + " off");
    CDirector::DeactivateWind(w);
  }
  bool IsActiveFlag() const { return active; }

  std::set<LogDirector*>* live;
  std::vector<std::string>* log;
  std::string name;
};

class WindowsTest : public ::testing::Test {
 protected:
  static constexpr int kScreenWidth = 800;
  static constexpr int kScreenHeight = 600;

  void SetUp() override { StartScreen(kScreenWidth, kScreenHeight); }
  void TearDown() override {
    StopAll();
    plat::UseManualClock(false);
  }

  // Without `makeHelpers` the application makes the desktop and the placer.
  void StartScreen(int width, int height, bool makeHelpers = true) {
    plat::UseManualClock(true);
    plat::SetTicks(1000);
    plat::InitScreen(width, height);
    plat::FlushEvents();
    plat::InitWindows();
    plat::InitMenus();
    plat::ClearResources();
    plat::ResetBeepCount();
    SetGUIScalePercent(100);
    gInBackground = false;
    gSystem.flags = 1 << kSysColorDrawing;
    gGopher = nullptr;
    gLastViewHit = nullptr;
    InstallDesktopWindowLayer();
    if (!makeHelpers) return;
    TheWindowLayer().MakeDesktop();
    TheWindowLayer().MakeDecorator();
  }
  void StopAll() {
    while (!live.empty()) delete *live.begin();
    RemoveDesktopWindowLayer();
    gGopher = nullptr;
    gInBackground = false;
    gSystem = {};
    SetGUIScalePercent(100);
    plat::ScriptMouse({});
    plat::InitWindows();
    plat::InitMenus();
    plat::ClearResources();
    plat::FlushEvents();
    plat::DisposeScreen();
  }

  LogDirector* Director(const std::string& name, CDirectorOwner* owner = nullptr) {
    return new LogDirector(&live, &log, name, owner);
  }
  // A window owned by a director of that name; shown and selected unless `show` is false.
  CWindow* Window(const std::string& name, Rect content, short procID = kProcZoomDocument, bool show = true,
                  bool floating = false) {
    LogDirector* d = Director(name);
    auto* w = new CWindow(&content, false, procID, floating, true, d);
    d->SetWindow(w);
    if (procID == kProcModalDialog || procID == kProcMovableModal) w->SetModal(true);
    if (show) w->Select();
    return w;
  }

  static Rect Bounds(CWindow* w, plat::WindowRegionCode code = plat::kWindowContentRgn) {
    Rect r;
    plat::GetWindowBounds(w->GetMacWindow(), code, &r);
    return r;
  }
  static Point Center(Rect r) { return {short((r.top + r.bottom) / 2), short((r.left + r.right) / 2)}; }
  static Point TopLeft(Rect r) { return {r.top, r.left}; }

  // The platform's window list, front to back, as framework windows.
  static std::vector<CWindow*> ScreenOrder() {
    std::vector<CWindow*> out;
    for (plat::WindowRef w = plat::GetWindowList(); w; w = plat::GetNextWindow(w))
      if (CWindow* cw = WindowOfMacWindow(w)) out.push_back(cw);
    return out;
  }
  static std::vector<CWindow*> ListOrder() { return TheWindowLayer().Windows(); }

  static plat::Event MouseDown(Point where, plat::UInt32 modifiers = 0) {
    plat::Event e;
    e.eventClass = plat::kEventClassMouse;
    e.kind = plat::kEventMouseDown;
    e.where = where;
    e.modifiers = modifiers;
    e.when = plat::TickCount();
    return e;
  }
  // The press at `where` as the dispatcher hands it to the desktop; the
  // timeline (if any) is what tracking loops then see.
  static void Click(Point where, std::vector<plat::MouseSample> timeline = {}) {
    if (timeline.empty()) timeline = {{where, true}, {where, false}};
    plat::ScriptMouse(std::move(timeline));
    const plat::Event e = MouseDown(where);
    gDesktop->DispatchClick(&e);
  }
  static std::vector<plat::MouseSample> Drag(Point from, Point to, int steps = 4) {
    std::vector<plat::MouseSample> samples;
    for (int i = 0; i <= steps; ++i)
      samples.push_back(
          {{short(from.v + (to.v - from.v) * i / steps), short(from.h + (to.h - from.h) * i / steps)}, true});
    samples.push_back({to, false});
    return samples;
  }
  static plat::Region UpdateRgn(CWindow* w) {
    plat::Region r;
    plat::GetWindowRegion(w->GetMacWindow(), plat::kWindowUpdateRgn, &r);
    return r;
  }

  std::set<LogDirector*> live;
  std::vector<std::string> log;
};

}  // namespace wintest
